/*
 * Decides, without touching the document, what one typed character should do. Return is handled
 * first and always yields an aid; openers and quotes come next, then closing brackets. An empty
 * optional means that the plain keystroke goes ahead.
 */
#include "editor/typing_aids.h"

#include <QTextBlock>
#include <QTextDocument>

namespace oc::editor {

namespace {

// A null QChar marks a character that opens nothing. Quotes are their own closers, so they take
// the opener's path in typingAid().
QChar closerOf(QChar open) {
  switch (open.unicode()) {
    case '(': return u')';
    case '[': return u']';
    case '{': return u'}';
    case '"': return u'"';
    case '\'': return u'\'';
    case '`': return u'`';
    default: return {};
  }
}

bool isQuote(QChar c) { return c == u'"' || c == u'\'' || c == u'`'; }
bool isCloser(QChar c) { return c == u')' || c == u']' || c == u'}'; }

}  // namespace

std::optional<TypingAid> typingAid(const QTextDocument &doc, int selStart, int selEnd, QChar typed) {
  // The document's last position is its closing paragraph separator, which
  // is not part of the text.
  const int length = doc.characterCount() - 1;
  if (selStart < 0 || selEnd < selStart || selEnd > length) return std::nullopt;
  const bool empty = selStart == selEnd;

  if (typed == u'\n') {
    const QString line = doc.findBlock(selStart).text();
    qsizetype n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t')) ++n;
    // The indentation comes from the line where the selection starts. With "  if (" and the caret
    // at 6, the insert is a newline, 2 spaces and 4 more, 7 characters, and the caret lands at 13.
    QString insert = u'\n' + line.left(n);
    if (selStart > 0 && QStringView(u"{[(:").contains(doc.characterAt(selStart - 1)))
      insert += QStringLiteral("    ");
    // Always made here, also without indentation: the base class would turn
    // Shift+Return into a line separator.
    return TypingAid{selStart, selEnd, insert, selStart + int(insert.size())};
  }

  const QChar next = selStart < length ? doc.characterAt(selStart) : QChar();
  const bool atEnd = selStart >= length;
  if (const QChar closer = closerOf(typed); !closer.isNull()) {
    if (!empty) return std::nullopt;
    // Has to come before the pairing test: with the caret between two quotes, a typed quote only
    // moves from 1 to 2 and inserts nothing.
    if (isQuote(typed) && !atEnd && next == typed) return TypingAid{selStart, selStart, {}, selStart + 1};
    // The end of a line inside the document counts as space, since characterAt() gives a paragraph
    // separator there. Before a word no partner is added.
    if (atEnd || next.isSpace() || isCloser(next))
      return TypingAid{selStart, selStart, QString(typed) + closer, selStart + 1};
    return std::nullopt;
  }
  if (isCloser(typed) && empty && !atEnd && next == typed)
    return TypingAid{selStart, selStart, {}, selStart + 1};
  return std::nullopt;
}

}  // namespace oc::editor
