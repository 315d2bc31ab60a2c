#include "compare/diff_row_delegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "compare/compare_colours.h"
#include "compare/diff_listing.h"
#include "compare/diff_rows_model.h"
#include "editor/theme.h"
#include "model/core_text.h"
#include "model/number_text.h"

namespace oc::compare {

namespace {

QColor fade(QColor c, qreal opacity) {
  c.setAlphaF(c.alphaF() * opacity);
  return c;
}

}  // namespace

RowColours RowColours::make(const QPalette &palette, bool dark) {
  RowColours c;
  c.text = palette.color(QPalette::Text);
  c.secondary = palette.color(QPalette::PlaceholderText);
  c.leftEmpty = fade(c.secondary, 0.06);
  c.inserted = fade(colours::green(), 0.15);
  c.deleted = fade(colours::red(), 0.15);
  c.changed = fade(colours::yellow(), dark ? 0.12 : 0.15);
  c.removedStretch = fade(colours::red(), 0.35);
  c.addedStretch = fade(colours::green(), 0.35);
  c.gap = fade(c.secondary, 0.08);
  c.bar = oc::editor::ocAccent();
  c.divider = fade(c.text, 0.15);
  return c;
}

DiffRowDelegate::DiffRowDelegate(const DiffRowsModel &model, QObject *parent)
    : QStyledItemDelegate(parent), model_(model) {}

void DiffRowDelegate::setFont(const QFont &font) {
  font_ = font;
  const QFontMetricsF metrics(font_);
  charWidth_ = metrics.horizontalAdvance(u'M');
  lineHeight_ = int(std::ceil(metrics.height())) + 1;  // half a pixel above and below
}

int DiffRowDelegate::rowHeight() const { return lineHeight_; }

int DiffRowDelegate::contentWidth() const {
  const Comparison *c = model_.comparison();
  const qsizetype columns = c ? std::min(c->widestLine, kShownColumns) : 0;
  const int half = kNumberBox + kSpacing + int(std::ceil(qreal(columns) * charWidth_)) + 8;
  return std::max({kMinWidth, viewportWidth_, 2 * half + 1});
}

QSize DiffRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
  return {contentWidth(), lineHeight_};
}

void DiffRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
  const QRect rect = option.rect;
  painter->save();
  const DiffLine *line = model_.line(index.row());
  if (!line) {
    painter->fillRect(rect, colours_.gap);
    painter->setFont(font_);
    painter->setPen(colours_.secondary);
    painter->drawText(rect, Qt::AlignCenter, QStringLiteral("\u22EF"));
    painter->restore();
    return;
  }
  const int half = (rect.width() - 1) / 2;
  const QRect leftRect(rect.x(), rect.y(), half, rect.height());
  const QRect rightRect(rect.x() + half + 1, rect.y(), rect.width() - half - 1, rect.height());
  QColor leftBack, rightBack;  // invalid: clear
  switch (line->kind) {
    case oc::DiffKind::Equal:
      break;
    case oc::DiffKind::Inserted:
      leftBack = colours_.leftEmpty;
      rightBack = colours_.inserted;
      break;
    case oc::DiffKind::Deleted:
      leftBack = colours_.deleted;
      rightBack = colours_.leftEmpty;
      break;
    case oc::DiffKind::Changed:
      leftBack = rightBack = colours_.changed;
      break;
  }
  const QString left = oc::model::fromCore(line->left);
  const QString right = oc::model::fromCore(line->right);
  paintHalf(painter, leftRect, line->left_line, left, paintableRanges(left, line->left_changes),
            leftBack, colours_.removedStretch);
  paintHalf(painter, rightRect, line->right_line, right,
            paintableRanges(right, line->right_changes), rightBack, colours_.addedStretch);
  painter->fillRect(QRect(rect.x() + half, rect.y(), 1, rect.height()), colours_.divider);
  if (option.state & QStyle::State_Selected)
    painter->fillRect(rect, fade(option.palette.color(QPalette::Highlight), 0.25));
  if (currentRow_ >= 0 && model_.entry(index.row()) == currentRow_)
    painter->fillRect(QRect(rect.x(), rect.y(), kBar, rect.height()), colours_.bar);
  painter->restore();
}

void DiffRowDelegate::paintHalf(QPainter *painter, const QRect &rect, uint32_t number,
                                const QString &text,
                                const std::vector<std::pair<int, int>> &stretches,
                                const QColor &background, const QColor &stretch) const {
  if (background.isValid()) painter->fillRect(rect, background);
  painter->setFont(font_);
  painter->setPen(colours_.secondary);
  const QRect box(rect.x(), rect.y(), kNumberBox, rect.height());
  if (number != 0)
    painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter, oc::model::decimalText(number));
  if (text.isEmpty()) return;
  const int x = rect.x() + kNumberBox + kSpacing;
  painter->save();
  painter->setClipRect(QRect(x, rect.y(), rect.right() - x + 1, rect.height()), Qt::IntersectClip);
  // A line longer than the rows are wide is shown up to their width.
  qsizetype shown = std::min(text.size(), qsizetype(kShownColumns));
  if (shown < text.size() && text[shown].isLowSurrogate()) --shown;
  const QString part = shown == text.size() ? text : text.first(shown);
  QTextLayout layout(part, font_);
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::NoWrap);
  textOption.setTabStopDistance(charWidth_ * kTabColumns);
  layout.setTextOption(textOption);
  QList<QTextLayout::FormatRange> formats;
  for (const auto &[start, length] : stretches) {
    if (start >= shown) continue;
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = int(std::min<qsizetype>(length, shown - start));
    range.format.setBackground(stretch);
    formats << range;
  }
  layout.setFormats(formats);
  layout.beginLayout();
  QTextLine textLine = layout.createLine();
  if (textLine.isValid()) textLine.setLineWidth(1e7);
  layout.endLayout();
  painter->setPen(colours_.text);
  const qreal y = rect.y() + (rect.height() - layout.boundingRect().height()) / 2;
  layout.draw(painter, QPointF(x, y));
  painter->restore();
}

}  // namespace oc::compare
