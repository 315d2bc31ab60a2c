/*
 * Picks the kind of document for a path from its extension, with PDF tested first, then a set of
 * image extensions, and text as the fallback.
 */
#include "model/doc_kind.h"

#include "model/paths.h"

namespace oc::model {

const QSet<QString> &DocKind::imageExtensions() {
  // Built on the first call and then shared, so the returned reference stays valid.
  static const QSet<QString> set{
      QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
      QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("bmp"),
      QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("ico")};
  return set;
}

DocKind DocKind::forPath(QStringView path) {
  // Unicode lower-casing, independent of the user's locale.
  const QString ext = extension(path).toLower();
  if (ext == u"pdf") return pdf();
  if (imageExtensions().contains(ext)) return image();
  return text();
}

}  // namespace oc::model
