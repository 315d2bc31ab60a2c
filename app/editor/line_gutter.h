// The line-number gutter: a child of the code editor standing in its left
// viewport margin. One number per real line (a wrapped line or a display row
// that continues a line gets none), right-aligned, centred on the line's
// first at least partly visible row. It widens as the numbers grow.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <vector>

namespace oc::editor {

class CodeEditor;

class LineGutter final : public QWidget {
  Q_OBJECT

 public:
  explicit LineGutter(CodeEditor &editor);

  struct Label {
    qint64 number;
    int y;  // top of the label's text box, in gutter coordinates
    friend bool operator==(const Label &, const Label &) = default;
  };
  // The labels as they are drawn now, top to bottom.
  std::vector<Label> labels() const;

  // The width wanted for the current top line.
  int wantedWidth() const;
  // Takes the font size of the editor (logical pixels).
  void setEditorFontSize(double size);
  void setColours(QColor fill, QColor text);
  const QFont &labelFont() const { return font_; }

  QSize sizeHint() const override { return {width(), 0}; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  // Calls f(number, rowRect) for each label, top to bottom.
  void forEachLabel(const std::function<void(qint64, const QRectF &)> &f) const;

  CodeEditor &editor_;
  QFont font_;
  QColor fill_;
  QColor text_;
};

}  // namespace oc::editor
