#include "model/folder_include.h"

namespace oc::model {

std::optional<QString> includeForFolder(const QString &relativePath) {
  if (relativePath.isEmpty()) return QString();
  if (relativePath.contains(u',') || relativePath.contains(u';')) return std::nullopt;
  QString out;
  out.reserve(relativePath.size() + 8);
  const QChar first = relativePath.front();
  // A space the core does not trim is still a literal when escaped.
  if (first == u'!' || first == u'#' || first.isSpace()) out += u'\\';
  for (const QChar c : relativePath) {
    switch (c.unicode()) {
      case u'[':
      case u']':
      case u'*':
      case u'?':
      case u'{':
      case u'}':
      case u'\\':
        out += u'\\';
        break;
      default:
        break;
    }
    out += c;
  }
  out += u"/**";
  return out;
}

}  // namespace oc::model
