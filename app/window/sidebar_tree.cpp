// The sidebar's folder tree: the view's expansion kept in step with the
// nodes, a click on a file opening it, and the items' context menu.
#include <QMenu>

#include "model/file_node.h"
#include "model/find_state.h"
#include "model/folder_include.h"
#include "model/paths.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/folder_tree_model.h"
#include "window/name_prompt.h"
#include "window/sidebar.h"

namespace oc::window {

using oc::model::FileNode;
using oc::model::L;

FolderTreeView::FolderTreeView(FolderTreeModel &model, QWidget *parent)
    : QTreeView(parent), model_(model) {
  setModel(&model_);
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFrameShape(QFrame::NoFrame);
  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setTextElideMode(Qt::ElideMiddle);
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex &i) { userToggled(i, true); });
  connect(this, &QTreeView::collapsed, this,
          [this](const QModelIndex &i) { userToggled(i, false); });
  connect(&model_, &FolderTreeModel::nodeExpandedChanged, this,
          &FolderTreeView::setExpandedQuietly);
  connect(&model_, &FolderTreeModel::rowsShown, this, &FolderTreeView::mirror);
  auto mirrorAll = [this] {
    const int rows = model_.rowCount();
    if (rows > 0) mirror(QModelIndex(), 0, rows - 1);
  };
  connect(&model_, &QAbstractItemModel::modelReset, this, mirrorAll);
  // A view made over a tree already opened (a rebuilt sidebar) shows the
  // folders open that were open.
  mirrorAll();
}

void FolderTreeView::setExpandedQuietly(const QModelIndex &index, bool expanded) {
  if (!index.isValid() || isExpanded(index) == expanded) return;
  const bool before = std::exchange(mirroring_, true);
  setExpanded(index, expanded);
  mirroring_ = before;
}

// New rows show the expansion their nodes already have, all the way down.
void FolderTreeView::mirror(const QModelIndex &parent, int first, int last) {
  for (int row = first; row <= last; ++row) {
    const QModelIndex at = model_.index(row, 0, parent);
    FileNode *node = model_.node(at);
    if (!node || !node->isDir()) continue;
    setExpandedQuietly(at, node->expanded());
    const int rows = model_.rowCount(at);
    if (rows > 0) mirror(at, 0, rows - 1);
  }
}

void FolderTreeView::userToggled(const QModelIndex &index, bool expanded) {
  if (mirroring_) return;
  FileNode *node = model_.node(index);
  if (!node || !index.isValid()) return;
  node->toggle();
  // A node already in the state the view shows flips the other way: the
  // view follows the node.
  if (node->expanded() != expanded) setExpandedQuietly(index, node->expanded());
}

void Sidebar::treeClicked(const QModelIndex &index) {
  FileNode *node = model_->node(index);
  if (!index.isValid() || !node || node->isDir()) return;
  ws_.open(node->path());
}

void Sidebar::treeMenuRequested(const QPoint &at) {
  const QModelIndex index = tree_->indexAt(at);
  FileNode *node = index.isValid() ? model_->node(index) : nullptr;
  if (!node) return;
  QMenu *menu = makeTreeMenu(node, this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(tree_->viewport()->mapToGlobal(at));
}

QMenu *Sidebar::makeTreeMenu(FileNode *node, QWidget *parent) {
  auto *menu = new QMenu(parent);
  // Values of this moment: a reload may drop the node while the menu is open.
  const QString path = node->path();
  const bool isDir = node->isDir();
  const QString dir = isDir ? path : oc::model::deleteLastComponent(path);
  connect(menu->addAction(L::t(u"newFile")), &QAction::triggered, this, [this, dir] {
    prompt_->ask(NameRequest{NameRequest::Kind::newFile, dir});
  });
  connect(menu->addAction(L::t(u"newFolder")), &QAction::triggered, this, [this, dir] {
    prompt_->ask(NameRequest{NameRequest::Kind::newFolder, dir});
  });
  connect(menu->addAction(L::t(u"rename")), &QAction::triggered, this, [this, path] {
    prompt_->ask(NameRequest{NameRequest::Kind::rename, path});
  });
  if (isDir) {
    menu->addSeparator();
    connect(menu->addAction(L::t(u"inFolder")), &QAction::triggered, this,
            [this, path] { findInFolder(path); });
  }
  menu->addSeparator();
  const std::optional<QString> &candidate = ws_.compareCandidate();
  if (candidate && *candidate != path) {
    const QString title = L::t(u"compareWithSelected") + QStringLiteral(" \u201c") +
                          oc::model::lastComponent(*candidate) + QStringLiteral("\u201d");
    connect(menu->addAction(title), &QAction::triggered, this,
            [this, path, isDir] { ws_.compareWithCandidate(path, isDir); });
  }
  connect(menu->addAction(L::t(u"selectForCompare")), &QAction::triggered, this,
          [this, path] { ws_.setCompareCandidate(path); });
  return menu;
}

void Sidebar::findInFolder(const QString &path) {
  // The folder's name goes into a glob list: one whose name the list
  // cannot hold would aim the search, and a replace, at other folders.
  const std::optional<QString> include = oc::model::includeForFolder(ws_.relativePath(path));
  if (!include) {
    ws_.report(L::t(u"unusableFilter"));
    return;
  }
  oc::model::FindState &find = *ws_.find();
  find.setTab(oc::model::FindTab::inFolder);
  find.setInclude(*include);
  find.setVisible(true);
}

}  // namespace oc::window
