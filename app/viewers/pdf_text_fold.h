// Folding a page's text for a case- and accent-insensitive search, the same
// way the core folds (NFD, marks dropped, đ/Đ to d, lower case), keeping for
// every folded UTF-16 unit the range of the page text it came from, so that
// a match in the folded text can be selected in the page again. Unlike the
// core, the Latin ligatures U+FB00–FB06 are taken apart too: PDF text
// extraction keeps them.
#pragma once

#include <QString>
#include <vector>

namespace oc::viewers {

struct FoldedText {
  QString text;
  // For text[i]: the page text's UTF-16 units [from[i], to[i]).
  std::vector<int> from;
  std::vector<int> to;
};

FoldedText foldForSearch(const QString &text);

}  // namespace oc::viewers
