/*
 * Draws one document's tab and turns pointer input on it into activation in the workspace or calls
 * to the close and save actions it was given. The document's signals keep it current: a path
 * change reads everything again through refresh(), a dirty change only redoes the button through
 * updateButton(). The hover flag feeds both the button's symbol and the background, so the enter
 * and leave handlers refresh both. The document is held by a QPointer that turns null when it is
 * destroyed, so handlers test it before use.
 */
#include "window/tab_item.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "editor/theme.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"
#include "window/window_look.h"

namespace oc::window {

using oc::model::EditorDocument;
using oc::model::L;

namespace {
constexpr int kSide = 12;
constexpr int kButton = 14;
constexpr int kIcon = 14;
constexpr int kBar = 2;
}  // namespace

TabItem::TabItem(oc::model::Workspace &workspace, EditorDocument &doc, Actions actions,
                 QWidget *parent)
    : QWidget(parent),
      workspace_(workspace),
      doc_(&doc),
      actions_(std::move(actions)),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      close_(new QToolButton(this)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::ArrowCursor);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(kSide, 0, kSide, 0);
  layout->setSpacing(6);
  icon_->setFixedSize(kIcon, kIcon);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(false);
  close_->setAutoRaise(true);
  close_->setFixedSize(kButton, kButton);
  close_->setIconSize(QSize(kButton, kButton));
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setCursor(Qt::ArrowCursor);
  close_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"
                                       "QToolButton:hover { background: rgba(127,127,127,60);"
                                       " border-radius: 3px; }"));
  layout->addWidget(icon_);
  layout->addWidget(title_);
  layout->addWidget(close_);
  connect(close_, &QToolButton::clicked, this, [this] {
    if (doc_ && actions_.close) actions_.close(doc_);
  });
  connect(&doc, &EditorDocument::isDirtyChanged, this, &TabItem::updateButton);
  connect(&doc, &EditorDocument::pathChanged, this, &TabItem::refresh);
  // The tab losing the active state has to redraw as well as the one gaining it, so each tab
  // repaints on the change. qOverload picks the update() without arguments.
  connect(&workspace, &oc::model::Workspace::activeIDChanged, this, qOverload<>(&QWidget::update));
  refresh();
}

bool TabItem::isActive() const {
  // The ID is tested before it is dereferenced: while nothing is active, no tab is.
  return doc_ && workspace_.activeID() && *workspace_.activeID() == doc_->id();
}

QString TabItem::closeSymbol() const {
  return doc_ && doc_->isDirty() && !hover_ ? QStringLiteral("circle.fill")
                                            : QStringLiteral("xmark");
}

void TabItem::refresh() {
  // Once the document is gone, the last title and icon stay as they were.
  if (!doc_) return;
  const QString title = doc_->title();
  title_->setText(title);
  setToolTip(doc_->path() ? *doc_->path() : title);
  const QString symbol = iconName(title);
  // The name is kept beside the pixmap, which cannot say which symbol it holds.
  icon_->setProperty("symbol", symbol);
  icon_->setPixmap(symbolIcon(symbol).pixmap(kIcon, kIcon));
  updateButton();
}

void TabItem::updateButton() {
  const QString symbol = closeSymbol();
  close_->setProperty("symbol", symbol);
  // The dot is drawn smaller than the cross, as a bold marker.
  const int size = symbol == u"circle.fill" ? 10 : kButton;
  // The colour is baked into the pixmap, so a palette change needs a new one; changeEvent() sees
  // to that.
  QPixmap pixmap = tintedSymbol(symbol, size, secondaryText(palette()), devicePixelRatioF());
  close_->setIcon(QIcon(pixmap));
  close_->setIconSize(QSize(size, size));
  close_->setToolTip(L::t(u"closeTab"));
}

void TabItem::paintEvent(QPaintEvent *) {
  const bool active = isActive();
  if (!active && !hover_) return;
  QPainter painter(this);
  QColor tint = palette().color(QPalette::Text);
  // A lighter tint follows the pointer over the other tabs.
  tint.setAlphaF(active ? 0.08f : 0.04f);
  painter.fillRect(rect(), tint);
  // Drawn after the tint, so the bar lies on top of it.
  if (active) painter.fillRect(QRect(0, 0, width(), kBar), oc::editor::ocAccent());
}

void TabItem::enterEvent(QEnterEvent *event) {
  hover_ = true;
  updateButton();
  update();
  QWidget::enterEvent(event);
}

void TabItem::leaveEvent(QEvent *event) {
  hover_ = false;
  updateButton();
  update();
  QWidget::leaveEvent(event);
}

void TabItem::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && doc_) {
    workspace_.setActiveID(doc_->id());
    event->accept();
    return;
  }
  if (event->button() == Qt::MiddleButton && doc_ && actions_.close) {
    actions_.close(doc_);
    event->accept();
    return;
  }
  // The base class ignores the press, so it travels on to the parent.
  QWidget::mousePressEvent(event);
}

QMenu *TabItem::makeContextMenu() {
  // The menu deletes itself when closed; one that is never shown goes with the tab, its parent.
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The document may be destroyed while the menu is open; the entries then do nothing.
  QPointer<EditorDocument> doc = doc_;
  menu->addAction(L::t(u"save"), this, [this, doc] {
    if (doc && actions_.save) actions_.save(doc);
  });
  menu->addAction(L::t(u"closeTab"), this, [this, doc] {
    if (doc && actions_.close) actions_.close(doc);
  });
  return menu;
}

void TabItem::contextMenuEvent(QContextMenuEvent *event) {
  // popup() returns at once, without the nested event loop of exec().
  makeContextMenu()->popup(event->globalPos());
  event->accept();
}

void TabItem::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange) updateButton();
  QWidget::changeEvent(event);
}

}  // namespace oc::window
