/*
 * Carries out the menu commands against the host window and its workspace, looking up the active
 * document at the moment of the call. Commands that need a dialog only raise a workspace flag, and
 * those that could lose edits go through the unsaved guard. Find and zoom have two routes: a text
 * tab is served by the find state and the font size preference, while other views get the command
 * by name over the command bus.
 */
#include "window/menu_actions.h"

#include <QApplication>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "model/command_bus.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "window/unsaved_guard.h"

namespace oc::window {

using oc::model::CommandBus;
using oc::model::EditorDocument;
using oc::model::Prefs;

oc::model::Workspace &MenuActions::ws() const { return host_.workspace(); }

EditorDocument *MenuActions::active() const { return ws().active(); }

EditorDocument *MenuActions::activeViewer() const {
  EditorDocument *doc = active();
  // Null for a text tab and for no tab at all, so with nothing open the find commands take the
  // text route.
  return doc && !doc->isText() ? doc : nullptr;
}

// ---- File

void MenuActions::newFile() { ws().newTab(); }
void MenuActions::openFile() { ws().setShowFilePicker(true); }
void MenuActions::openFolder() { ws().setShowFolderPicker(true); }
void MenuActions::reopenClosed() { ws().reopenClosedTab(); }

void MenuActions::closeTab() {
  EditorDocument *doc = active();
  if (!doc) return;
  // The question may stay open while the tab goes by other means.
  QPointer<EditorDocument> target(doc);
  // The callback holds the workspace and not this object, so a late answer does not depend on
  // these actions still existing, for instance after the menu bar was rebuilt.
  oc::model::Workspace *workspace = &ws();
  host_.guard().ask(doc, [workspace, target] {
    if (target) workspace->close(target);
  });
}

void MenuActions::closeSaved() {
  // Taken before the first close: closing moves the active tab and could
  // change what a later look at the list finds.
  QList<QPointer<EditorDocument>> clean;
  for (EditorDocument *doc : ws().tabs())
    if (!doc->isDirty()) clean.append(doc);
  // The pointers are weak because closing one tab may take another listed document with it; a null
  // entry is skipped.
  for (const QPointer<EditorDocument> &doc : clean)
    if (doc) ws().close(doc);
}

void MenuActions::save() {
  if (EditorDocument *doc = active()) ws().save(doc);
}

void MenuActions::saveAs() { ws().setShowSaveAs(true); }
void MenuActions::saveAll() { ws().saveAll(); }

void MenuActions::reload() {
  EditorDocument *doc = active();
  // A tab that was never saved has no file to read back.
  if (!doc || !doc->path()) return;
  QPointer<EditorDocument> target(doc);
  oc::model::Workspace *workspace = &ws();
  // Reloading throws away edits just as closing does, so it asks the same question first.
  host_.guard().ask(doc, [workspace, target] {
    if (target) workspace->reloadFromDisk(target);
  });
}

void MenuActions::quit() { host_.quit(); }

// ---- Edit

void MenuActions::toFocused(const char *slot) {
  QWidget *focused = QApplication::focusWidget();
  if (!focused || !slot) return;
  // Asked first: invoking a slot the widget lacks would print a warning.
  const QByteArray signature = QByteArray(slot) + "()";
  // The meta object stores slots by signature, so "copy" is looked up as "copy()" and only slots
  // without parameters match. A widget that lacks the slot makes the command do nothing.
  if (focused->metaObject()->indexOfSlot(signature.constData()) < 0) return;
  QMetaObject::invokeMethod(focused, slot);
}

void MenuActions::showFind(oc::model::FindTab tab) {
  if (activeViewer()) {
    host_.commands().post(CommandBus::find);
    return;
  }
  // The tab is chosen before the strip is shown, so it opens on the right one.
  ws().find()->setTab(tab);
  ws().find()->setVisible(true);
}

void MenuActions::findInFolder() {
  // No detour for viewers as in showFind: a folder search does not depend on what the active tab
  // shows.
  ws().find()->setTab(oc::model::FindTab::inFolder);
  ws().find()->setVisible(true);
}

void MenuActions::findStep(bool forward) {
  if (activeViewer()) {
    host_.commands().post(forward ? CommandBus::findNext : CommandBus::findPrev);
    return;
  }
  ws().findStep(forward);
}

void MenuActions::useSelectionForFind() { ws().useSelectionForFind(); }
void MenuActions::goToLine() { ws().setShowGoToLine(true); }
void MenuActions::settings() { host_.showSettings(); }

// ---- Line

void MenuActions::line(oc::model::EditOp op) {
  EditorDocument *doc = active();
  if (doc && doc->isText()) doc->perform(op);
}

// ---- View

void MenuActions::goToFile() { ws().setShowQuickOpen(true); }
void MenuActions::commandPalette() { ws().setShowPalette(true); }

void MenuActions::togglePreview() {
  if (EditorDocument *doc = active()) doc->setPreview(!doc->preview());
}

void MenuActions::toggleReader() {
  EditorDocument *doc = active();
  if (doc && doc->isMarkdown()) doc->setReaderMode(!doc->readerMode());
}

void MenuActions::zoom(const QString &name) {
  EditorDocument *doc = active();
  // Reader mode counts as a viewer even on a text document, so the font size preference stays as
  // it is.
  if (!doc || !doc->isText() || doc->readerMode()) {
    host_.commands().post(name);
    return;
  }
  Prefs &prefs = host_.prefs();
  if (name == CommandBus::zoomReset) {
    prefs.setReal(Prefs::fontSize, kDefaultFontSize);
    return;
  }
  // A stored value that is no number (or none) reads as the default.
  const double current = prefs.real(Prefs::fontSize);
  const double step = name == CommandBus::zoomIn ? 1 : -1;
  // Moves by 1 and clamps: 13 becomes 14 on zoom in, and at kMaxFontSize a further zoom in changes
  // nothing. A stored size outside the range is pulled back to the nearer limit.
  prefs.setReal(Prefs::fontSize, std::max(std::min(current + step, kMaxFontSize), kMinFontSize));
}

void MenuActions::toggleWordWrap() {
  Prefs &prefs = host_.prefs();
  prefs.setFlag(Prefs::wordWrap, !prefs.flag(Prefs::wordWrap));
}

void MenuActions::selectTab(qint64 offset) { ws().selectTab(offset); }
void MenuActions::selectTabNumber(qint64 number) { ws().selectTabNumber(number); }
void MenuActions::toggleSidebar() { host_.setSidebarVisible(!host_.sidebarVisible()); }

// ---- Compare

void MenuActions::compare(oc::model::ComparePickKind kind) { ws().setComparePick(kind); }
void MenuActions::post(const QString &name) { host_.commands().post(name); }

}  // namespace oc::window
