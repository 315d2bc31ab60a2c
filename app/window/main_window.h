// The one main window: the sidebar column and the editor area side by side,
// and the one place where the workspace's request flags become dialogs —
// the folder and file pickers, Save As, Go to File, the command palette, Go
// to Line and the error alert. It takes drops of files and folders, pushes
// theme, font size and wrap to every editor, and builds its chrome again
// when the interface language changes. Other views never show dialogs; they
// set a flag of the workspace and this window answers it.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <memory>
#include <optional>

#include "window/document_pane.h"
#include "window/launch_request.h"
#include "window/unsaved_guard.h"
#include "window/window_parts.h"

class QLabel;
class QSplitter;

namespace oc::editor {
class Appearance;
class CodeEditor;
}  // namespace oc::editor
namespace oc::model {
class CommandBus;
class EditorDocument;
class Prefs;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class DialogProvider;
class EditorArea;

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 760;
  static constexpr int kMinimumHeight = 480;
  static constexpr int kSidebarMinimum = 200;
  static constexpr int kSidebarStart = 260;
  static constexpr int kSidebarMaximum = 420;
  static constexpr int kSheetMinimum = 360;

  MainWindow(oc::model::Workspace &workspace, oc::model::Prefs &prefs,
             oc::editor::Appearance &appearance, WindowParts parts = {}, QWidget *parent = nullptr);
  ~MainWindow() override;

  oc::model::Workspace &workspace() const { return workspace_; }
  oc::model::Prefs &prefs() const { return prefs_; }
  oc::editor::Appearance &appearance() const { return appearance_; }
  oc::model::CommandBus &commands() const;
  UnsavedGuard &guard() { return guard_; }
  DialogProvider &dialogs() { return *dialogs_; }
  void setDialogProvider(std::unique_ptr<DialogProvider> provider);
  const WindowParts &parts() const { return parts_; }

  // The editor of a text document once it has been shown; null otherwise.
  oc::editor::CodeEditor *editorFor(oc::model::EditorDocument *doc) const;
  void setSidebarVisible(bool visible);
  bool sidebarVisible() const;
  // The Save As dialog for that document (a text document only).
  void showSaveAsFor(oc::model::EditorDocument *doc);
  // Builds every text of the window again in the current language; the
  // model, the editors and their undo history stay.
  void rebuildChrome();
  // The settings form as a window-modal sheet.
  void showSettingsSheet();
  // Closes a tab after the unsaved-changes question, when there is one.
  void closeDocument(oc::model::EditorDocument *doc);

  // Applied after the first show; a later show applies nothing.
  void setLaunchRequest(LaunchRequest request) { launch_ = std::move(request); }
  // A request handed over by a later launch: applied now, window raised.
  void receive(const LaunchRequest &request);

  // For tests and the parts: the pieces as they are now.
  QSplitter *splitter() const { return splitter_; }
  EditorArea *editorArea() const { return area_; }
  QWidget *sidebar() const { return sidebar_; }
  QLabel *sidebarHeader() const { return sidebarHeader_; }
  QMessageBox *errorBox() const { return errorBox_; }
  // The open Go to File, palette, Go to Line or settings sheet, if any.
  QDialog *openSheet() const { return sheet_; }
  // Opens the dropped or handed-over paths in order: a folder becomes the
  // workspace folder, anything else opens as a tab.
  void openPaths(const QStringList &paths);

 protected:
  void showEvent(QShowEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  friend class EditorArea;

  // ---- where the other parts of the window plug in
  // The sidebar column's content below its header.
  QWidget *makeSidebar(QWidget *parent);
  // The status bar under a text tab's pane.
  QWidget *makeStatusBar(QWidget *parent);
  // The menu bar and its shortcuts.
  void makeMenuBar();
  // The settings sheet's form.
  QWidget *makeSettingsForm(QWidget *parent);
  // The Go to Line sheet's content; it closes `host` when done.
  QWidget *makeGoToLine(QDialog &host);
  // The find strip over the pane, while find is open.
  QWidget *makeFindStrip(QWidget *parent);
  // The content of the Go to File and palette sheets.
  QWidget *makeQuickOpen(QDialog &host);
  QWidget *makePalette(QDialog &host);
  // A compare, PDF, image or reader tab's view, and a text tab's preview.
  QWidget *makeDocumentView(oc::model::EditorDocument &doc, QWidget *parent);
  QWidget *makePreview(oc::model::EditorDocument &doc, QWidget *parent);

  // ---- the window's own work
  void buildSidebarColumn();
  DocumentPane::Look look() const;
  void pushLook();
  void updateTitle();
  void updateSidebarHeader();
  void presentFolderPicker();
  void presentFilePicker();
  void presentSaveAs();
  void saveAsDialog(oc::model::EditorDocument *doc, std::function<void(bool)> done);
  // The sheet of one flag: shown while `raised`, `lower` when it closes.
  void presentSheet(bool raised, std::function<void()> lower,
                    std::function<QWidget *(QDialog &)> content, const QString &key);
  void presentError();
  void askUnsaved(oc::model::EditorDocument &doc, std::function<void(UnsavedGuard::Answer)> reply);
  void closeSheets();
  QString dialogFolder(const oc::model::EditorDocument *doc) const;

  oc::model::Workspace &workspace_;
  oc::model::Prefs &prefs_;
  oc::editor::Appearance &appearance_;
  WindowParts parts_;
  UnsavedGuard guard_;
  std::unique_ptr<DialogProvider> dialogs_;
  QSplitter *splitter_ = nullptr;
  QWidget *sidebarColumn_ = nullptr;
  QLabel *sidebarHeader_ = nullptr;
  QWidget *sidebar_ = nullptr;
  EditorArea *area_ = nullptr;
  QPointer<QMessageBox> errorBox_;
  QPointer<QMessageBox> unsavedBox_;
  QPointer<QDialog> sheet_;
  bool saveAsOpen_ = false;
  std::optional<LaunchRequest> launch_;
};

}  // namespace oc::window
