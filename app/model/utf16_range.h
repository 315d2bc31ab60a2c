// A stretch of a text in UTF-16 code units (QString indices as they are),
// the unit every position of the model and the core is counted in.
#pragma once

#include <QtGlobal>
#include <algorithm>

namespace oc::model {

struct Utf16Range {
  // Never negative: a negative location or length given here becomes 0.
  // Ranges are kept as given otherwise; whoever applies one to a text
  // clamps it to the text's length.
  qsizetype location = 0;
  qsizetype length = 0;

  constexpr Utf16Range() = default;
  constexpr Utf16Range(qsizetype location, qsizetype length)
      : location(std::max<qsizetype>(location, 0)), length(std::max<qsizetype>(length, 0)) {}

  constexpr qsizetype end() const { return location + length; }
  friend constexpr bool operator==(const Utf16Range &, const Utf16Range &) = default;
};

}  // namespace oc::model
