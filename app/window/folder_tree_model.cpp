/*
 * Presents the workspace's file nodes to a view from a private copy of their structure. Each
 * tracked node has an entry with its parent and rows, and index, parent and rowCount answer from
 * those entries, not from the nodes' live children, so the answers change in step with the begin
 * and end notifications. A new root rebuilds the entries, while a re-listed folder is edited by
 * difference; both use track to add nodes along with their path lookup and signal connections.
 * Alongside this, followActive keeps the active document's path highlighted.
 */
#include "window/folder_tree_model.h"

#include <QColor>
#include <QSet>

#include "editor/theme.h"
#include "model/editor_document.h"
#include "model/file_node.h"
#include "model/workspace.h"
#include "window/file_icons.h"

namespace oc::window {

using oc::model::EditorDocument;
using oc::model::FileNode;
using oc::model::Workspace;

FolderTreeModel::FolderTreeModel(Workspace &ws, QObject *parent)
    : QAbstractItemModel(parent), ws_(ws) {
  connect(&ws_, &Workspace::rootChanged, this, [this] { setRoot(ws_.root()); });
  connect(&ws_, &Workspace::activeIDChanged, this, &FolderTreeModel::followActive);
  connect(&ws_, &Workspace::tabsChanged, this, &FolderTreeModel::followActive);
  // The signals report later changes, so the present root and active document are taken up by
  // hand.
  setRoot(ws_.root());
  followActive();
}

void FolderTreeModel::setRoot(FileNode *root) {
  beginResetModel();
  for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
    disconnect(const_cast<FileNode *>(it.key()), nullptr, this, nullptr);
  entries_.clear();
  byPath_.clear();
  root_ = root;
  if (root_) track(root_, nullptr);
  endResetModel();
  // Sent after the reset has ended, when the view can ask for the new rows. The invalid index
  // stands for the root, and three rows are reported as 0 to 2.
  if (root_ && !entries_.value(root_).rows.isEmpty())
    emit rowsShown(QModelIndex(), 0, int(entries_.value(root_).rows.size()) - 1);
}

// Adds the node and everything already listed below it. The root is left out of byPath_, so root_
// must be set before this is called.
void FolderTreeModel::track(FileNode *node, FileNode *parent) {
  Entry entry;
  entry.parent = parent;
  if (node->children())
    for (const auto &child : *node->children()) entry.rows.append(child.get());
  // Copied before the entry is moved into the hash, and because the recursion below inserts into
  // that hash and may move its contents.
  const QList<FileNode *> rows = entry.rows;
  entries_.insert(node, std::move(entry));
  if (node != root_) byPath_.insert(node->path(), node);
  if (node->isDir()) {
    connect(node, &FileNode::childrenChanged, this, [this, node] { childrenChanged(node); });
    connect(node, &FileNode::expandedChanged, this, [this, node] {
      const QModelIndex at = indexOf(node);
      // The root has no index of its own, so its expansion is not reported.
      if (!at.isValid()) return;
      emit dataChanged(at, at, {Qt::DecorationRole});
      emit nodeExpandedChanged(at, node->expanded());
    });
  }
  for (FileNode *child : rows) track(child, node);
}

// Removes a node and its tracked descendants, walking the stored rows and not the live children,
// which may already differ. The node itself is dereferenced, so it must still exist at this point.
void FolderTreeModel::untrack(FileNode *node) {
  const auto it = entries_.constFind(node);
  if (it == entries_.cend()) return;
  const QList<FileNode *> rows = it->rows;
  disconnect(node, nullptr, this, nullptr);
  // The path may since have been taken over by another node, whose entry has to stay.
  if (byPath_.value(node->path()) == node) byPath_.remove(node->path());
  entries_.erase(it);
  for (FileNode *child : rows) untrack(child);
}

// Applies a re-listing as removals followed by insertions. From A B C to A C X, A and C are kept,
// row 1 is removed, then X is inserted at row 2. A kept row must come later in the new list than
// the one kept before it, so from A B to B A only A is kept, and B is removed and inserted again
// at row 0.
void FolderTreeModel::childrenChanged(FileNode *node) {
  const auto found = entries_.find(node);
  if (found == entries_.end()) return;
  const QModelIndex parentIndex = indexOf(node);
  QList<FileNode *> next;
  if (node->children())
    for (const auto &child : *node->children()) next.append(child.get());

  // The old rows kept are those the new list holds in the same order; the
  // rest go, then the new ones come in where the list has them.
  QHash<FileNode *, int> position;
  for (int i = 0; i < next.size(); ++i) position.insert(next[i], i);
  // A copy, because untrack and track alter the hash; for the same reason the entry is looked up
  // afresh below instead of through the iterator.
  const QList<FileNode *> old = found->rows;
  QList<bool> keep(old.size(), false);
  int last = -1;
  for (int i = 0; i < old.size(); ++i) {
    const auto at = position.constFind(old[i]);
    if (at != position.cend() && *at > last) {
      keep[i] = true;
      last = *at;
    }
  }
  // Runs are removed from the bottom up, so the row numbers of the earlier ones still match the
  // old list.
  for (int end = int(old.size()) - 1; end >= 0; --end) {
    if (keep[end]) continue;
    int start = end;
    while (start > 0 && !keep[start - 1]) --start;
    beginRemoveRows(parentIndex, start, end);
    for (int i = start; i <= end; ++i) untrack(old[i]);
    entries_[node].rows.remove(start, end - start + 1);
    endRemoveRows();
    end = start;
  }
  // What is left is the new list less its new nodes, in order.
  QSet<FileNode *> kept;
  for (FileNode *row : entries_[node].rows) kept.insert(row);
  // Everything before i already equals the new list, so i serves both as position in that list and
  // as row number for the insertion.
  for (int i = 0; i < next.size();) {
    if (kept.contains(next[i])) {
      ++i;
      continue;
    }
    int end = i;
    while (end + 1 < next.size() && !kept.contains(next[end + 1])) ++end;
    beginInsertRows(parentIndex, i, end);
    for (int j = i; j <= end; ++j) {
      entries_[node].rows.insert(j, next[j]);
      track(next[j], node);
    }
    endInsertRows();
    emit rowsShown(parentIndex, i, end);
    i = end + 1;
  }
  // A folder listed empty no longer offers to open.
  if (parentIndex.isValid() && next.isEmpty()) emit dataChanged(parentIndex, parentIndex);
  // The active file may be among the rows just inserted; highlight then repaints it even though
  // the path is unchanged.
  followActive();
}

// An invalid index means the root, which is null when no folder is open, so callers check the
// result.
FileNode *FolderTreeModel::node(const QModelIndex &index) const {
  return index.isValid() ? static_cast<FileNode *>(index.internalPointer()) : root_;
}

QModelIndex FolderTreeModel::indexOf(const FileNode *node) const {
  if (!node || node == root_) return {};
  const auto it = entries_.constFind(node);
  if (it == entries_.cend() || !it->parent) return {};
  // The row is searched for on each call, as a stored number would go stale with every insertion
  // or removal above it.
  const int row = int(entries_.value(it->parent).rows.indexOf(const_cast<FileNode *>(node)));
  if (row < 0) return {};
  return createIndex(row, 0, const_cast<FileNode *>(node));
}

QModelIndex FolderTreeModel::indexOfPath(const QString &path) const {
  return indexOf(byPath_.value(path));
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex &parent) const {
  if (column != 0 || row < 0) return {};
  const FileNode *folder = node(parent);
  if (!folder) return {};
  const auto it = entries_.constFind(folder);
  if (it == entries_.cend() || row >= it->rows.size()) return {};
  return createIndex(row, 0, it->rows[row]);
}

QModelIndex FolderTreeModel::parent(const QModelIndex &child) const {
  if (!child.isValid()) return {};
  const auto it = entries_.constFind(node(child));
  if (it == entries_.cend()) return {};
  // For a top-level row the parent is the root, for which indexOf returns the invalid index Qt
  // expects there.
  return indexOf(it->parent);
}

int FolderTreeModel::rowCount(const QModelIndex &parent) const {
  if (parent.column() > 0) return 0;
  const FileNode *folder = node(parent);
  if (!folder) return 0;
  const auto it = entries_.constFind(folder);
  return it == entries_.cend() ? 0 : int(it->rows.size());
}

int FolderTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool FolderTreeModel::hasChildren(const QModelIndex &parent) const {
  const FileNode *folder = node(parent);
  if (!folder || !folder->isDir()) return false;
  // Not listed yet: listed on the first opening.
  if (!folder->children()) return true;
  // Counts the model's own rows, so the answer agrees with what index can deliver.
  return rowCount(parent) > 0;
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex &index) const {
  // Enabled but never selectable: the tree has no selection of its own.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

// Views ask for icons on every repaint, so each symbol is resolved once and kept; the cache is
// mutable because data is const.
QIcon FolderTreeModel::icon(const QString &symbol) const {
  auto it = icons_.find(symbol);
  if (it == icons_.end()) it = icons_.insert(symbol, symbolIcon(symbol));
  return *it;
}

QVariant FolderTreeModel::data(const QModelIndex &index, int role) const {
  const FileNode *item = index.isValid() ? node(index) : nullptr;
  if (!item) return {};
  switch (role) {
    case Qt::DisplayRole:
      return item->name();
    case Qt::ToolTipRole:
      return item->path();
    case Qt::DecorationRole:
      if (item->isDir())
        return icon(item->expanded() ? QStringLiteral("folder.fill") : QStringLiteral("folder"));
      return icon(iconName(item->name()));
    case Qt::BackgroundRole:
      if (!item->isDir() && highlighted_ && *highlighted_ == item->path()) {
        QColor tint = oc::editor::ocAccent();
        tint.setAlphaF(0.18f);
        return tint;
      }
      return {};
    default:
      return {};
  }
}

void FolderTreeModel::followActive() {
  EditorDocument *active = ws_.active();
  // The connection moves only when the document differs; otherwise every tab change would add
  // another one. As active_ is a QPointer, it turns null when its document is destroyed, so a new
  // document at the same address still counts as different.
  if (active != active_) {
    disconnect(activePath_);
    active_ = active;
    if (active)
      activePath_ =
          connect(active, &EditorDocument::pathChanged, this, &FolderTreeModel::followActive);
  }
  highlight(active && active->path() ? active->path() : std::nullopt);
}

void FolderTreeModel::highlight(const std::optional<QString> &path) {
  if (path == highlighted_) {
    if (path) {
      // The row may have just been listed.
      const QModelIndex now = indexOfPath(*path);
      if (now.isValid()) emit dataChanged(now, now, {Qt::BackgroundRole});
    }
    return;
  }
  // The new path is stored before either signal goes out, so a view that reads data at once finds
  // the old row plain and the new one tinted. Paths without a row in the tree are skipped.
  const std::optional<QString> before = std::exchange(highlighted_, path);
  for (const std::optional<QString> &p : {before, highlighted_}) {
    if (!p) continue;
    const QModelIndex at = indexOfPath(*p);
    if (at.isValid()) emit dataChanged(at, at, {Qt::BackgroundRole});
  }
}

}  // namespace oc::window
