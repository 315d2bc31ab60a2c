// What the menu items do. Each acts at the moment it is chosen, by menu or
// by shortcut, on the model of that moment: it calls a workspace or document
// operation, raises one of the workspace's request flags for the window to
// present, writes a preference, or posts a command name for the viewers of
// documents that are not plain text. No item presents anything itself, and
// an item whose target is missing does nothing.
#pragma once

#include <QString>

#include "model/compare_pick_kind.h"
#include "model/edit_ops.h"
#include "model/find_tab.h"

namespace oc::model {
class CommandBus;
class EditorDocument;
class Prefs;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class UnsavedGuard;

// What the menus need of the window that carries them.
class MenuHost {
 public:
  virtual ~MenuHost() = default;
  virtual oc::model::Workspace &workspace() = 0;
  virtual oc::model::Prefs &prefs() = 0;
  virtual oc::model::CommandBus &commands() = 0;
  virtual UnsavedGuard &guard() = 0;
  virtual bool sidebarVisible() const = 0;
  virtual void setSidebarVisible(bool visible) = 0;
  // Opens the Settings window (or raises the open one).
  virtual void showSettings() = 0;
  virtual void quit() = 0;
};

class MenuActions {
 public:
  // The editor size the zoom commands read when none is stored, and their bounds.
  static constexpr double kDefaultFontSize = 13;
  static constexpr double kMinFontSize = 8;
  static constexpr double kMaxFontSize = 40;

  explicit MenuActions(MenuHost &host) : host_(host) {}

  MenuHost &host() const { return host_; }

  // ---- File
  void newFile();
  void openFile();
  void openFolder();
  void reopenClosed();
  // Through the unsaved-text guard.
  void closeTab();
  // Closes every tab that was clean when it was chosen; never asks.
  void closeSaved();
  void save();
  void saveAs();
  void saveAll();
  // Re-reads the active file from disk, through the guard; an untitled tab
  // is left alone.
  void reload();
  void quit();

  // ---- Edit
  // Sends the named slot ("undo", "copy", ...) to the focused widget, if it has one.
  void toFocused(const char *slot);
  // Find, Replace, Mark: the find strip on that tab, or "find" for a viewer.
  void showFind(oc::model::FindTab tab);
  // The strip on In Folder, whatever the active tab.
  void findInFolder();
  // The next or previous match, or "findNext"/"findPrev" for a viewer.
  void findStep(bool forward);
  void useSelectionForFind();
  void goToLine();
  void settings();

  // ---- Line: only on a text tab.
  void line(oc::model::EditOp op);

  // ---- View
  void goToFile();
  void commandPalette();
  void togglePreview();
  // Markdown tabs only.
  void toggleReader();
  // "zoomIn", "zoomOut" or "zoomReset": the editor's size for a text tab
  // outside reader mode, else the name is posted.
  void zoom(const QString &name);
  void toggleWordWrap();
  void selectTab(qint64 offset);
  void selectTabNumber(qint64 number);
  void toggleSidebar();

  // ---- Compare
  void compare(oc::model::ComparePickKind kind);
  void post(const QString &name);

 private:
  oc::model::Workspace &ws() const;
  oc::model::EditorDocument *active() const;
  // The active tab when it is a viewer (not text); none otherwise.
  oc::model::EditorDocument *activeViewer() const;

  MenuHost &host_;
};

}  // namespace oc::window
