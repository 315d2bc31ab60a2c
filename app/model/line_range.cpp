/*
 * Finds the lines around a stretch of text by scanning outward from its first and last unit to the
 * nearest breaks.
 */
#include "model/line_range.h"

#include <algorithm>

namespace oc::model {
namespace {

bool isBreak(QChar c) {
  switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// The LF of a CR LF belongs to the line its CR ends.
bool isSecondHalfOfCrLf(QStringView t, qsizetype i) {
  return i > 0 && i < t.size() && t[i] == u'\n' && t[i - 1] == u'\r';
}

qsizetype lineStart(QStringView t, qsizetype i) {
  // Without this step the scan would stop at once on the CR and put a line start inside the pair.
  if (isSecondHalfOfCrLf(t, i)) --i;
  while (i > 0 && !isBreak(t[i - 1])) --i;
  return i;
}

qsizetype lineEnd(QStringView t, qsizetype i) {
  if (isSecondHalfOfCrLf(t, i)) return i + 1;
  while (i < t.size() && !isBreak(t[i])) ++i;
  if (i == t.size()) return i;
  if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') return i + 2;
  return i + 1;
}

}  // namespace

LineSpan lineRange(QStringView text, qsizetype pos, qsizetype len) {
  pos = std::clamp<qsizetype>(pos, 0, text.size());
  len = std::clamp<qsizetype>(len, 0, text.size() - pos);
  // The end is sought from the last unit inside, not from pos + len: in "a\nb", pos 0 and len 2
  // give [0, 2), while searching from 2 would give 3.
  return {lineStart(text, pos), lineEnd(text, len > 0 ? pos + len - 1 : pos)};
}

}  // namespace oc::model
