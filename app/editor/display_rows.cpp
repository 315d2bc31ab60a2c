#include "editor/display_rows.h"

#include <algorithm>

namespace oc::editor {

namespace {
// QTextDocument turns these into block breaks; a carriage return (which
// the model's texts do not hold, their line ends being "\n") would also
// merge with a following "\n", shifting every later position.
bool breaksBlock(QChar c) {
  return c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1) || c == u'\r';
}
}  // namespace

bool needsReadOnlyView(QStringView text) {
  qsizetype lineStart = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\n') {
      lineStart = i + 1;
    } else if (breaksBlock(c) || i - lineStart >= maxEditableLine) {
      return true;
    }
  }
  return false;
}

DisplayRows::DisplayRows(QStringView text) {
  display_.reserve(text.size() + text.size() / displayRowLength + 1);
  qsizetype line = 1;
  rowLines_.push_back(line);
  qsizetype rowStart = 0;  // in display_
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == u'\n') {
      display_ += c;
      rowLines_.push_back(++line);
      rowStart = display_.size();
      continue;
    }
    // Cut before a unit that would make the row too long, never between
    // the two halves of a surrogate pair.
    if (display_.size() - rowStart >= displayRowLength && !c.isLowSurrogate()) {
      addedBreaks_.push_back(display_.size());
      display_ += u'\n';
      rowLines_.push_back(0);
      rowStart = display_.size();
    }
    display_ += breaksBlock(c) ? QChar(QChar::ReplacementCharacter) : c;
  }
}

qsizetype DisplayRows::realPosition(qsizetype displayPos) const {
  // Breaks before displayPos, each one unit of display only.
  const auto before = std::lower_bound(addedBreaks_.begin(), addedBreaks_.end(), displayPos);
  return displayPos - (before - addedBreaks_.begin());
}

qsizetype DisplayRows::displayPosition(qsizetype realPos) const {
  // The k-th added break stands before real position addedBreaks_[k] - k;
  // a position there lies after the break, at the start of its row.
  qsizetype lo = 0, hi = qsizetype(addedBreaks_.size());
  while (lo < hi) {
    const qsizetype mid = (lo + hi) / 2;
    if (addedBreaks_[std::size_t(mid)] - mid <= realPos) lo = mid + 1; else hi = mid;
  }
  return realPos + lo;
}

qsizetype DisplayRows::lineOfRow(qsizetype row) const {
  if (row < 0 || row >= qsizetype(rowLines_.size())) return 0;
  return rowLines_[std::size_t(row)];
}

}  // namespace oc::editor
