#include "model/graphemes.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace oc::model {

qsizetype graphemeCount(const QString &text, qsizetype limit) {
  if (text.isEmpty() || limit <= 0) return 0;
  // QTextBoundaryFinder analyses all the text it is given up front, so it
  // sees only a growing prefix. A boundary inside the prefix is decided by
  // the text before it and the one character after it, both inside, so
  // only the prefix's own end may be a false boundary.
  qsizetype window = std::min(text.size(), limit * 4 + 16);
  for (;;) {
    if (window < text.size() && text[window - 1].isHighSurrogate()) ++window;
    const bool whole = window >= text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), window);
    qsizetype count = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
      if (at == window && !whole) break;
      if (++count == limit) return limit;
    }
    if (whole) return count;
    window = std::min(text.size(), window * 2);
  }
}

}  // namespace oc::model
