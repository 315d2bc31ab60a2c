// One match row's text: the line cut at the match before its leading blanks
// are trimmed, so exactly the matched units are emphasised however many
// blanks go.
#pragma once

#include <QString>

#include "core_client.h"

namespace oc::find {

struct HighlightedLine {
  QString text;
  qsizetype matchStart = 0;  // in `text`, UTF-16 units
  qsizetype matchLength = 0;
  friend bool operator==(const HighlightedLine &, const HighlightedLine &) = default;
};

// The line text with the prefix before the match stripped of its leading
// spaces and tabs; the match range clamped to the line (a range whose end
// lies before its start emphasises nothing).
HighlightedLine highlighted(const oc::LineMatch &match);

}  // namespace oc::find
