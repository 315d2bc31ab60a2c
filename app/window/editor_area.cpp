/*
 * Stacks the bar row, find strip, body and status area in one column and ties them to the
 * workspace. Buttons and menu entries only change the workspace, the document or the preferences,
 * or call the window; the signals that come back lead to follow(), which sets page, status bar,
 * toolbar and title from the active document. The body and its pane are made once in the
 * constructor, while buildChrome() makes all the rest and can run again after rebuildChrome() has
 * let go of the old widgets.
 */
#include "window/editor_area.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/editor_document.h"
#include "model/edit_ops.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/document_pane.h"
#include "window/empty_state.h"
#include "window/file_icons.h"
#include "window/main_window.h"
#include "window/tab_bar.h"
#include "window/window_look.h"

namespace oc::window {

using oc::model::ComparePickKind;
using oc::model::EditorDocument;
using oc::model::L;
using oc::model::Prefs;

namespace {

// The name is kept beside the icon because a QIcon cannot be asked which symbol it was made from.
void setSymbol(QAction *action, const QString &symbol) {
  action->setProperty("symbol", symbol);
  action->setIcon(symbolIcon(symbol));
}

QFrame *makeLine(QWidget *parent) {
  auto *line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setFixedHeight(1);
  QPalette palette = line->palette();
  // A plain frame draws its line in the WindowText colour. It is fixed when the line is built,
  // whereas BarRow asks for its colours at each paint.
  palette.setColor(QPalette::WindowText, dividerColour(line->palette()));
  line->setPalette(palette);
  return line;
}

// A toolbar without a panel of its own: the row behind it draws the bar.
class FlatToolBar final : public QToolBar {
 public:
  using QToolBar::QToolBar;

 protected:
  void paintEvent(QPaintEvent *) override {}
};

// The row of the tab strip and the toolbar: one bar with one bottom line.
class BarRow final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), barColour(palette()));
    // The last pixel row of the bar is the dividing line; with a height of 30 it is row 29.
    painter.fillRect(QRect(0, height() - 1, width(), 1), dividerColour(palette()));
  }
};

}  // namespace

EditorArea::EditorArea(MainWindow &window, QWidget *parent)
    : QWidget(parent), window_(window), workspace_(window.workspace()) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  body_ = new QStackedWidget(this);
  // The pane follows the active tab from within its own constructor, so these factories can be
  // called before this statement ends. They use only window_, which is already set.
  pane_ = new DocumentPane(
      workspace_, window.look(),
      [this](EditorDocument &doc, QWidget *parent) { return window_.makeDocumentView(doc, parent); },
      [this](EditorDocument &doc, QWidget *parent) { return window_.makePreview(doc, parent); },
      body_);
  body_->addWidget(pane_);
  // Needs body_ to exist, since the empty state becomes a page of it and the column places it
  // between find strip and status bar.
  buildChrome();

  // The pane connected to both signals in its own constructor. Qt runs slots in the order of
  // connection, so the pane has already changed its content when follow() runs.
  connect(&workspace_, &oc::model::Workspace::activeIDChanged, this, &EditorArea::follow);
  connect(&workspace_, &oc::model::Workspace::tabsChanged, this, &EditorArea::follow);
  connect(workspace_.find(), &oc::model::FindState::visibleChanged, this,
          &EditorArea::updateFindStrip);
  // No signal announces the initial state. This runs before the window can hold a pointer to the
  // new area, so updateTitle() must cope with being called that early.
  follow();
}

