// One entry of the open folder's tree. A folder is listed lazily, one level
// at a time, through the core's folder listing; re-listing keeps the child
// nodes still present (matched by path), so their expansion and their own
// listed children survive a refresh. A node owns its children; views hold
// QPointer to nodes, since a refresh drops the nodes of vanished entries.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace oc::model {

class FileNode final : public QObject {
  Q_OBJECT

 public:
  using Children = std::vector<std::unique_ptr<FileNode>>;

  FileNode(QString path, QString name, bool isDir);

  // The absolute path: the node's identity.
  const QString &path() const { return path_; }
  const QString &name() const { return name_; }
  bool isDir() const { return isDir_; }
  // Absent until the folder is first listed; empty for an empty or
  // unreadable folder.
  const std::optional<Children> &children() const { return children_; }
  bool expanded() const { return expanded_; }
  void setExpanded(bool expanded);

  // (Re)lists a folder: entries in the core's order (folders first, then
  // files, each by lower-cased name), the current child reused for every
  // path still listed. A listing that fails gives an empty list, silently.
  // childrenChanged is emitted even when nothing changed (the sidebar diffs);
  // dropped nodes are destroyed after it has been delivered. Files ignore it.
  void loadChildren(bool showHidden);

  // Flips expanded; a folder opened for the first time is listed (without
  // hidden entries).
  void toggle();

 signals:
  void childrenChanged();
  void expandedChanged();

 private:
  const QString path_;
  QString name_;
  const bool isDir_;
  std::optional<Children> children_;
  bool expanded_ = false;
};

}  // namespace oc::model
