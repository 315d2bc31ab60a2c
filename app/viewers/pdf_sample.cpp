/*
 * Draws the sample with one painter over a PDF writer, in fixed coordinates that give every page
 * the same layout: heading, two kinds of text, shapes, wave and sometimes an image. The result is
 * true only if the painter both began and ended well.
 */
#include "model/number_text.h"
#include "viewers/pdf_sample.h"

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <charconv>

namespace oc::viewers {

using oc::model::decimalText;

namespace {

// The blue channel alone depends on the page: page 0 gives 0 and page 10 gives 370 % 256 = 114, so
// the images differ between pages.
QImage sampleImage(int page) {
  QImage image(240, 160, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x * 255) / 240, (y * 255) / 160, (page * 37) % 256));
  return image;
}

}  // namespace

bool writeSamplePdf(int pages, const QString &path) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  // At 72 dots per inch one painter unit is one point, so the coordinates below are points on the
  // A4 page.
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setTitle(QStringLiteral("Sample"));
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  const QFont sans(QStringLiteral("DejaVu Sans"), 12);
  const QFont serif(QStringLiteral("DejaVu Serif"), 11);
  QFont heading(QStringLiteral("DejaVu Sans"), 28);
  heading.setBold(true);
  for (int page = 0; page < pages; ++page) {
    // The writer already has its first page open after begin; calling newPage for page 0 too would
    // leave a blank sheet in front.
    if (page > 0) writer.newPage();
    painter.setFont(heading);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(56, 90), QStringLiteral("Page ") + decimalText(page + 1));
    painter.setFont(sans);
    painter.drawText(QPointF(56, 130), QStringLiteral("Curriculum vitae, also called a Résumé, in a sample."));
    painter.setFont(serif);
    for (int line = 0; line < 12; ++line)
      painter.drawText(QPointF(56, 170 + line * 18),
                       QStringLiteral("Line ") + decimalText(line + 1) +
                           QStringLiteral(" of quiet filler text in a serif face, đường phố Hà Nội."));
    painter.setPen(QPen(QColor(30, 90, 200), 2));
    painter.setBrush(QColor(120, 180, 240, 120));
    painter.drawRect(QRectF(56, 420, 200, 120));
    painter.drawEllipse(QRectF(300, 420, 200, 120));
    QPainterPath wave;
    wave.moveTo(56, 600);
    // Each step is a 60-wide arc whose control point lies midway, above the line for odd k and
    // below it for even k: k = 1 bends through (86, 560) to (116, 600), and k = 8 ends at x = 536.
    for (int k = 1; k <= 8; ++k) wave.quadTo(56 + k * 60 - 30, k % 2 ? 560 : 640, 56 + k * 60, 600);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave);
    if (page % 10 == 0) painter.drawImage(QRectF(56, 660, 240, 160), sampleImage(page));
  }
  return painter.end();
}

}  // namespace oc::viewers
