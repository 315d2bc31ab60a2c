// The Markdown reader's text scale, one stored preference for every reader:
// steps of 0.1 in doubles between 0.7 and 2.0, so three steps down from 1.0
// give 0.7000000000000001 (shown as 70 %) and a fourth gives 0.7 exactly.
#pragma once

#include <QString>

namespace oc::model {
class Prefs;
}

namespace oc::viewers {

inline constexpr double readerScaleMin = 0.7;
inline constexpr double readerScaleMax = 2.0;

// The stored scale: 1.0 when absent or not a finite number, else clamped
// into [0.7, 2.0].
double storedReaderScale(const oc::model::Prefs &prefs);

double smallerReaderScale(double scale);
double largerReaderScale(double scale);

// "110%": the scale × 100 rounded half away from zero.
QString readerScaleLabel(double scale);

// The shortest decimal text that reads back as the same double ("1.1").
QString shortestDecimal(double value);

}  // namespace oc::viewers
