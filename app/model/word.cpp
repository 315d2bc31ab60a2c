#include "model/word.h"

#include <QChar>

namespace oc::model {

bool isWordUnit(char16_t unit) {
  if (unit == u'_') return true;
  if (QChar::isSurrogate(unit)) return false;
  switch (QChar::category(char32_t(unit))) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
      return true;
    default:
      return false;
  }
}

Utf16Range word(QStringView text, qsizetype at) {
  if (at < 0 || at > text.size()) return Utf16Range(at, 0);
  qsizetype start = at;
  while (start > 0 && isWordUnit(text[start - 1].unicode())) --start;
  qsizetype end = at;
  while (end < text.size() && isWordUnit(text[end].unicode())) ++end;
  return Utf16Range(start, end - start);
}

}  // namespace oc::model
