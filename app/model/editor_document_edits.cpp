// Routing of ready edits and the line commands on a document.
#include "model/edit_ops.h"
#include "model/editor_document.h"

namespace oc::model {

void EditorDocument::apply(const TextEdit &edit) {
  if (editorAttached_) {
    // The editor applies it as one undoable change and reports the new
    // text back as typing.
    emit editRequested(edit);
    return;
  }
  const Utf16Range range = edit.range;
  // Made for another text (or set by hand): dropped whole, changing nothing.
  if (range.location < 0 || range.length < 0 || range.location > text_.size() ||
      range.length > text_.size() - range.location)
    return;
  if (range.length == 0 && edit.replacement.isEmpty()) {
    pendingSelection_ = edit.selection;
    return;
  }
  QString text = text_;
  text.replace(range.location, range.length, edit.replacement);
  setText(text, edit.selection);
}

void EditorDocument::perform(EditOp op) {
  if (const auto made = edit(op, text_, selection_, language_)) apply(*made);
}

}  // namespace oc::model
