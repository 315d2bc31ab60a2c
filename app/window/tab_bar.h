// The strip of open tabs over the editor: one TabItem per tab in tab order,
// each kept by document id (so its hover state survives changes around it),
// then a borderless button for a new tab. It scrolls sideways with the
// wheel and has no scroll bars.
#pragma once

#include <QHash>
#include <QUuid>
#include <QWidget>

#include "window/tab_item.h"

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace oc::window {

class TabBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 32;

  TabBar(oc::model::Workspace &workspace, TabItem::Actions actions, QWidget *parent = nullptr);

  // In tab order.
  QList<TabItem *> items() const;
  TabItem *itemFor(const oc::model::EditorDocument *doc) const;
  QToolButton *newTabButton() const { return plus_; }
  QScrollArea *scrollArea() const { return scroll_; }

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void sync();
  void revealActive();

  oc::model::Workspace &workspace_;
  TabItem::Actions actions_;
  QScrollArea *scroll_;
  QWidget *row_;
  QHBoxLayout *rowLayout_;
  QToolButton *plus_;
  QHash<QUuid, TabItem *> items_;
};

}  // namespace oc::window
