/*
 * Builds the left column once, then refills its parts as the workspace signals changes. The
 * constructor lays out the tab list, the folder header with its menu and a stack of two pages,
 * connects the workspace's signals and runs the first fill by hand. Tab rows and recent buttons
 * are not kept in lists of their own: the layouts hold them, and tabRows and recentButtons read
 * them back by type. Clicks and menu items go to the workspace or the name prompt, and the column
 * follows when the workspace's signals come back.
 */
#include "window/sidebar.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/editor_document.h"
#include "model/file_node.h"
#include "model/paths.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"
#include "window/folder_tree_model.h"
#include "window/name_prompt.h"
#include "window/sidebar_tab_row.h"

namespace oc::window {
namespace {

using oc::model::L;
using oc::model::Workspace;

// The open-documents list grows with the tabs up to this height, then scrolls.
constexpr int kTabListMaxHeight = 220;

// The open documents: as tall as its rows, up to a limit, then scrolling.
// Its height is asked of the rows whenever they lay out again.
class TabListArea final : public QScrollArea {
 public:
  // The fixed vertical policy makes the column take sizeHint as it is, so the area neither
  // stretches into free space nor gets squeezed. No horizontal bar is needed, as the rows let
  // their titles be cut.
  explicit TabListArea(QWidget *parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // The filter must sit on the content: layout requests caused by added or removed rows arrive
  // there, not at the scroll area.
  void hold(QWidget *content) {
    setWidget(content);
    content->installEventFilter(this);
  }
  // Rows adding up to 90 pixels give a height of 90; rows adding up to 400 give 220, and the rest
  // scrolls.
  QSize sizeHint() const override {
    const QSize content = widget() ? widget()->sizeHint() : QSize();
    return {content.width(), std::min(content.height(), kTabListMaxHeight)};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // updateGeometry makes the column ask for sizeHint again; without it the area would keep the
  // height it had before a row came or went. The event is still passed on, since QScrollArea
  // watches its widget through this same filter.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }
};

// Plain text matters because the folder header shows a folder's name, which a label could
// otherwise read as markup. The size follows the inherited font: 10 points become 8.5.
QLabel *sectionHeader(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 0.85);
  label->setFont(f);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

QLabel *secondary(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

}  // namespace

Sidebar::Sidebar(Workspace &ws, UnsavedGuard &guard, QWidget *parent)
    : QWidget(parent), ws_(ws), guard_(guard) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(4);

  column->addWidget(sectionHeader(L::t(u"files"), this));
  auto *tabArea = new TabListArea(this);
  auto *tabs = new QWidget(tabArea);
  tabList_ = new QVBoxLayout(tabs);
  tabList_->setContentsMargins(0, 0, 0, 0);
  tabList_->setSpacing(0);
  // This label stays in the layout ahead of the rows and is merely shown or hidden; tabRows skips
  // it because it is not a SidebarTabRow.
  noFile_ = secondary(L::t(u"noFile"), tabs);
  tabList_->addWidget(noFile_);
  tabArea->hold(tabs);
  column->addWidget(tabArea);

  auto *header = new QHBoxLayout;
  header->setContentsMargins(0, 8, 0, 0);
  folderHeader_ = sectionHeader(QString(), this);
  // A long folder name is cut, never widening the column.
  folderHeader_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  header->addWidget(folderHeader_, 1);
  folderMenuButton_ = new QToolButton(this);
  folderMenuButton_->setAutoRaise(true);
  folderMenuButton_->setPopupMode(QToolButton::InstantPopup);
  folderMenuButton_->setIcon(symbolIcon(QStringLiteral("ellipsis.circle")));
  // Without a picture for that name the button would be blank, so it falls back to text.
  if (folderMenuButton_->icon().isNull()) folderMenuButton_->setText(QStringLiteral("…"));
  folderMenuButton_->setStyleSheet(
      QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  folderMenuButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto *folderMenu = new QMenu(folderMenuButton_);
  // The menu is filled before prompt_ exists. That works because its actions read prompt_ when
  // chosen, not while the menu is built.
  buildFolderMenu(folderMenu);
  folderMenuButton_->setMenu(folderMenu);
  header->addWidget(folderMenuButton_);
  column->addLayout(header);

  folderStack_ = new QStackedWidget(this);
  // The model comes first: the view takes a reference to it and reads its rows while being
  // constructed.
  model_ = new FolderTreeModel(ws_, this);
  tree_ = new FolderTreeView(*model_, folderStack_);
  // The tree lies on the column's own background, not in a box.
  tree_->viewport()->setBackgroundRole(QPalette::Window);
  connect(tree_, &QTreeView::clicked, this, &Sidebar::treeClicked);
  // Return on a file row opens it too.
  connect(tree_, &QTreeView::activated, this, &Sidebar::treeClicked);
  connect(tree_, &QWidget::customContextMenuRequested, this, &Sidebar::treeMenuRequested);
  folderStack_->addWidget(tree_);

  noFolder_ = new QWidget(folderStack_);
  auto *panel = new QVBoxLayout(noFolder_);
  panel->setContentsMargins(2, 4, 2, 4);
  panel->setSpacing(8);
  QLabel *hint = secondary(L::t(u"noFolderHint"), noFolder_);
  hint->setWordWrap(true);
  panel->addWidget(hint);
  auto *open = new QPushButton(symbolIcon(QStringLiteral("folder.badge.plus")), L::t(u"openFolder"),
                               noFolder_);
  open->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  connect(open, &QPushButton::clicked, this, [this] { ws_.setShowFolderPicker(true); });
  panel->addWidget(open);
  recentHeading_ = secondary(L::t(u"recent"), noFolder_);
  QFont caption = recentHeading_->font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  recentHeading_->setFont(caption);
  recentHeading_->setContentsMargins(0, 4, 0, 0);
  panel->addWidget(recentHeading_);
  recentList_ = new QVBoxLayout;
  recentList_->setSpacing(0);
  panel->addLayout(recentList_);
  panel->addStretch(1);
  folderStack_->addWidget(noFolder_);
  column->addWidget(folderStack_, 1);

  prompt_ = new NamePrompt(ws_, this);

  connect(&ws_, &Workspace::tabsChanged, this, &Sidebar::showTabs);
  connect(&ws_, &Workspace::activeIDChanged, this, &Sidebar::showActive);
  connect(&ws_, &Workspace::rootChanged, this, &Sidebar::showFolder);
  connect(&ws_, &Workspace::recentFoldersChanged, this, &Sidebar::showRecent);
  // The signals report later changes, so what the workspace already holds is shown by hand.
  // showActive needs no call, as a new row sets its own tint.
  showTabs();
  showFolder();
  showRecent();
}

Sidebar::~Sidebar() = default;

QList<SidebarTabRow *> Sidebar::tabRows() const {
  QList<SidebarTabRow *> rows;
  for (int i = 0; i < tabList_->count(); ++i)
    if (auto *row = qobject_cast<SidebarTabRow *>(tabList_->itemAt(i)->widget())) rows.append(row);
  return rows;
}

void Sidebar::showTabs() {
  // Rows go later: the menu of one of them may be what closed its tab.
  for (SidebarTabRow *row : tabRows()) {
    // tabRows returned a separate list, so taking rows out of the layout does not disturb the
    // loop. A removed row stays a child of the content until the event loop deletes it, and is
    // hidden so that it is not drawn among the new ones.
    tabList_->removeWidget(row);
    row->hide();
    row->deleteLater();
  }
  for (oc::model::EditorDocument *doc : ws_.tabs())
    tabList_->addWidget(new SidebarTabRow(ws_, *doc, guard_, tabList_->parentWidget()));
  noFile_->setVisible(ws_.tabs().isEmpty());
}

void Sidebar::showActive() {
  for (SidebarTabRow *row : tabRows()) row->showActive();
}

// With a root named src the header is the folder word, a middle dot and src. Without a root it is
// the word alone, the menu button is hidden and the stack turns to the no-folder panel.
void Sidebar::showFolder() {
  const oc::model::FileNode *root = ws_.root();
  folderHeader_->setText(root ? L::t(u"folder") + QStringLiteral(" \u00b7 ") + root->name()
                              : L::t(u"folder"));
  folderMenuButton_->setVisible(root);
  folderStack_->setCurrentWidget(root ? static_cast<QWidget *>(tree_) : noFolder_);
}

// A click on one of these buttons may lead back here through openFolder while that button is still
// delivering its signal, hence deleteLater and not delete.
void Sidebar::showRecent() {
  for (QToolButton *button : recentButtons()) {
    recentList_->removeWidget(button);
    button->hide();
    button->deleteLater();
  }
  // Each handler keeps its own copy of the path, since the list may change before the click. The
  // button shows the last component, src for /home/src, and the tooltip the whole path.
  for (const QString &path : ws_.recentFolders()) {
    auto *button = new QToolButton(noFolder_);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(symbolIcon(QStringLiteral("clock.arrow.circlepath")));
    button->setText(oc::model::lastComponent(path));
    button->setToolTip(path);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A folder that has gone is openFolder's to handle.
    connect(button, &QToolButton::clicked, this, [this, path] { ws_.openFolder(path); });
    recentList_->addWidget(button);
  }
  recentHeading_->setVisible(!ws_.recentFolders().isEmpty());
}

// The cast gives null for an item that holds no widget, so such items are passed over.
QList<QToolButton *> Sidebar::recentButtons() const {
  QList<QToolButton *> buttons;
  for (int i = 0; i < recentList_->count(); ++i)
    if (auto *b = qobject_cast<QToolButton *>(recentList_->itemAt(i)->widget())) buttons.append(b);
  return buttons;
}

// Runs once, from the constructor, so the items cannot rely on the folder open at that time:
// atRoot looks up the root when an item is chosen and does nothing without one. The handlers hold
// atRoot by copy because the local is gone when they run.
void Sidebar::buildFolderMenu(QMenu *menu) {
  auto atRoot = [this](NameRequest::Kind kind) {
    if (ws_.root()) prompt_->ask(NameRequest{kind, ws_.root()->path()});
  };
  connect(menu->addAction(L::t(u"newFile")), &QAction::triggered, this,
          [atRoot] { atRoot(NameRequest::Kind::newFile); });
  connect(menu->addAction(L::t(u"newFolder")), &QAction::triggered, this,
          [atRoot] { atRoot(NameRequest::Kind::newFolder); });
  connect(menu->addAction(L::t(u"reload")), &QAction::triggered, this,
          [this] { ws_.refreshTree(); });
  menu->addSeparator();
  connect(menu->addAction(L::t(u"openFolder")), &QAction::triggered, this,
          [this] { ws_.setShowFolderPicker(true); });
  connect(menu->addAction(L::t(u"close")), &QAction::triggered, this,
          [this] { ws_.closeFolder(); });
}

}  // namespace oc::window
