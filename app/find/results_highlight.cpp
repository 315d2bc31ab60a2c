/*
 * Clamps a match range to its line, then trims leading blanks and shifts the range to fit.
 */
#include "find/results_highlight.h"

#include <algorithm>

#include "model/core_text.h"

namespace oc::find {

HighlightedLine highlighted(const oc::LineMatch &match) {
  const QString line = oc::model::fromCore(match.line_text);
  const qsizetype n = line.size();
  const qsizetype s = std::min<qsizetype>(match.start, n);
  const qsizetype e = std::max(s, std::min<qsizetype>(match.end, n));
  // Two blanks and "ab" with match 1 to 3 lose one blank: start 0, length 2.
  qsizetype blanks = 0;
  while (blanks < s && (line[blanks] == u' ' || line[blanks] == u'\t')) ++blanks;
  return HighlightedLine{line.sliced(blanks), s - blanks, e - s};
}

}  // namespace oc::find
