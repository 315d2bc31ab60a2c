// The main window as the menus' host: its workspace, preferences, command
// bus, unsaved-text guard and sidebar, its one Settings window, and quitting.
#pragma once

#include "window/menu_actions.h"

namespace oc::window {

class MainWindow;

class MainWindowMenuHost final : public MenuHost {
 public:
  explicit MainWindowMenuHost(MainWindow &window) : window_(window) {}

  oc::model::Workspace &workspace() override;
  oc::model::Prefs &prefs() override;
  oc::model::CommandBus &commands() override;
  UnsavedGuard &guard() override;
  bool sidebarVisible() const override;
  void setSidebarVisible(bool visible) override;
  void showSettings() override;
  void quit() override;

 private:
  MainWindow &window_;
};

}  // namespace oc::window
