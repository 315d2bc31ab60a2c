/*
 * Mirrors the workspace's tab list as a row of TabItem widgets inside a scroll area without bars.
 * sync reconciles the widgets with the list whenever the tabs change, reusing those whose document
 * is still open, and ends by bringing the active tab into view. A change of the active tab alone
 * runs just revealActive. items_ finds a widget by document id, while the layout holds the visible
 * order. The bar paints its own background and bottom line, and the scroll area on top is left
 * unfilled so they show through.
 */
#include "window/tab_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"
#include "window/window_look.h"

namespace oc::window {

using oc::model::EditorDocument;

TabBar::TabBar(oc::model::Workspace &workspace, TabItem::Actions actions, QWidget *parent)
    : QWidget(parent),
      workspace_(workspace),
      actions_(std::move(actions)),
      scroll_(new QScrollArea(this)),
      row_(new QWidget),
      rowLayout_(new QHBoxLayout(row_)),
      plus_(new QToolButton(row_)) {
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 1);  // the bottom line stays visible
  layout->setSpacing(0);
  layout->addWidget(scroll_);

  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setAutoFillBackground(false);
  // Wheel and resize events of the scroll area arrive at its viewport, so eventFilter watches
  // that.
  scroll_->viewport()->installEventFilter(this);
  rowLayout_->setContentsMargins(0, 0, 0, 0);
  rowLayout_->setSpacing(0);

  plus_->setAutoRaise(true);
  plus_->setProperty("symbol", QStringLiteral("plus"));
  plus_->setIcon(symbolIcon(QStringLiteral("plus")));
  plus_->setIconSize(QSize(14, 14));
  // One pixel less than the bar, leaving the bottom line free.
  plus_->setFixedHeight(kHeight - 1);
  plus_->setMinimumWidth(34);  // the symbol and 10 px each side
  // A click on the button leaves the keyboard focus where it was.
  plus_->setFocusPolicy(Qt::NoFocus);
  plus_->setToolTip(oc::model::L::t(u"newFile"));
  plus_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0 10px; }"
                                      "QToolButton:hover { background: rgba(127,127,127,40); }"));
  connect(plus_, &QToolButton::clicked, this, [this] { workspace_.newTab(); });
  rowLayout_->addWidget(plus_);
  // The stretch stays behind the button and takes the spare width, so the tabs keep to the left.
  rowLayout_->addStretch(1);
  scroll_->setWidget(row_);
  row_->setAutoFillBackground(false);  // setWidget turned it on; the bar paints

  connect(&workspace, &oc::model::Workspace::tabsChanged, this, &TabBar::sync);
  connect(&workspace, &oc::model::Workspace::activeIDChanged, this, &TabBar::revealActive);
  sync();
}

// Reads the order from the layout, as the hash has none. The cast gives null for the new-tab
// button and for the stretch, which has no widget, so both are skipped.
QList<TabItem *> TabBar::items() const {
  QList<TabItem *> ordered;
  for (int i = 0; i < rowLayout_->count(); ++i)
    if (auto *item = qobject_cast<TabItem *>(rowLayout_->itemAt(i)->widget())) ordered.append(item);
  return ordered;
}

TabItem *TabBar::itemFor(const EditorDocument *doc) const {
  return doc ? items_.value(doc->id()) : nullptr;
}

void TabBar::sync() {
  QHash<QUuid, TabItem *> kept;
  const QList<EditorDocument *> &tabs = workspace_.tabs();
  for (EditorDocument *doc : tabs) {
    // take removes what is still open, so what stays in items_ after the loop belongs to closed
    // tabs. With items A, B, C and tabs A, C, D, the items of A and C move to kept, D gets a new
    // one and B is left over.
    TabItem *item = items_.take(doc->id());
    if (!item) item = new TabItem(workspace_, *doc, actions_, row_);
    kept.insert(doc->id(), item);
  }
  for (TabItem *gone : std::as_const(items_)) {
    rowLayout_->removeWidget(gone);
    // Deleted later from the event loop, so an item whose own handler led to this change still
    // exists when that handler resumes.
    gone->deleteLater();
  }
  items_ = std::move(kept);
  // Put the kept and new items in tab order before the new-tab button.
  for (qsizetype i = 0; i < tabs.size(); ++i) {
    TabItem *item = items_.value(tabs[i]->id());
    // Places 0 to i - 1 are already final, so inserting at i is right whatever the old order was.
    // The button and the stretch are pushed behind the tabs.
    rowLayout_->removeWidget(item);
    rowLayout_->insertWidget(int(i), item);
    item->show();
  }
  revealActive();
}

void TabBar::revealActive() {
  EditorDocument *active = workspace_.active();
  TabItem *item = itemFor(active);
  // There is no item when no tab is active, or when the active tab's item is not built yet; in
  // that case sync calls this again once it is.
  if (!item) return;
  // After the layout has placed a new item.
  QTimer::singleShot(0, this, [this, target = QPointer<TabItem>(item)] {
    // The item may have been deleted before the timer fires; the QPointer is then null.
    if (target) scroll_->ensureWidgetVisible(target, 0, 0);
  });
}

void TabBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), barColour(palette()));
  painter.fillRect(QRect(0, height() - 1, width(), 1), dividerColour(palette()));
}

bool TabBar::eventFilter(QObject *watched, QEvent *event) {
  // A bar built over open tabs looks for the active one before it has a
  // size; the first real size (and any later one) brings it into view.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) revealActive();
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint delta = wheel->angleDelta();
    // A sideways movement wins; a plain wheel's vertical one is used otherwise.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar *bar = scroll_->horizontalScrollBar();
    // Half the angle delta is the distance. A usual notch down is -120, so the value grows by 60
    // and later tabs come into view. The scroll bar clamps the value at both ends.
    bar->setValue(bar->value() - step / 2);
    // Consumed here, so the scroll area does not handle the same wheel event again.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace oc::window
