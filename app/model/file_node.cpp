/*
 * Keeps a lazily listed folder tree in step with the disk: each listing builds a new child list,
 * moving over the nodes whose paths are still present and creating the rest.
 */
#include "model/file_node.h"

#include <QHash>

#include "model/core_text.h"

namespace oc::model {

FileNode::FileNode(QString path, QString name, bool isDir)
    : path_(std::move(path)), name_(std::move(name)), isDir_(isDir) {}

void FileNode::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  emit expandedChanged();
}

void FileNode::loadChildren(bool showHidden) {
  if (!isDir_) return;
  std::vector<oc::client::DirEntry> entries;
  try {
    entries = oc::client::listDir(toCore(path_), showHidden);
  } catch (const std::exception &) {
    // An unreadable or vanished folder shows as empty; nothing to report.
  }

  QHash<QString, qsizetype> current;
  if (children_)
    for (qsizetype i = 0; i < qsizetype(children_->size()); ++i)
      current.insert((*children_)[i]->path(), i);

  Children next;
  next.reserve(entries.size());
  for (const oc::client::DirEntry &entry : entries) {
    const QString path = fromCore(entry.path);
    const auto it = current.constFind(path);
    // A path listed twice finds its slot already emptied by the move; the null test then makes a
    // fresh node.
    if (it != current.cend() && (*children_)[*it]) {
      next.push_back(std::move((*children_)[*it]));
    } else {
      next.push_back(std::make_unique<FileNode>(path, fromCore(entry.name), entry.is_dir));
    }
  }

  std::optional<Children> dropped = std::exchange(children_, std::move(next));
  emit childrenChanged();
  // `dropped` (the nodes no longer listed) goes here, after the signal.
}

void FileNode::toggle() {
  setExpanded(!expanded_);
  // An empty or unreadable folder has a list too, so opening it again does not list it anew.
  if (expanded_ && isDir_ && !children_) loadChildren(false);
}

}  // namespace oc::model
