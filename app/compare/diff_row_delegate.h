// Paints one listed entry of a file comparison: the two halves with their
// line numbers, backgrounds by kind and side, the changed stretches of
// changed lines, the bar on the current change's first row; or a gap.
#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>

namespace oc::compare {

class DiffRowsModel;

// The colours a row is painted with.
struct RowColours {
  QColor text;
  QColor secondary;  // line numbers, the gap's dots
  QColor leftEmpty;  // the side without a line of an inserted or deleted row
  QColor inserted;
  QColor deleted;
  QColor changed;
  QColor removedStretch;
  QColor addedStretch;
  QColor gap;
  QColor bar;
  QColor divider;
  // From the palette's text colours; the changed rows' yellow by light or dark.
  static RowColours make(const QPalette &palette, bool dark);
};

class DiffRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kNumberBox = 44;
  static constexpr int kSpacing = 6;
  static constexpr int kMinWidth = 700;
  static constexpr int kBar = 3;

  DiffRowDelegate(const DiffRowsModel &model, QObject *parent = nullptr);

  void setFont(const QFont &font);
  const QFont &font() const { return font_; }
  void setColours(const RowColours &colours) { colours_ = colours; }
  const RowColours &colours() const { return colours_; }
  void setCurrentRow(int row) { currentRow_ = row; }
  int currentRow() const { return currentRow_; }
  // The row width: at least the minimum and the viewport, wide enough for
  // the longest line on both halves.
  void setViewportWidth(int width) { viewportWidth_ = width; }
  int contentWidth() const;
  int rowHeight() const;

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 private:
  void paintHalf(QPainter *painter, const QRect &rect, uint32_t number, const QString &text,
                 const std::vector<std::pair<int, int>> &stretches, const QColor &background,
                 const QColor &stretch) const;

  const DiffRowsModel &model_;
  QFont font_;
  qreal charWidth_ = 8;
  int lineHeight_ = 16;
  RowColours colours_;
  int currentRow_ = -1;
  int viewportWidth_ = 0;
};

}  // namespace oc::compare
