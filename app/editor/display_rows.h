// Texts the editor's document cannot hold as they are: a line longer than
// QPlainTextEdit copes with while typing, or a character QTextDocument turns
// into a line break (which would change the file on save). Such texts are
// shown read-only as display rows: long lines cut into rows, the breaking
// characters shown as U+FFFD, positions mapped back to the real text.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace oc::editor {

// The longest line the editable editor takes, in UTF-16 units.
inline constexpr qsizetype maxEditableLine = 131072;
// The length of one display row of a longer line.
inline constexpr qsizetype displayRowLength = 1000;

// Whether text has a line longer than maxEditableLine or one of U+2029,
// U+FDD0, U+FDD1.
bool needsReadOnlyView(QStringView text);

// The display form of a text and its map back.
class DisplayRows {
 public:
  DisplayRows() = default;
  explicit DisplayRows(QStringView text);

  const QString &display() const { return display_; }
  // The real position of a display position (a break added between rows
  // maps to the start of the next row).
  qsizetype realPosition(qsizetype displayPos) const;
  // The display position of a real position.
  qsizetype displayPosition(qsizetype realPos) const;
  // The 1-based real line of a display row (block number), or 0 for a row
  // that continues the line above.
  qsizetype lineOfRow(qsizetype row) const;

 private:
  QString display_;
  // Display positions of the breaks added between rows, ascending.
  std::vector<qsizetype> addedBreaks_;
  // Per display row: its real line, or 0 for a continuation.
  std::vector<qsizetype> rowLines_;
};

}  // namespace oc::editor
