#include "window/file_icons.h"

#include "model/paths.h"

namespace oc::window {

// Placeholder table until the full one lands.
QString iconName(const QString &) { return QStringLiteral("doc.text"); }

QIcon symbolIcon(const QString &symbol) { return QIcon::fromTheme(symbol); }

}  // namespace oc::window
