// The line of a text that holds a position, with its line break: the one
// definition behind a document's line ranges, the caret jump, go to line and
// the line edit operations. Breaks are LF, CR, CR LF (one break), U+0085,
// U+2028 and U+2029; positions are UTF-16 code units.
#pragma once

#include <QStringView>

namespace oc::model {

struct LineSpan {
  qsizetype start = 0;  // first unit of the line
  qsizetype end = 0;    // just after its line break (or the text's end)

  qsizetype length() const { return end - start; }
  friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

// The lines touched by [pos, pos + len): from the start of the line holding
// pos to just after the break of the line holding the last unit of the
// stretch (the line holding pos when len is 0). pos is clamped to the text;
// at the end of a text that ends with a break the answer is the empty line
// there.
LineSpan lineRange(QStringView text, qsizetype pos, qsizetype len = 0);

}  // namespace oc::model
