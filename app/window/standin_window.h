// The main window until the real one lands: one plain editor on the active
// text document, Save and Quit, the last error in the status bar, and the
// Settings window. It applies the launch request once, after it is first
// shown.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <optional>

#include "window/launch_request.h"
#include "window/menu_actions.h"
#include "window/unsaved_guard.h"

class QPlainTextEdit;

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class SettingsWindow;

class StandInWindow : public QMainWindow, public MenuHost {
  Q_OBJECT
 public:
  static constexpr int kMinimumWidth = 760;
  static constexpr int kMinimumHeight = 480;

  explicit StandInWindow(oc::model::Workspace &workspace, QWidget *parent = nullptr);

  // Applied after the first show; a later show applies nothing.
  void setLaunchRequest(LaunchRequest request) { launch_ = std::move(request); }
  // A request handed over by a later launch: applied now, window raised.
  void receive(const LaunchRequest &request);
  // Opens the Settings window, or raises it when it is open.
  void showSettings() override;
  QPlainTextEdit *editor() const { return editor_; }

  // The menus' host. There is no sidebar and no question before a close.
  oc::model::Workspace &workspace() override { return workspace_; }
  oc::model::Prefs &prefs() override;
  oc::model::CommandBus &commands() override;
  UnsavedGuard &guard() override { return guard_; }
  bool sidebarVisible() const override { return false; }
  void setSidebarVisible(bool) override {}
  void quit() override;
  QDialog *settingsWindow() const;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void followActive();
  void loadText();
  void updateTitle();

  oc::model::Workspace &workspace_;
  UnsavedGuard guard_;
  QPlainTextEdit *editor_;
  QPointer<oc::model::EditorDocument> shown_;
  qint64 loadedRevision_ = -1;
  bool loading_ = false;
  std::optional<LaunchRequest> launch_;
};

}  // namespace oc::window
