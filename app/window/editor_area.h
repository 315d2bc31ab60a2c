// The window's right column: the tab bar with the toolbar beside it, the
// find strip while find is open, the pane of the active tab and, for a text
// tab outside reader mode, the status bar; with no active tab, the empty
// state. Its chrome (everything but the pane and its editors) is built again
// on a language change.
#pragma once

#include <QPointer>
#include <QWidget>

#include "model/editor_document.h"

class QAction;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class DocumentPane;
class EmptyState;
class MainWindow;
class TabBar;

class EditorArea final : public QWidget {
  Q_OBJECT

 public:
  explicit EditorArea(MainWindow &window, QWidget *parent = nullptr);

  DocumentPane *pane() const { return pane_; }
  TabBar *tabBar() const { return tabBar_; }
  EmptyState *emptyState() const { return empty_; }
  QToolBar *toolBar() const { return toolBar_; }
  QMenu *moreMenu() const { return more_; }
  QWidget *findStrip() const { return findStrip_; }
  QWidget *statusBar() const { return status_; }
  // Toolbar actions by their symbol's role.
  QAction *previewAction() const { return previewAction_; }
  QAction *readerAction() const { return readerAction_; }
  QAction *findAction() const { return findAction_; }
  // A more-menu entry by its string key ("save", "lineMenu", ...); null
  // when the menu has none.
  QAction *moreEntry(const QString &key) const;
  // Sets the more menu's enabled and present entries, as on opening it.
  void prepareMoreMenu();

  // Builds tab bar, toolbar, more menu, empty state, find strip and status
  // bar again; the pane and its editors stay.
  void rebuildChrome();
  // Follows the active tab: toolbar, status bar, empty state, title.
  void follow();

 private:
  void buildChrome();
  void buildToolBar();
  void buildMoreMenu();
  void updateFindStrip();
  void updateToolBar();

  MainWindow &window_;
  oc::model::Workspace &workspace_;
  QWidget *top_ = nullptr;
  TabBar *tabBar_ = nullptr;
  QToolBar *toolBar_ = nullptr;
  QMenu *more_ = nullptr;
  QAction *previewAction_ = nullptr;
  QAction *readerAction_ = nullptr;
  QAction *findAction_ = nullptr;
  QWidget *findHolder_ = nullptr;
  QWidget *findStrip_ = nullptr;
  QStackedWidget *body_ = nullptr;
  DocumentPane *pane_ = nullptr;
  EmptyState *empty_ = nullptr;
  QWidget *status_ = nullptr;
  QPointer<oc::model::EditorDocument> watched_;
};

}  // namespace oc::window
