/*
 * Builds the scrolling script as text, passing the anchor through the escaping function first.
 */
#include "viewers/md_reader_script.h"

namespace oc::viewers {

QString escapeForSingleQuotes(QStringView text) {
  QString out = text.toString();
  out.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(u'\'', QStringLiteral("\\'"));
  out.replace(u'\n', QStringLiteral("\\n"));
  out.replace(u'\r', QStringLiteral("\\r"));
  // JavaScript has treated these two separators as line ends inside string literals too.
  out.replace(QChar(0x2028), QStringLiteral("\\u2028"));
  out.replace(QChar(0x2029), QStringLiteral("\\u2029"));
  return out;
}

QString scrollToAnchorScript(QStringView anchor) {
  // With ?. an unknown id yields undefined instead of an error.
  return QStringLiteral("document.getElementById('") + escapeForSingleQuotes(anchor) +
         QStringLiteral("')?.scrollIntoView({behavior:'smooth',block:'start'})");
}

}  // namespace oc::viewers
