#include "model/graphemes.h"

#include <QTextBoundaryFinder>

namespace oc::model {

qsizetype graphemeCount(const QString &text, qsizetype limit) {
  if (text.isEmpty() || limit <= 0) return 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (count < limit && finder.toNextBoundary() != -1) ++count;
  return count;
}

}  // namespace oc::model
