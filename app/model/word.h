// The word around a position: the one rule behind changing the case of the
// word at the caret and taking the word at the caret as the find text.
#pragma once

#include <QChar>
#include <QStringView>

#include "model/utf16_range.h"

namespace oc::model {

// "_" or a UTF-16 unit of category Letter, Mark or Number. Marks count, so a
// decomposed "é" stays one word; a surrogate unit never counts.
bool isWordUnit(QChar c);

// The run of word units around at (clamped to the text), from the first
// unit of the run before at to the last one from at on; length 0 when
// neither side of at is a word unit.
Utf16Range word(QStringView text, qsizetype at);

}  // namespace oc::model
