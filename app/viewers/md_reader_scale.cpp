/*
 * Reads, steps and formats the text scale without keeping state; storing a new value is left to
 * the caller.
 */
#include "viewers/md_reader_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/number_text.h"
#include "model/prefs.h"

namespace oc::viewers {

double storedReaderScale(const oc::model::Prefs &prefs) {
  // The preferences object answers the default for anything not finite.
  return std::clamp(prefs.real(oc::model::Prefs::readerScale), readerScaleMin, readerScaleMax);
}

// Only the lower bound is checked, so the input must already be in range.
double smallerReaderScale(double scale) { return std::max(scale - 0.1, readerScaleMin); }
double largerReaderScale(double scale) { return std::min(scale + 0.1, readerScaleMax); }

QString readerScaleLabel(double scale) {
  return oc::model::decimalText(std::lround(scale * 100)) + u'%';
}

QString shortestDecimal(double value) {
  char digits[32];
  // to_chars writes no terminating zero, so the length comes from its end pointer.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return QString::fromLatin1(digits, end - digits);
}

}  // namespace oc::viewers
