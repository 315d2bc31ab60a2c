// The image viewer's zoom state and the geometry that follows from it.
// Every zoom action that leaves fit mode starts from the scale it finds,
// and Fit puts the scale back to 1, so the first zoom after Fit starts from
// the natural size, not from the fitted one. The scale has no bounds; only
// the frame that shows it is capped at the largest widget Qt can make.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace oc::viewers {

struct ImageZoom {
  static constexpr double step = 1.25;

  double scale = 1.0;  // relative to the natural size; read only outside fit mode
  bool fit = true;     // the whole image fitted into the visible area
  double pinch = 1.0;  // the magnification of a pinch under way

  void zoomIn() { fit = false, scale *= step; }
  void zoomOut() { fit = false, scale /= step; }
  void fitToView() { fit = true, scale = 1.0; }
  void actualSize() { fit = false, scale = 1.0; }
  // A pinch that ended with magnification m.
  void endPinch(double m) { fit = false, scale *= m, pinch = 1.0; }
};

// The frame the image is drawn in: the viewport in fit mode, else the image
// at scale × pinch, capped at the widget size limit and at least one pixel.
QSize imageFrame(QSizeF image, QSize viewport, const ImageZoom &zoom);

// The image's rectangle inside frame: aspect kept, as large as fits, centred.
QRectF fittedRect(QSizeF image, QRectF frame);

// The part of the image (in its pixels, whole pixels) under the exposed part
// of target, where target shows the whole image; and where that part lands.
// Empty when nothing of the image is exposed.
struct ImageSlice {
  QRectF source;
  QRectF target;
};
ImageSlice exposedSlice(QSizeF image, QRectF target, QRectF exposed);

}  // namespace oc::viewers
