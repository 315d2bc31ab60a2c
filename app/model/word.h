// The word around a position: the stretch that double-click selection, the
// case commands and "use selection for find" take when nothing is selected.
#pragma once

#include <QStringView>

#include "model/utf16_range.h"

namespace oc::model {

// A word unit is "_" or a UTF-16 unit of a letter, mark or number category.
// Marks count, so "e" + U+0301 stays one word (QChar::isLetterOrNumber
// would split it); a surrogate half never counts, so an astral character
// ends a word rather than being cut in two.
bool isWordUnit(char16_t unit);

// The word units on both sides of `at` (length 0 when there are none). A
// position past the end gives an empty range there.
Utf16Range word(QStringView text, qsizetype at);

}  // namespace oc::model
