// One open document in the sidebar: its icon, its title, a dot while it
// holds unsaved text, the tint of the active tab. A click activates it; its
// menu saves it (even when another tab is active) or closes it through the
// unsaved-text guard.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;

#include "model/editor_document.h"

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class UnsavedGuard;

class SidebarTabRow final : public QWidget {
  Q_OBJECT

 public:
  SidebarTabRow(oc::model::Workspace &ws, oc::model::EditorDocument &doc, UnsavedGuard &guard,
                QWidget *parent);

  oc::model::EditorDocument *document() const { return doc_; }
  QString title() const;
  bool dotShown() const;
  bool tinted() const { return tinted_; }
  // The context menu, made anew; the caller owns it.
  QMenu *makeMenu(QWidget *parent);
  void showActive();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  void showDocument();

  oc::model::Workspace &ws_;
  QPointer<oc::model::EditorDocument> doc_;
  UnsavedGuard &guard_;
  QLabel *icon_ = nullptr;
  QLabel *title_ = nullptr;
  QWidget *dot_ = nullptr;
  bool tinted_ = false;
};

}  // namespace oc::window
