#include "window/main_window.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/appearance.h"
#include "editor/code_editor.h"
#include "model/command_bus.h"
#include "model/editor_document.h"
#include "model/file_node.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/divider_splitter.h"
#include "window/editor_area.h"
#include "window/file_dialogs.h"
#include "window/focus_return.h"
#include "window/go_to_line.h"
#include "window/launch_apply.h"
#include "window/menu_bar.h"
#include "window/menu_window_host.h"
#include "window/settings_view.h"
#include "window/sidebar.h"
#include "window/status_bar.h"
#include "window/window_look.h"

namespace oc::window {

using oc::model::EditorDocument;
using oc::model::L;
using oc::model::Prefs;

MainWindow::MainWindow(oc::model::Workspace &workspace, oc::model::Prefs &prefs,
                       oc::editor::Appearance &appearance, WindowParts parts, QWidget *parent)
    : QMainWindow(parent),
      workspace_(workspace),
      prefs_(prefs),
      appearance_(appearance),
      parts_(std::move(parts)),
      guard_(
          workspace,
          [this](EditorDocument &doc, std::function<void(UnsavedGuard::Answer)> reply) {
            // Both callbacks reach members initialised after guard_, such as unsavedBox_ and
            // dialogs_, so they must not run until construction is over.
            askUnsaved(doc, std::move(reply));
          },
          [this](EditorDocument &doc, std::function<void(bool)> done) {
            saveAsDialog(&doc, std::move(done));
          }),
      dialogs_(std::make_unique<FileDialogProvider>()) {
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(1100, 720);
  setAcceptDrops(true);
  // Comes before Appearance::changed is connected below, so this first call does not reach
  // pushLook while area_ is still null.
  appearance_.apply(prefs_.text(Prefs::theme));

  splitter_ = new DividerSplitter(Qt::Horizontal, this);
  splitter_->setChildrenCollapsible(false);
  splitter_->setHandleWidth(1);
  // Must come before the editor area is added: the sidebar takes index 0 and the area index 1,
  // which the stretch factors below and replaceWidget(0) in a later rebuild count on.
  buildSidebarColumn();
  area_ = new EditorArea(*this, splitter_);
  // 760 - 420 = 340: what the narrowest window leaves beside the widest sidebar, the divider
  // aside.
  area_->setMinimumWidth(kMinimumWidth - kSidebarMaximum);
  splitter_->addWidget(area_);
  splitter_->setStretchFactor(0, 0);
  // With factors 0 and 1 the editor area takes the extra width when the window grows, and the
  // sidebar keeps its own.
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({kSidebarStart, width() - kSidebarStart});
  setCentralWidget(splitter_);
  makeMenuBar();

  // The focus comes back from a dialog to where it was; from an editor, to
  // the editor of whatever tab is active now.
  new FocusReturn(*this, [this](QWidget *before) -> QWidget * {
    // A null `before` goes on to the active editor too; without one, the result stays null.
    if (before && !qobject_cast<oc::editor::CodeEditor *>(before)) return before;
    if (QWidget *editor = editorFor(workspace_.active())) return editor;
    return before;
  });

  connect(&prefs_, &Prefs::changed, this, [this](const QString &key) {
    // Texts are looked up once, when a widget is built, so a new language needs new widgets; the
    // look can be pushed into the existing ones.
    if (key == Prefs::uiLanguage) rebuildChrome();
    if (key == Prefs::theme || key == Prefs::fontSize || key == Prefs::wordWrap) pushLook();
  });
  connect(&appearance_, &oc::editor::Appearance::changed, this, &MainWindow::pushLook);
  connect(&workspace_, &oc::model::Workspace::rootChanged, this, &MainWindow::updateSidebarHeader);

  connect(&workspace_, &oc::model::Workspace::showFolderPickerChanged, this,
          &MainWindow::presentFolderPicker);
  connect(&workspace_, &oc::model::Workspace::showFilePickerChanged, this,
          &MainWindow::presentFilePicker);
  connect(&workspace_, &oc::model::Workspace::showSaveAsChanged, this, &MainWindow::presentSaveAs);
  connect(&workspace_, &oc::model::Workspace::showQuickOpenChanged, this, [this] {
    presentSheet(
        workspace_.showQuickOpen(), [this] { workspace_.setShowQuickOpen(false); },
        [this](QDialog &host) { return makeQuickOpen(host); }, QStringLiteral("goToFile"));
  });
  connect(&workspace_, &oc::model::Workspace::showPaletteChanged, this, [this] {
    presentSheet(
        workspace_.showPalette(), [this] { workspace_.setShowPalette(false); },
        [this](QDialog &host) { return makePalette(host); }, QStringLiteral("commandPalette"));
  });
  connect(&workspace_, &oc::model::Workspace::showGoToLineChanged, this, [this] {
    presentSheet(
        workspace_.showGoToLine(), [this] { workspace_.setShowGoToLine(false); },
        [this](QDialog &host) { return makeGoToLine(host); }, QStringLiteral("goToLine"));
  });
  connect(&workspace_, &oc::model::Workspace::errorMessageChanged, this, &MainWindow::presentError);
  if (!parts_.attach) {
    // No compare picker is plugged in: a pick request has nobody to answer it.
    connect(&workspace_, &oc::model::Workspace::comparePickChanged, this, [this] {
      // The check keeps the clearing, which may raise the same signal again, from repeating
      // itself.
      if (workspace_.comparePick()) workspace_.setComparePick(std::nullopt);
    });
  }
  updateTitle();
  // Last on purpose: the parts find the splitter, editor area, menu bar and connections already in
  // place.
  if (parts_.attach) parts_.attach(*this);
}

MainWindow::~MainWindow() = default;

oc::model::CommandBus &MainWindow::commands() const { return oc::model::CommandBus::instance(); }

void MainWindow::setDialogProvider(std::unique_ptr<DialogProvider> provider) {
  // A null provider is ignored, because dialogs() and the pickers dereference dialogs_ without a
  // check.
  if (provider) dialogs_ = std::move(provider);
}

oc::editor::CodeEditor *MainWindow::editorFor(EditorDocument *doc) const {
  return area_->pane()->editorFor(doc);
}

// ---- where the other parts plug in

QWidget *MainWindow::makeSidebar(QWidget *parent) {
  return new Sidebar(workspace_, guard_, parent);
}

QWidget *MainWindow::makeStatusBar(QWidget *parent) {
  return StatusBar::forActiveTab(workspace_, guard_, parent);
}

void MainWindow::makeMenuBar() {
  setMenuBar(new MenuBar(std::make_unique<MainWindowMenuHost>(*this), this));
}

QWidget *MainWindow::makeSettingsForm(QWidget *parent) { return new SettingsView(prefs_, parent); }

QWidget *MainWindow::makeGoToLine(QDialog &host) { return new GoToLineView(workspace_, host); }

QWidget *MainWindow::makeFindStrip(QWidget *parent) {
  // A missing factory and a factory that returns null are treated alike: both get the simple bar
  // below.
  QWidget *strip = parts_.findStrip ? parts_.findStrip(*this, parent) : nullptr;
  if (strip) return strip;
  // Until the find strip is plugged in: a bar that closes itself.
  auto *bar = new QWidget(parent);
  auto *layout = new QHBoxLayout(bar);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->addWidget(new QLabel(L::t(u"find"), bar), 1);
  auto *close = new QToolButton(bar);
  close->setAutoRaise(true);
  close->setText(QStringLiteral("\u00d7"));
  close->setProperty("symbol", QStringLiteral("xmark"));
  // Goes through the find state instead of hiding the bar itself, so the menu commands and the
  // strip agree on whether find is open.
  connect(close, &QToolButton::clicked, this, [this] { workspace_.find()->setVisible(false); });
  layout->addWidget(close);
  return bar;
}

QWidget *MainWindow::makeQuickOpen(QDialog &host) {
  // Null is a valid answer here: presentSheet then fills the sheet with its title and a Close
  // button.
  return parts_.quickOpen ? parts_.quickOpen(*this, host) : nullptr;
}

QWidget *MainWindow::makePalette(QDialog &host) {
  return parts_.palette ? parts_.palette(*this, host) : nullptr;
}

QWidget *MainWindow::makeDocumentView(EditorDocument &doc, QWidget *parent) {
  return parts_.view ? parts_.view(*this, doc, parent) : nullptr;
}

QWidget *MainWindow::makePreview(EditorDocument &doc, QWidget *parent) {
  return parts_.preview ? parts_.preview(*this, doc, parent) : nullptr;
}

// ---- layout

void MainWindow::buildSidebarColumn() {
  // Built without a parent: replaceWidget refuses a widget that is already a child of the splitter
  // and returns null, which the code below would dereference.
  auto *column = new QWidget;
  column->setMinimumWidth(kSidebarMinimum);
  column->setMaximumWidth(kSidebarMaximum);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *header = new QLabel(column);
  header->setTextFormat(Qt::PlainText);
  header->setFixedHeight(32);
  header->setContentsMargins(12, 0, 12, 0);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  layout->addWidget(header);
  QWidget *content = makeSidebar(column);
  if (!content) content = new QWidget(column);
  layout->addWidget(content, 1);

  // Read while the old column is still in place, so a sidebar the user has hidden stays hidden
  // after a language change. On the first build there is no column and the new one is shown.
  const bool hidden = sidebarColumn_ && sidebarColumn_->isHidden();
  if (sidebarColumn_) {
    // The sizes are taken before the swap and set again after it, so the divider stays where the
    // user dragged it.
    const QList<int> sizes = splitter_->sizes();
    // replaceWidget hands the old column back without a parent, so nothing else would delete it.
    // deleteLater keeps it alive until the event loop runs, in case the rebuild was started from
    // one of its own widgets.
    QWidget *old = splitter_->replaceWidget(0, column);
    old->hide();
    old->deleteLater();
    splitter_->setSizes(sizes);
  } else {
    splitter_->insertWidget(0, column);
  }
  column->setHidden(hidden);
  sidebarColumn_ = column;
  sidebarHeader_ = header;
  sidebar_ = content;
  // Needs sidebarHeader_ to point at the new label already, otherwise the text would go to the one
  // being deleted.
  updateSidebarHeader();
}

void MainWindow::updateSidebarHeader() {
  if (!sidebarHeader_) return;
  oc::model::FileNode *root = workspace_.root();
  // The product name is shown as it is, never looked up.
  sidebarHeader_->setText(root ? root->name() : QStringLiteral("Brovane"));
}

void MainWindow::setSidebarVisible(bool visible) { sidebarColumn_->setVisible(visible); }

// isHidden asks about the column alone; isVisible would also be false while the window itself is
// not shown yet.
bool MainWindow::sidebarVisible() const { return !sidebarColumn_->isHidden(); }

DocumentPane::Look MainWindow::look() const {
  // The theme comes from the preference and the current dark state together, which is why a change
  // of either ends in pushLook.
  return {oc::editor::EditorTheme::resolve(prefs_.text(Prefs::theme), appearance_.effectiveDark()),
          prefs_.real(Prefs::fontSize), prefs_.flag(Prefs::wordWrap)};
}

void MainWindow::pushLook() {
  if (area_) area_->pane()->setLook(look());
}

void MainWindow::updateTitle() {
  EditorDocument *active = workspace_.active();
  QString title = active ? active->title() : QStringLiteral("Brovane");
  // Qt takes "[*]" for its modified marker; doubled, it shows as written.
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(title);
}

// Open sheets and the unsaved-changes question carry texts in the old language, so they are
// dismissed, not translated. A question dismissed this way answers Cancel, and its tab stays open.
void MainWindow::rebuildChrome() {
  closeSheets();
  if (unsavedBox_) unsavedBox_->reject();
  buildSidebarColumn();
  area_->rebuildChrome();
  makeMenuBar();
  updateTitle();
}

void MainWindow::closeDocument(EditorDocument *doc) {
  if (!doc) return;
  // The tab can go while the question is open; the weak pointer is then null and the close is
  // skipped.
  QPointer<EditorDocument> target(doc);
  guard_.ask(doc, [this, target] {
    if (target) workspace_.close(target);
  });
}

// ---- arrivals from outside

void MainWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (oc::editor::CodeEditor *editor = editorFor(workspace_.active())) editor->setFocus();
  if (!launch_) return;
  // Once the window is up, so an alert about a missing file has a window.
  QTimer::singleShot(0, this, [this, request = *std::exchange(launch_, std::nullopt)] {
    applyLaunchRequest(workspace_, request);
  });
}

void MainWindow::receive(const LaunchRequest &request) {
  applyLaunchRequest(workspace_, request);
  show();
  // raise changes only the stacking order; activateWindow asks for the keyboard focus.
  raise();
  activateWindow();
}

void MainWindow::openPaths(const QStringList &paths) {
  // Keeps the given order, unlike applyLaunchRequest, which opens folders first: for "a.txt",
  // "dir", "b.txt" the file a.txt opens before dir becomes the workspace folder.
  for (const QString &path : paths) {
    if (QFileInfo(path).isDir())
      workspace_.openFolder(path);
    else
      workspace_.open(path);
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
  // Without acceptance here Qt sends this window no drop event for the drag.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
  if (!event->mimeData()->hasUrls()) return;
  // URLs that are not local files are passed over; a drop of nothing else is still accepted but
  // opens nothing.
  QStringList paths;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  event->acceptProposedAction();
  openPaths(paths);
}

}  // namespace oc::window
