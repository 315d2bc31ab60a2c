// Length limits given in characters count what a reader sees as one
// character (an extended grapheme cluster: a flag, a family emoji, a CR LF
// pair, a letter with its combining marks), not UTF-16 code units.
#pragma once

#include <QString>

namespace oc::model {

// The number of user-perceived characters in the text, counting stops at
// limit: the answer is at most limit, so a check of a long document against
// a small limit costs only the first limit characters.
qsizetype graphemeCount(const QString &text, qsizetype limit);

}  // namespace oc::model
