/*
 * Shows the model's entries in a list and copies text from one half of the selected rows. A press
 * without Shift or Control fixes the half, which copyText reads later. When the viewport's width
 * changes, the new width goes to the delegate before the rows are laid out again.
 */
#include "compare/diff_rows_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "compare/diff_row_delegate.h"
#include "compare/diff_rows_model.h"
#include "model/core_text.h"

namespace oc::compare {

DiffRowsView::DiffRowsView(DiffRowsModel &model, DiffRowDelegate &delegate, QWidget *parent)
    : QListView(parent), model_(model), delegate_(delegate) {
  setModel(&model_);
  setItemDelegate(&delegate_);
  // Qt measures one item and takes its size for all, so gaps must be as high as rows.
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFrameShape(QFrame::NoFrame);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSpacing(0);
  setAutoScroll(false);  // a drag-select never pulls the rows sideways
}

void DiffRowsView::relayout() {
  // Recorded before the layout, so that a resize raised by the layout itself starts another only
  // if the width differs again.
  laidOutWidth_ = viewport()->width();
  delegate_.setViewportWidth(laidOutWidth_);
  doItemsLayout();
  viewport()->update();
}

void DiffRowsView::centreOn(int position) {
  if (position < 0 || position >= model_.rowCount()) return;
  const int horizontal = horizontalScrollBar()->value();
  scrollTo(model_.index(position), QAbstractItemView::PositionAtCenter);
  // Moving between changes keeps the columns in view where they were.
  horizontalScrollBar()->setValue(horizontal);
}

QString DiffRowsView::copyText() const {
  QModelIndexList selected =
      selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  // selectedIndexes promises no row order.
  std::sort(selected.begin(), selected.end(),
            [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
  QStringList lines;
  for (const QModelIndex &index : selected) {
    const DiffLine *line = model_.line(index.row());
    if (!line) continue;
    // Line number 0 means that this half has no line in the row.
    if (side_ == Side::Left ? line->left_line == 0 : line->right_line == 0) continue;
    lines << oc::model::fromCore(side_ == Side::Left ? line->left : line->right);
  }
  return lines.join(u'\n');
}

void DiffRowsView::mousePressEvent(QMouseEvent *event) {
  const Qt::KeyboardModifiers extend = Qt::ShiftModifier | Qt::ControlModifier;
  if (!(event->modifiers() & extend)) {
    // Viewport to content coordinates: with content 2000 wide and scrolled by 700, a press at 400
    // lies at 1100, past the middle at 1000, so the side is Right.
    const qreal x = event->position().x() + horizontalOffset();
    side_ = x < delegate_.contentWidth() / 2 ? Side::Left : Side::Right;
  }
  QListView::mousePressEvent(event);
}

void DiffRowsView::keyPressEvent(QKeyEvent *event) {
  // Left to the base class, Copy would take just the current item's display text.
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(copyText());
    event->accept();
    return;
  }
  QListView::keyPressEvent(event);
}

void DiffRowsView::resizeEvent(QResizeEvent *event) {
  QListView::resizeEvent(event);
  if (viewport()->width() != laidOutWidth_) relayout();
}

}  // namespace oc::compare
