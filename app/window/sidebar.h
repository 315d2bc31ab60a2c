// The window's left column: the open documents, one row per tab, and the
// open folder with its tree and folder menu, or, with no folder, a hint,
// an Open Folder button and the recent folders. New files and folders and
// renames are asked for in the name prompt; the tree's menu also aims a
// folder search at one folder and pairs two items for a comparison. The
// sidebar keeps no model state of its own beyond the pending prompt.
#pragma once

#include <QList>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace oc::model {
class FileNode;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class FolderTreeModel;
class NamePrompt;
class SidebarTabRow;
class UnsavedGuard;

// The tree of the open folder. Only a user's opening or closing of a
// folder toggles its node; the view's expansion follows each node's flag.
class FolderTreeView final : public QTreeView {
  Q_OBJECT

 public:
  FolderTreeView(FolderTreeModel &model, QWidget *parent);
  FolderTreeModel &folderModel() const { return model_; }

 private:
  void mirror(const QModelIndex &parent, int first, int last);
  void setExpandedQuietly(const QModelIndex &index, bool expanded);
  void userToggled(const QModelIndex &index, bool expanded);

  FolderTreeModel &model_;
  bool mirroring_ = false;
};

class Sidebar final : public QWidget {
  Q_OBJECT

 public:
  Sidebar(oc::model::Workspace &ws, UnsavedGuard &guard, QWidget *parent = nullptr);
  ~Sidebar() override;

  // Parts, for tests.
  QList<SidebarTabRow *> tabRows() const;
  QLabel *noFileLabel() const { return noFile_; }
  QLabel *folderHeader() const { return folderHeader_; }
  QToolButton *folderMenuButton() const { return folderMenuButton_; }
  FolderTreeView *tree() const { return tree_; }
  FolderTreeModel *treeModel() const { return model_; }
  // The panel shown without a folder, and its recent-folder buttons.
  QWidget *noFolderPanel() const { return noFolder_; }
  QList<QToolButton *> recentButtons() const;
  NamePrompt *prompt() const { return prompt_; }
  // The tree item's context menu, built from the state of this moment;
  // the caller owns it.
  QMenu *makeTreeMenu(oc::model::FileNode *node, QWidget *parent);
  // Aims the folder search at a folder of the tree.
  void findInFolder(const QString &path);

 private:
  void showTabs();
  void showActive();
  void showFolder();
  void showRecent();
  void buildFolderMenu(QMenu *menu);
  void treeMenuRequested(const QPoint &at);
  void treeClicked(const QModelIndex &index);

  oc::model::Workspace &ws_;
  UnsavedGuard &guard_;
  QVBoxLayout *tabList_ = nullptr;
  QLabel *noFile_ = nullptr;
  QLabel *folderHeader_ = nullptr;
  QToolButton *folderMenuButton_ = nullptr;
  QStackedWidget *folderStack_ = nullptr;
  FolderTreeModel *model_ = nullptr;
  FolderTreeView *tree_ = nullptr;
  QWidget *noFolder_ = nullptr;
  QLabel *recentHeading_ = nullptr;
  QVBoxLayout *recentList_ = nullptr;
  NamePrompt *prompt_ = nullptr;
};

}  // namespace oc::window
