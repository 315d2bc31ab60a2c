/*
 * Classifies single UTF-16 units and grows a range from a position in both directions while the
 * units qualify.
 */
#include "model/word.h"

#include <algorithm>

namespace oc::model {

bool isWordUnit(QChar c) {
  if (c == u'_') return true;
  if (c.isSurrogate()) return false;
  switch (c.category()) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
      return true;
    default:
      return false;
  }
}

// In "foo bar", position 3 gives {0, 3} because the run to its left counts, and position 4 gives
// {4, 3}. Empty text gives {0, 0}.
Utf16Range word(QStringView text, qsizetype at) {
  at = std::clamp<qsizetype>(at, 0, text.size());
  qsizetype start = at;
  while (start > 0 && isWordUnit(text[start - 1])) --start;
  qsizetype end = at;
  while (end < text.size() && isWordUnit(text[end])) ++end;
  return {start, end - start};
}

}  // namespace oc::model
