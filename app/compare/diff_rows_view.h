// The rows area of a file comparison: a virtualised list that scrolls both
// ways, keeps its rows as wide as the viewport, and copies the selected
// rows' lines of the half where the selection began.
#pragma once

#include <QListView>

namespace oc::compare {

class DiffRowDelegate;
class DiffRowsModel;

class DiffRowsView final : public QListView {
  Q_OBJECT

 public:
  enum class Side { Left, Right };

  DiffRowsView(DiffRowsModel &model, DiffRowDelegate &delegate, QWidget *parent = nullptr);

  // Lays the rows out again after their width or height changed.
  void relayout();
  // Scrolls so that the listing position's row is in the middle.
  void centreOn(int position);

  // The half a plain click began the selection in.
  Side selectionSide() const { return side_; }
  // The selected rows' lines of that half, one per line; rows without a
  // line there and gaps left out.
  QString copyText() const;

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  DiffRowsModel &model_;
  DiffRowDelegate &delegate_;
  Side side_ = Side::Left;
  int laidOutWidth_ = -1;
};

}  // namespace oc::compare
