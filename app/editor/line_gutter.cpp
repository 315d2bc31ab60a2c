#include "editor/line_gutter.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include <QPaintEvent>
#include <charconv>
#include <cmath>

namespace oc::editor {

namespace {
int decimalDigits(qint64 n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}
}  // namespace

LineGutter::LineGutter(CodeEditor &editor) : QWidget(&editor), editor_(editor) {
  setEditorFontSize(13);
  setColours(EditorTheme::dark().gutter, EditorTheme::dark().gutterText);
}

void LineGutter::setEditorFontSize(double size) { font_ = EditorTheme::font(std::max(size - 2, 9.0)); }

void LineGutter::setColours(QColor fill, QColor text) {
  fill_ = fill;
  text_ = text;
}

int LineGutter::wantedWidth() const {
  const QFontMetricsF fm(font_);
  qreal widest = 0;
  for (char16_t d = u'0'; d <= u'9'; ++d) widest = std::max(widest, fm.horizontalAdvance(QChar(d)));
  const QTextBlock first = editor_.firstVisibleBlock();
  qint64 top = first.isValid() ? first.blockNumber() + 1 : 1;
  if (editor_.readOnlyView_) {
    // The real line of the top row: the nearest row above that starts one.
    for (qint64 row = top - 1; row >= 0; --row)
      if (const qint64 line = editor_.rows_.lineOfRow(row)) {
        top = line;
        break;
      }
  }
  return int(std::ceil(widest * std::max(3, decimalDigits(top + 200)) + 16));
}

void LineGutter::forEachLabel(const std::function<void(qint64, const QRectF &)> &f) const {
  const QPointF offset = editor_.contentOffset();
  for (QTextBlock block = editor_.firstVisibleBlock(); block.isValid(); block = block.next()) {
    const QRectF box = editor_.blockBoundingGeometry(block).translated(offset);
    if (box.top() > height()) break;
    if (!block.isVisible()) continue;
    const qint64 number =
        editor_.readOnlyView_ ? editor_.rows_.lineOfRow(block.blockNumber()) : block.blockNumber() + 1;
    if (number == 0) continue;  // a display row that continues a line
    // The first row of the block that is visible: one whose middle lies in
    // view (the row above the top one can show a pixel or two of itself,
    // since the viewport's top edge need not fall on a row boundary).
    QRectF row(0, box.top(), width(), box.height());
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0) {
      for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qreal top = box.top() + line.y();
        row = QRectF(0, top, width(), line.height());
        if (top + line.height() * 0.5 > 0) break;
      }
    }
    f(number, row);
  }
}

std::vector<LineGutter::Label> LineGutter::labels() const {
  std::vector<Label> out;
  const QFontMetricsF fm(font_);
  forEachLabel([&](qint64 number, const QRectF &row) {
    out.push_back({number, int(std::lround(row.top() + (row.height() - fm.height()) * 0.5))});
  });
  return out;
}

void LineGutter::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), fill_);
  painter.setFont(font_);
  painter.setPen(text_);
  const QFontMetricsF fm(font_);
  forEachLabel([&](qint64 number, const QRectF &row) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    const QString label = QString::fromLatin1(buffer, int(end - buffer));
    const qreal w = fm.horizontalAdvance(label);
    const qreal y = row.top() + (row.height() - fm.height()) * 0.5;
    painter.drawText(QPointF(width() - w - 8, y + fm.ascent()), label);
  });
}

}  // namespace oc::editor
