/*
 * Fills each handle of the splitter with one translucent grey: QSplitter calls createHandle()
 * whenever it needs a handle, and the DividerHandle it gets paints the fill in place of the
 * style's drawing.
 */
#include "window/divider_splitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace oc::window {
namespace {

class DividerHandle : public QSplitterHandle {
 public:
  using QSplitterHandle::QSplitterHandle;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(127, 127, 127, 70));
  }
};

}  // namespace

DividerSplitter::DividerSplitter(Qt::Orientation orientation, QWidget *parent)
    : QSplitter(orientation, parent) {}

QSplitterHandle *DividerSplitter::createHandle() { return new DividerHandle(orientation(), this); }

}  // namespace oc::window
