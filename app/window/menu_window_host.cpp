/*
 * Forwards what the menus ask for to the main window at the moment of the call, keeping no state
 * but the reference, so the window must outlive this host.
 */
#include "window/menu_window_host.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "window/main_window.h"
#include "window/settings_view.h"

namespace oc::window {

oc::model::Workspace &MainWindowMenuHost::workspace() { return window_.workspace(); }
oc::model::Prefs &MainWindowMenuHost::prefs() { return window_.prefs(); }
oc::model::CommandBus &MainWindowMenuHost::commands() { return window_.commands(); }
UnsavedGuard &MainWindowMenuHost::guard() { return window_.guard(); }
bool MainWindowMenuHost::sidebarVisible() const { return window_.sidebarVisible(); }
void MainWindowMenuHost::setSidebarVisible(bool visible) { window_.setSidebarVisible(visible); }
// The main window is passed as the owner, so a repeated call finds the Settings window among its
// children and raises it.
void MainWindowMenuHost::showSettings() { SettingsWindow::present(window_.prefs(), window_); }

void MainWindowMenuHost::quit() {
  // After the shortcut's own event handling has returned.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace oc::window
