/*
 * Turns the zoom state into a frame size, places the image inside that frame, and maps an exposed
 * area back to the source pixels needed to paint it.
 */
#include "viewers/image_viewer_zoom.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace oc::viewers {

QSize imageFrame(QSizeF image, QSize viewport, const ImageZoom &zoom) {
  if (zoom.fit) return viewport;
  const double factor = zoom.scale * zoom.pinch;
  // A scale that grew past every widget stays what it is; its frame stops.
  const auto side = [factor](double length) {
    const double scaled = length * factor;
    // The negated test also catches NaN, and it keeps infinite or huge values away from the int
    // conversion.
    if (!(scaled < double(QWIDGETSIZE_MAX))) return QWIDGETSIZE_MAX;
    // A 3-pixel side at scale 0.1 rounds to 0 and is raised to 1.
    return std::max(1, int(std::lround(scaled)));
  };
  return {side(image.width()), side(image.height())};
}

// A 200 × 100 image in a 100 × 100 frame becomes 100 × 50, placed 25 down.
QRectF fittedRect(QSizeF image, QRectF frame) {
  if (image.isEmpty() || frame.isEmpty()) return {};
  const QSizeF size = image.scaled(frame.size(), Qt::KeepAspectRatio);
  return {frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2,
          size.width(), size.height()};
}

ImageSlice exposedSlice(QSizeF image, QRectF target, QRectF exposed) {
  const QRectF shown = target.intersected(exposed);
  if (shown.isEmpty() || image.isEmpty()) return {};
  // A non-empty intersection means target has non-zero sides, so these divisions are defined.
  const double sx = image.width() / target.width();
  const double sy = image.height() / target.height();
  // Whole source pixels, so neighbouring exposures meet without seams.
  const double left = std::clamp(std::floor((shown.left() - target.left()) * sx), 0.0, image.width());
  const double top = std::clamp(std::floor((shown.top() - target.top()) * sy), 0.0, image.height());
  const double right = std::clamp(std::ceil((shown.right() - target.left()) * sx), 0.0, image.width());
  const double bottom = std::clamp(std::ceil((shown.bottom() - target.top()) * sy), 0.0, image.height());
  if (right <= left || bottom <= top) return {};
  const QRectF source(left, top, right - left, bottom - top);
  // The rounded pixels are mapped back, so the landing area may exceed the exposure. With 100
  // pixels shown across 300, exposing 10 to 20 reads pixels 3 to 7 and lands on 9 to 21.
  return {source, QRectF(target.left() + left / sx, target.top() + top / sy, source.width() / sx,
                         source.height() / sy)};
}

}  // namespace oc::viewers
