#include "compare/compare_widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

#include "model/paths.h"
#include "window/file_icons.h"

namespace oc::compare {

QToolButton *symbolButton(QWidget *parent, const QString &symbol, const QString &glyph,
                          const QString &tip, bool checkable) {
  auto *b = new QToolButton(parent);
  const QIcon icon = oc::window::symbolIcon(symbol);
  if (icon.isNull())
    b->setText(glyph);
  else
    b->setIcon(icon);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setCheckable(checkable);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

QLabel *symbolLabel(QWidget *parent, const QString &symbol, const QString &glyph,
                    const QColor &colour) {
  auto *l = new QLabel(parent);
  const QIcon icon = oc::window::symbolIcon(symbol);
  if (icon.isNull()) {
    l->setText(glyph);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
  } else {
    l->setPixmap(icon.pixmap(14, 14));
  }
  return l;
}

PathLabel::PathLabel(QWidget *parent) : QWidget(parent) {
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  mark_ = new QLabel(this);
  name_ = new QLabel(this);
  QFont f = name_->font();
  f.setWeight(QFont::Medium);
  name_->setFont(f);
  row->addWidget(mark_);
  row->addWidget(name_);
}

PathLabel::PathLabel(const QColor &colour, QWidget *parent) : PathLabel(parent) {
  QPixmap dot(14, 14);
  dot.setDevicePixelRatio(2);
  dot.fill(Qt::transparent);
  QPainter p(&dot);
  p.setRenderHint(QPainter::Antialiasing);
  QColor c = colour;
  c.setAlphaF(0.7);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QRectF(0, 0, 7, 7));
  p.end();
  mark_->setPixmap(dot);
}

PathLabel *PathLabel::folder(QWidget *parent) {
  auto *label = new PathLabel(parent);
  const QIcon icon = oc::window::symbolIcon(QStringLiteral("folder"));
  if (icon.isNull())
    label->mark_->setPixmap(label->style()->standardIcon(QStyle::SP_DirIcon).pixmap(14, 14));
  else
    label->mark_->setPixmap(icon.pixmap(14, 14));
  return label;
}

void PathLabel::setPath(const QString &path) {
  name_->setText(oc::model::lastComponent(path));
  setToolTip(path);
  name_->setToolTip(path);
}

Placeholder::Placeholder(const QString &symbol, const QString &glyph, QWidget *parent)
    : QWidget(parent) {
  auto *column = new QVBoxLayout(this);
  column->addStretch(1);
  auto *icon = new QLabel(this);
  const QIcon themed = oc::window::symbolIcon(symbol);
  if (themed.isNull()) {
    icon->setText(glyph);
    QFont f = icon->font();
    f.setPointSizeF(f.pointSizeF() * 2.5);
    icon->setFont(f);
  } else {
    icon->setPixmap(themed.pixmap(40, 40));
  }
  icon->setAlignment(Qt::AlignCenter);
  title_ = new QLabel(this);
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont f = title_->font();
  f.setPointSizeF(f.pointSizeF() * 1.25);
  f.setWeight(QFont::DemiBold);
  title_->setFont(f);
  column->addWidget(icon);
  column->addWidget(title_);
  column->addStretch(1);
}

QFrame *rule(QWidget *parent, QFrame::Shape shape) {
  auto *line = new QFrame(parent);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Plain);
  line->setForegroundRole(QPalette::Mid);
  return line;
}

QWidget *busyIndicator(QWidget *parent, const QString &label) {
  auto *w = new QWidget(parent);
  auto *column = new QVBoxLayout(w);
  column->addStretch(1);
  auto *bar = new QProgressBar(w);
  bar->setRange(0, 0);
  bar->setTextVisible(false);
  bar->setMaximumWidth(160);
  column->addWidget(bar, 0, Qt::AlignHCenter);
  if (!label.isEmpty()) {
    auto *text = new QLabel(label, w);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
  }
  column->addStretch(1);
  return w;
}

}  // namespace oc::compare
