// Colours and sizes the window's own chrome shares, read from the current
// palette so that light and dark follow it.
#pragma once

#include <QColor>
#include <QPalette>

namespace oc::window {

// Text of lesser weight (icons, hints, the tab's close button).
inline QColor secondaryText(const QPalette &palette) {
  QColor colour = palette.color(QPalette::WindowText);
  colour.setAlphaF(0.6f);
  return colour;
}

// The thin lines between the window's rows.
inline QColor dividerColour(const QPalette &palette) {
  QColor colour = palette.color(QPalette::WindowText);
  colour.setAlphaF(0.14f);
  return colour;
}

// The bar behind the tab strip: a shade off the window background.
inline QColor barColour(const QPalette &palette) {
  const QColor window = palette.color(QPalette::Window);
  return window.lightness() < 128 ? window.lighter(112) : window.darker(104);
}

}  // namespace oc::window
