// The named colours of the compare views: the platform's standard red,
// green, yellow and orange.
#pragma once

#include <QColor>

namespace oc::compare::colours {

inline QColor red() { return QColor(255, 59, 48); }
inline QColor green() { return QColor(52, 199, 89); }
inline QColor yellow() { return QColor(255, 204, 0); }
inline QColor orange() { return QColor(255, 149, 0); }

}  // namespace oc::compare::colours
