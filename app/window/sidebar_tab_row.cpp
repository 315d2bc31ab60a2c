/*
 * Draws one tab's row and turns clicks on it into workspace calls. showDocument copies the
 * document's title, path and unsaved state into the widgets, at construction and on the document's
 * own signals; showActive runs at construction and whenever the sidebar reports a new active tab.
 * The document is held by a QPointer, which turns null when it is deleted, so the methods that
 * read it test it first.
 */
#include "window/sidebar_tab_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "editor/theme.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"
#include "window/unsaved_guard.h"

namespace oc::window {
namespace {

using oc::model::EditorDocument;
using oc::model::L;

constexpr int kDot = 6;

// The accent dot of a document with unsaved text.
class Dot final : public QWidget {
 public:
  explicit Dot(QWidget *parent) : QWidget(parent) { setFixedSize(kDot, kDot); }

 protected:
  // With no pen, the ellipse fills the widget's 6 by 6 pixels and has no outline.
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(oc::editor::ocAccent());
    p.drawEllipse(rect());
  }
};

}  // namespace

SidebarTabRow::SidebarTabRow(oc::model::Workspace &ws, EditorDocument &doc, UnsavedGuard &guard,
                             QWidget *parent)
    : QWidget(parent), ws_(ws), doc_(&doc), guard_(guard) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(6, 3, 6, 3);
  icon_ = new QLabel(this);
  icon_->setForegroundRole(QPalette::PlaceholderText);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(false);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  dot_ = new Dot(this);
  row->addWidget(icon_);
  row->addWidget(title_, 1);
  row->addWidget(dot_);
  setCursor(Qt::PointingHandCursor);
  connect(&doc, &EditorDocument::isDirtyChanged, this, &SidebarTabRow::showDocument);
  connect(&doc, &EditorDocument::pathChanged, this, &SidebarTabRow::showDocument);
  showDocument();
  showActive();
}

QString SidebarTabRow::title() const { return title_->text(); }
// isHidden tells the dot's own state; isVisible would also be false while the row or its window is
// not shown.
bool SidebarTabRow::dotShown() const { return !dot_->isHidden(); }

void SidebarTabRow::showDocument() {
  if (!doc_) return;
  const QString title = doc_->title();
  title_->setText(title);
  setToolTip(doc_->path().value_or(title));
  const QIcon icon = symbolIcon(iconName(title));
  // The empty pixmap clears an icon left from an earlier title.
  icon_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(14, 14));
  dot_->setVisible(doc_->isDirty());
}

// Repaints on a real change alone: going from one tab to another redraws those two rows, though
// the sidebar asks every row.
void SidebarTabRow::showActive() {
  const bool tinted = doc_ && ws_.activeID() == doc_->id();
  if (tinted == tinted_) return;
  tinted_ = tinted;
  update();
}

// A widget paints before its children, so the tint lies under the icon, title and dot.
void SidebarTabRow::paintEvent(QPaintEvent *) {
  if (!tinted_) return;
  QColor tint = oc::editor::ocAccent();
  tint.setAlphaF(0.18f);
  QPainter p(this);
  p.fillRect(rect(), tint);
}

// Other buttons leave the active tab alone, so a right click can open the menu of a background
// tab.
void SidebarTabRow::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && doc_) ws_.setActiveID(doc_->id());
  QWidget::mousePressEvent(event);
}

QMenu *SidebarTabRow::makeMenu(QWidget *parent) {
  auto *menu = new QMenu(parent);
  QPointer<EditorDocument> doc = doc_;
  oc::model::Workspace *ws = &ws_;
  UnsavedGuard *guard = &guard_;
  // This row may be gone (a rebuilt list) by the time an item is chosen.
  connect(menu->addAction(L::t(u"save")), &QAction::triggered, menu, [ws, doc] {
    if (doc) ws->save(doc);
  });
  connect(menu->addAction(L::t(u"closeTab")), &QAction::triggered, menu, [ws, guard, doc] {
    if (!doc) return;
    // The guard may run this later, so the document is tested a second time.
    guard->ask(doc, [ws, doc] {
      if (doc) ws->close(doc);
    });
  });
  return menu;
}

void SidebarTabRow::contextMenuEvent(QContextMenuEvent *event) {
  // popup returns at once, so the menu has to outlive this call and delete itself on closing.
  QMenu *menu = makeMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

}  // namespace oc::window
