/*
 * Fills a list widget with headings and draws its rows through a delegate. Each item carries its
 * level, which the delegate reads for font and indent, and its anchor, which a click sends out.
 * Measuring and painting go through the same font, rectangle and wrapping functions; if they
 * differed, rows would no longer fit their text.
 */
#include "viewers/md_reader_toc.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <algorithm>

namespace oc::viewers {
namespace {

constexpr int padding = 8;       // px each side of a row's text
constexpr int indentStep = 10;   // px per level below the first
constexpr int verticalGap = 3;   // px above and below
constexpr int mostLines = 2;

QFont headingFont(const QFont &base, int level) {
  QFont font = base;
  if (level <= 1)
    font.setWeight(QFont::DemiBold);
  else
    font.setPointSizeF(base.pointSizeF() * 0.92);  // the callout size
  return font;
}

// The heading's text in at most two lines, the second cut with an ellipsis
// when more follows.
struct Lines {
  QStringList lines;
  int height = 0;
};

Lines wrap(const QString &text, const QFont &font, int width) {
  Lines out;
  const QFontMetrics metrics(font);
  // A deep indent in a narrow list can leave no width or a negative one.
  width = std::max(width, 1);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (int i = 0; i < mostLines; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const int from = line.textStart();
    // When text remains after the last permitted line, everything from the start of that line is
    // elided, not just the piece that fitted; otherwise no ellipsis would appear.
    if (i == mostLines - 1 && from + line.textLength() < text.size())
      out.lines << metrics.elidedText(text.mid(from).simplified(), Qt::ElideRight, width);
    else
      out.lines << text.mid(from, line.textLength()).trimmed();
  }
  layout.endLayout();
  // At least one line is kept, so a row never has zero text height.
  if (out.lines.isEmpty()) out.lines << QString();
  out.height = int(out.lines.size()) * metrics.lineSpacing();
  return out;
}

class HeadingDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    // The style draws just the row's background panel; the wrapped text is painted below.
    if (style) style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    const int level = index.data(ReaderHeadingList::levelRole).toInt();
    const QFont font = headingFont(option.font, level);
    const QRect text = textRect(option.rect, level);
    const Lines lines = wrap(index.data(Qt::DisplayRole).toString(), font, text.width());
    painter->save();
    painter->setFont(font);
    painter->setPen(option.palette.color(QPalette::WindowText));
    const int spacing = QFontMetrics(font).lineSpacing();
    for (int i = 0; i < lines.lines.size(); ++i)
      painter->drawText(QRect(text.left(), text.top() + i * spacing, text.width(), spacing),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines.lines[i]);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const int level = index.data(ReaderHeadingList::levelRole).toInt();
    // The width comes from the viewport, since the row has no final rectangle while it is being
    // measured. The cast requires that the delegate serves a QListWidget.
    const int width = option.widget ? static_cast<const QListWidget *>(option.widget)->viewport()->width()
                                    : option.rect.width();
    const QRect text = textRect(QRect(0, 0, width, 0), level);
    const Lines lines = wrap(index.data(Qt::DisplayRole).toString(), headingFont(option.font, level), text.width());
    return {width, lines.height + 2 * verticalGap};
  }

 private:
  // Level 3 is indented by 8 + 2 * 10 = 28 px, so a 220 px row leaves 184 px for text. Levels
  // below 1 are indented like level 1.
  static QRect textRect(const QRect &row, int level) {
    const int indent = padding + std::max(level - 1, 0) * indentStep;
    return row.adjusted(indent, verticalGap, -padding, -verticalGap);
  }
};

}  // namespace

ReaderHeadingList::ReaderHeadingList(QWidget *parent) : QListWidget(parent) {
  setFrameShape(QFrame::NoFrame);
  // Rows keep no selected state; a click is merely reported through the signal below.
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);  // rows wrap again at a new width
  setMouseTracking(true);
  setItemDelegate(new HeadingDelegate(this));
  // The list lies on the window's colour, docked or as a drawer over the page.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  // The viewport covers the list's area and would otherwise paint the palette's Base colour.
  viewport()->setBackgroundRole(QPalette::Window);
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { emit headingClicked(item->data(anchorRole).toString()); });
}

void ReaderHeadingList::setHeadings(const QList<ReaderHeading> &headings) {
  // A new result often differs only in colour or scale, and rebuilding the rows would then throw
  // the reader back to the top.
  if (headings == headings_) return;  // the list keeps its scroll position
  headings_ = headings;
  clear();
  for (const ReaderHeading &heading : headings_) {
    // Passing the list as parent appends the item and gives the list ownership, so clear() deletes
    // it.
    auto *item = new QListWidgetItem(heading.text, this);
    item->setData(anchorRole, heading.anchor);
    item->setData(levelRole, heading.level);
    item->setToolTip(heading.text);
  }
}

}  // namespace oc::viewers