// Overwrites the member pointers without looking at their old values; on a second run
// rebuildChrome() has to release those widgets first. The cast relies on the layout set in the
// constructor.
void EditorArea::buildChrome() {
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  top_ = new BarRow(this);
  top_->setFixedHeight(TabBar::kHeight);
  auto *row = new QHBoxLayout(top_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  TabItem::Actions actions;
  actions.close = [this](EditorDocument *doc) { window_.closeDocument(doc); };
  actions.save = [this](EditorDocument *doc) { workspace_.save(doc); };
  tabBar_ = new TabBar(workspace_, actions, top_);
  row->addWidget(tabBar_, 1);
  buildToolBar();
  row->addWidget(toolBar_, 0, Qt::AlignTop);

  findHolder_ = new QWidget(this);
  auto *findLayout = new QVBoxLayout(findHolder_);
  findLayout->setContentsMargins(0, 0, 0, 0);
  findLayout->setSpacing(0);
  findStrip_ = window_.makeFindStrip(findHolder_);
  findLayout->addWidget(findStrip_);
  findLayout->addWidget(makeLine(findHolder_));

  empty_ = new EmptyState(workspace_, body_);
  body_->addWidget(empty_);
  status_ = window_.makeStatusBar(this);
  if (!status_) status_ = new QWidget(this);

  // addWidget() appends, so these calls fix the order from top to bottom. The stretch of 1 gives
  // the body the spare height.
  layout->addWidget(top_);
  layout->addWidget(findHolder_);
  layout->addWidget(body_, 1);
  layout->addWidget(status_);
  // The new holder knows nothing of the find state; without this the strip would show after a
  // rebuild even with find closed.
  updateFindStrip();
}

void EditorArea::rebuildChrome() {
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  // These four own the rest: tab bar, toolbar, its actions and the more menu go with top_, the
  // find strip with findHolder_.
  for (QWidget *old : {top_, findHolder_, static_cast<QWidget *>(empty_), status_}) {
    layout->removeWidget(old);
    // The empty state is a page of body_, not an item of the column, so it has to leave the stack.
    if (old == empty_) body_->removeWidget(old);
    // Deletion waits for the event loop, so the old widgets are hidden at once. The delay also
    // lets a slot of one of them, such as a menu entry, be the caller.
    old->hide();
    old->deleteLater();
  }
  // Taken out of the layout only, so that buildChrome() can append it in its place; the widget and
  // the editors in it live on.
  layout->removeWidget(body_);
  buildChrome();
  pane_->rebuildViews();
  // The new widgets start with default visibility and check marks; this sets them for the active
  // tab.
  follow();
}

void EditorArea::buildToolBar() {
  toolBar_ = new FlatToolBar(top_);
  toolBar_->setIconSize(QSize(16, 16));
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  // One pixel less than the row and aligned to its top, so the bar's bottom line stays free.
  toolBar_->setFixedHeight(TabBar::kHeight - 1);
  toolBar_->setContentsMargins(4, 0, 4, 0);

  previewAction_ = toolBar_->addAction(L::t(u"preview"));
  previewAction_->setToolTip(L::t(u"preview"));
  previewAction_->setCheckable(true);
  // triggered comes from a use of the button, not from setChecked(). The slot flips the document's
  // flag rather than taking the button's state; previewChanged then brings follow(), which sets
  // the button to match.
  connect(previewAction_, &QAction::triggered, this, [this] {
    if (EditorDocument *doc = workspace_.active()) doc->setPreview(!doc->preview());
  });
  readerAction_ = toolBar_->addAction(L::t(u"readerMode"));
  readerAction_->setToolTip(L::t(u"readerMode"));
  readerAction_->setCheckable(true);
  connect(readerAction_, &QAction::triggered, this, [this] {
    if (EditorDocument *doc = workspace_.active()) doc->setReaderMode(!doc->readerMode());
  });
  findAction_ = toolBar_->addAction(L::t(u"find"));
  findAction_->setToolTip(L::t(u"find"));
  setSymbol(findAction_, QStringLiteral("magnifyingglass"));
  connect(findAction_, &QAction::triggered, this, [this] {
    workspace_.find()->setVisible(!workspace_.find()->visible());
  });

  // Has to come before the button, which takes more_ as its menu.
  buildMoreMenu();
  auto *moreButton = new QToolButton(toolBar_);
  moreButton->setPopupMode(QToolButton::InstantPopup);
  moreButton->setMenu(more_);
  moreButton->setProperty("symbol", QStringLiteral("ellipsis.circle"));
  moreButton->setIcon(symbolIcon(QStringLiteral("ellipsis.circle")));
  moreButton->setToolTip(L::t(u"more"));
  moreButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  QAction *moreAction = toolBar_->addWidget(moreButton);
  moreAction->setProperty("symbol", QStringLiteral("ellipsis.circle"));
}

// Each entry carries its string key as a property, so moreEntry() finds it whatever language the
// label is in. prepareMoreMenu() uses several results without a null check: renaming or removing
// such a key here means changing it there too.
void EditorArea::buildMoreMenu() {
  more_ = new QMenu(toolBar_);
  const auto add = [this](const char16_t *key, auto slot) {
    QAction *action = more_->addAction(L::t(key), this, slot);
    action->setProperty("key", QString::fromUtf16(key));
    return action;
  };
  add(u"newFile", [this] { workspace_.newTab(); });
  add(u"openFile", [this] { workspace_.setShowFilePicker(true); });
  add(u"openFolder", [this] { workspace_.setShowFolderPicker(true); });
  more_->addSeparator();
  add(u"save", [this] {
    if (EditorDocument *doc = workspace_.active()) workspace_.save(doc);
  });
  add(u"saveAs", [this] {
    if (EditorDocument *doc = workspace_.active()) window_.showSaveAsFor(doc);
  });
  add(u"closeTab", [this] {
    if (EditorDocument *doc = workspace_.active()) window_.closeDocument(doc);
  });
  more_->addSeparator();
  add(u"goToFile", [this] { workspace_.setShowQuickOpen(true); });
  add(u"goToLine", [this] { workspace_.setShowGoToLine(true); });

  QMenu *lines = more_->addMenu(L::t(u"lineMenu"));
  lines->menuAction()->setProperty("key", QStringLiteral("lineMenu"));
  for (oc::model::EditOp op : oc::model::allEditOps()) {
    QAction *entry = lines->addAction(oc::model::label(op), this, [this, op] {
      // The tab active when the entry is chosen, not when the menu opened.
      EditorDocument *doc = workspace_.active();
      if (doc && doc->isText()) doc->perform(op);
    });
    // The prefix keeps the operations apart from the other keys in the menu.
    entry->setProperty("key", QStringLiteral("op.") + oc::model::rawValue(op));
  }
  QMenu *compare = more_->addMenu(L::t(u"compare"));
  compare->menuAction()->setProperty("key", QStringLiteral("compare"));
  compare->addAction(L::t(u"compareFiles"), this, [this] {
    workspace_.setComparePick(ComparePickKind::Files);
  })->setProperty("key", QStringLiteral("compareFiles"));
  compare->addAction(L::t(u"compareFolders"), this, [this] {
    workspace_.setComparePick(ComparePickKind::Folders);
  })->setProperty("key", QStringLiteral("compareFolders"));
  add(u"commandPalette", [this] { workspace_.setShowPalette(true); });
  // The slot receives the new check state and writes it to the preferences; the mark is read back
  // from there each time the menu opens.
  QAction *wrap = add(u"wordWrap", [this](bool on) { window_.prefs().setFlag(Prefs::wordWrap, on); });
  wrap->setCheckable(true);
  add(u"settings", [this] { window_.showSettingsSheet(); });
  connect(more_, &QMenu::aboutToShow, this, &EditorArea::prepareMoreMenu);
  // Sets the entries once now, so they are right even before the first opening.
  prepareMoreMenu();
}

QAction *EditorArea::moreEntry(const QString &key) const {
  if (!more_) return nullptr;
  // Looks at an entry first and then one level into its submenu: "lineMenu" finds the submenu's
  // own action, "compareFiles" the entry inside "compare".
  for (QAction *action : more_->actions()) {
    if (action->property("key").toString() == key) return action;
    if (QMenu *sub = action->menu())
      for (QAction *inner : sub->actions())
        if (inner->property("key").toString() == key) return inner;
  }
  return nullptr;
}

void EditorArea::prepareMoreMenu() {
  EditorDocument *active = workspace_.active();
  const bool textTab = active && active->isText();
  // Saving is offered for any active tab, the entries that need text only for a text tab. Closing
  // is hidden rather than greyed out when no tab is active.
  moreEntry(QStringLiteral("save"))->setEnabled(active);
  moreEntry(QStringLiteral("saveAs"))->setEnabled(textTab);
  moreEntry(QStringLiteral("closeTab"))->setVisible(active);
  moreEntry(QStringLiteral("goToFile"))->setEnabled(workspace_.root() != nullptr);
  moreEntry(QStringLiteral("goToLine"))->setEnabled(textTab);
  moreEntry(QStringLiteral("lineMenu"))->setEnabled(textTab);
  QAction *wrap = moreEntry(QStringLiteral("wordWrap"));
  // Bringing the mark in line with the preference is no choice by the user, so the entry sends no
  // signals meanwhile.
  const QSignalBlocker quiet(wrap);
  wrap->setChecked(window_.prefs().flag(Prefs::wordWrap));
}

void EditorArea::updateFindStrip() {
  // The holder contains the strip and the line under it, so both come and go together.
  findHolder_->setVisible(workspace_.find()->visible());
}

void EditorArea::updateToolBar() {
  EditorDocument *doc = workspace_.active();
  // False without a document, so the tests built on it never reach through a null doc.
  const bool text = doc && doc->isText();
  // A Markdown tab in reader mode shows no preview button, only the reader button with the pencil;
  // leaving reader mode turns that into the book.
  const bool previewShown = text && doc->canPreview() && !doc->readerMode();
  previewAction_->setVisible(previewShown);
  if (previewShown)
    setSymbol(previewAction_, doc->isCSV() ? QStringLiteral("tablecells") : QStringLiteral("eye"));
  else
    previewAction_->setProperty("symbol", QString());
  {
    // On or off shows as the button's pressed state; the symbol stays.
    const QSignalBlocker quietPreview(previewAction_);
    // Both blockers end with this block, so the visibility and icon changes after it signal as
    // usual.
    const QSignalBlocker quietReader(readerAction_);
    previewAction_->setChecked(text && doc->preview());
    readerAction_->setChecked(text && doc->readerMode());
  }
  const bool readerShown = text && doc->isMarkdown();
  readerAction_->setVisible(readerShown);
  if (readerShown)
    setSymbol(readerAction_, doc->readerMode() ? QStringLiteral("pencil") : QStringLiteral("book"));
  else
    readerAction_->setProperty("symbol", QString());
}

void EditorArea::follow() {
  EditorDocument *doc = workspace_.active();
  // follow() also runs when the tabs change but the active one does not; without this test each
  // such run would add another set of connections.
  if (doc != watched_) {
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = doc;
    if (doc) {
      connect(doc, &EditorDocument::previewChanged, this, &EditorArea::follow);
      connect(doc, &EditorDocument::readerModeChanged, this, &EditorArea::follow);
      connect(doc, &EditorDocument::languageChanged, this, &EditorArea::follow);
      // A new path touches only the title here, so the full follow() is not needed.
      connect(doc, &EditorDocument::pathChanged, this, [this] { window_.updateTitle(); });
    }
  }
  body_->setCurrentWidget(doc ? static_cast<QWidget *>(pane_) : empty_);
  // Hidden too when no tab is active, beside the empty state.
  status_->setVisible(doc && doc->isText() && !doc->readerMode());
  updateToolBar();
  window_.updateTitle();
}

}  // namespace oc::window
