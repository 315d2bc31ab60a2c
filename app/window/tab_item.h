// One tab of the tab bar: the document's icon, its title and a small button
// that shows a dot while the text is unsaved and the pointer is elsewhere,
// else a cross. The active tab is tinted and carries an accent bar on top.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "model/editor_document.h"

class QLabel;
class QMenu;
class QToolButton;

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class TabItem final : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(oc::model::EditorDocument *)> close;  // through the unsaved guard
    std::function<void(oc::model::EditorDocument *)> save;
  };

  TabItem(oc::model::Workspace &workspace, oc::model::EditorDocument &doc, Actions actions,
          QWidget *parent = nullptr);

  oc::model::EditorDocument *document() const { return doc_; }
  bool isActive() const;
  bool hovered() const { return hover_; }
  // "circle.fill" while the dot shows, else "xmark".
  QString closeSymbol() const;
  QToolButton *closeButton() const { return close_; }
  QLabel *titleLabel() const { return title_; }
  // The context menu's actions, as the menu shows them (tests run them).
  QMenu *makeContextMenu();
  // Reads title, icon, tooltip and marker from the document again.
  void refresh();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void updateButton();

  oc::model::Workspace &workspace_;
  QPointer<oc::model::EditorDocument> doc_;
  Actions actions_;
  QLabel *icon_;
  QLabel *title_;
  QToolButton *close_;
  bool hover_ = false;
};

}  // namespace oc::window
