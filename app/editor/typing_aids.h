// The small helps for single typed characters: a new line keeps the line's
// indentation (one level more after an opening bracket or a colon), an
// opening bracket or quote gets its partner, and a closer or quote that is
// already there is typed over. They are asked only for what the user types;
// programmatic changes (reloads, edit requests) never reach them.
#pragma once

#include <QChar>
#include <QString>
#include <optional>

class QTextDocument;

namespace oc::editor {

// What an aid does instead of the plain keystroke: [from, to) becomes
// `insert` (nothing to replace when both are empty and equal), then the
// caret stands at `caret`.
struct TypingAid {
  int from = 0;
  int to = 0;
  QString insert;
  int caret = 0;
  friend bool operator==(const TypingAid &, const TypingAid &) = default;
};

// The aid for typing `typed` ('\n' for Return) over the selection
// [selStart, selEnd) of doc; none lets the keystroke through unchanged.
std::optional<TypingAid> typingAid(const QTextDocument &doc, int selStart, int selEnd, QChar typed);

}  // namespace oc::editor
