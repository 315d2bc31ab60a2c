// The open folder's tree as an item model: one row per listed child of a
// folder, the root itself not shown. The model keeps its own copy of each
// folder's rows and follows a re-listing by comparing the old rows with the
// new children (row removals and insertions, never a reset), so the view's
// expansion and scroll position survive a reload. Only a new root resets.
// A folder that has never been listed reports children, so the view offers
// to open it.
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <optional>

#include "model/editor_document.h"

namespace oc::model {
class EditorDocument;
class FileNode;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class FolderTreeModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit FolderTreeModel(oc::model::Workspace &ws, QObject *parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  bool hasChildren(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  oc::model::FileNode *node(const QModelIndex &index) const;
  // The row of a node the model shows; invalid for the root and others.
  QModelIndex indexOf(const oc::model::FileNode *node) const;
  QModelIndex indexOfPath(const QString &path) const;

 signals:
  // A shown folder's expanded flag changed, by whatever means.
  void nodeExpandedChanged(const QModelIndex &index, bool expanded);
  // Rows were inserted under parent; the view mirrors their expansion.
  void rowsShown(const QModelIndex &parent, int first, int last);

 private:
  struct Entry {
    oc::model::FileNode *parent = nullptr;
    QList<oc::model::FileNode *> rows;
  };
  void setRoot(oc::model::FileNode *root);
  void track(oc::model::FileNode *node, oc::model::FileNode *parent);
  void untrack(oc::model::FileNode *node);
  void childrenChanged(oc::model::FileNode *node);
  void followActive();
  void highlight(const std::optional<QString> &path);
  QIcon icon(const QString &symbol) const;

  oc::model::Workspace &ws_;
  oc::model::FileNode *root_ = nullptr;
  QHash<const oc::model::FileNode *, Entry> entries_;
  QHash<QString, oc::model::FileNode *> byPath_;
  std::optional<QString> highlighted_;
  QPointer<oc::model::EditorDocument> active_;
  QMetaObject::Connection activePath_;
  mutable QHash<QString, QIcon> icons_;
};

}  // namespace oc::window
