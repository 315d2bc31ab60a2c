// One change of a document's text as a value: a single range replacement and
// the selection that follows it, in the new text. The line commands produce
// them; a document sends them to its editor view (which applies them as one
// undoable change) or applies them itself when no editor shows it. An edit
// with an empty range and replacement only moves the selection.
#pragma once

#include <QString>

#include "model/utf16_range.h"

namespace oc::model {

struct TextEdit {
  Utf16Range range;      // the part of the current text to replace
  QString replacement;   // what takes its place
  Utf16Range selection;  // the selection afterwards

  friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

}  // namespace oc::model
