/*
 * Shows the workspace's active text document in a plain text editor and carries edits and the
 * selection back to it. Workspace signals lead to followActive, which swaps the observed document
 * and reloads the editor. Edits flow the other way through the editor's own signals, and loading_
 * keeps a load from being taken for an edit. loadedRevision_ remembers which external revision the
 * editor holds, so a reload happens when the document changed from elsewhere and not after typing
 * here. Launch requests go to applyLaunchRequest, either after the first show or directly through
 * receive.
 */
#include "window/standin_window.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

#include "model/command_bus.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/launch_apply.h"
#include "window/menu_bar.h"
#include "window/settings_view.h"

namespace oc::window {

using oc::model::EditorDocument;
using oc::model::L;

StandInWindow::StandInWindow(oc::model::Workspace &workspace, QWidget *parent)
    : QMainWindow(parent),
      workspace_(workspace),
      guard_(workspace, {}, {}),
      editor_(new QPlainTextEdit(this)) {
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(1000, 700);
  setCentralWidget(editor_);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor_->setFont(QFont(QStringLiteral("monospace")));

  // The window passes itself as the menus' host, so this waits for the constructor body, where
  // workspace_ and guard_ are already set.
  setMenuBar(new MenuBar(*this, this));

  // The whole text per edit: this window is for small files until the real
  // editor, which reports ranges, replaces it.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    if (loading_ || !shown_) return;
    shown_->editorDidChange(editor_->toPlainText());
    // Taking over the revision after the edit keeps a later revisionChanged with the same value
    // from reloading the text under the caret.
    loadedRevision_ = shown_->externalRevision();
  });
  connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (loading_ || !shown_) return;
    const QTextCursor cursor = editor_->textCursor();
    shown_->setSelection({cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()});
  });
  connect(&workspace_, &oc::model::Workspace::activeIDChanged, this, &StandInWindow::followActive);
  connect(&workspace_, &oc::model::Workspace::tabsChanged, this, &StandInWindow::followActive);
  connect(&workspace_, &oc::model::Workspace::errorMessageChanged, this, [this] {
    if (workspace_.errorMessage()) statusBar()->showMessage(*workspace_.errorMessage());
  });
  // The first call creates the bar, so the first error message does not change the window's
  // layout.
  statusBar();
  followActive();
}

void StandInWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  editor_->setFocus();
  // The exchange empties launch_ while moving the request into the timer's closure, so a second
  // show returns here. With this window as context, the timer does nothing once the window is
  // gone.
  if (!launch_) return;
  // Once the window is up, so an alert about a missing file has a window.
  QTimer::singleShot(0, this, [this, request = *std::exchange(launch_, std::nullopt)] {
    applyLaunchRequest(workspace_, request);
  });
}

void StandInWindow::receive(const LaunchRequest &request) {
  applyLaunchRequest(workspace_, request);
  show();
  raise();
  activateWindow();
}

void StandInWindow::followActive() {
  EditorDocument *active = workspace_.active();
  // A tab that is not text counts as no document: the editor turns empty and read-only, while the
  // title still names that tab.
  if (active && !active->isText()) active = nullptr;
  if (active != shown_) {
    // Without this, signals of the document left behind would still reach the window.
    if (shown_) disconnect(shown_, nullptr, this, nullptr);
    shown_ = active;
    if (shown_) {
      connect(shown_, &EditorDocument::revisionChanged, this, [this] {
        if (shown_ && shown_->externalRevision() != loadedRevision_) loadText();
        updateTitle();
      });
      connect(shown_, &EditorDocument::pathChanged, this, &StandInWindow::updateTitle);
      connect(shown_, &EditorDocument::isDirtyChanged, this, &StandInWindow::updateTitle);
    }
    loadText();
  }
  updateTitle();
}

void StandInWindow::loadText() {
  loading_ = true;
  editor_->setReadOnly(!shown_);
  editor_->setPlainText(shown_ ? shown_->text() : QString());
  if (shown_) {
    QTextCursor cursor = editor_->textCursor();
    // characterCount includes the final paragraph mark, so the last valid position is one less.
    // For "abc" it is 4 and end is 3, and a stored location of 10 becomes 3; an empty text gives
    // 0.
    const qsizetype end = editor_->document()->characterCount() - 1;
    cursor.setPosition(int(std::min<qsizetype>(shown_->selection().location, end)));
    editor_->setTextCursor(cursor);
    loadedRevision_ = shown_->externalRevision();
  }
  loading_ = false;
  editor_->setFocus();
}

void StandInWindow::updateTitle() {
  EditorDocument *active = workspace_.active();
  setWindowTitle(active ? active->title() : L::t(u"appTitle"));
}

oc::model::Prefs &StandInWindow::prefs() { return oc::model::Prefs::instance(); }

oc::model::CommandBus &StandInWindow::commands() { return oc::model::CommandBus::instance(); }

void StandInWindow::quit() {
  // Queued, so the menu handler that asked returns before the application starts to quit.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void StandInWindow::showSettings() {
  SettingsWindow::present(oc::model::Prefs::instance(), *this);
}

QDialog *StandInWindow::settingsWindow() const {
  return findChild<SettingsWindow *>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace oc::window
