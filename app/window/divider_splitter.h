// A splitter whose handle is a thin grey line over light and dark alike.
// Painted in code rather than by a style sheet: a style sheet on the
// splitter cut everything below it off from later application palettes,
// so a theme chosen while the window was open left the chrome unchanged.
#pragma once

#include <QSplitter>

namespace oc::window {

class DividerSplitter : public QSplitter {
 public:
  explicit DividerSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

 protected:
  QSplitterHandle *createHandle() override;
};

}  // namespace oc::window
