// The symbol shown for a file name, and the icon drawn for a symbol: the
// desktop theme's icon when it has one, else the project's own small SVG.
#pragma once

#include <QIcon>
#include <QString>

namespace oc::window {

// The symbol name for a file's name or path ("doc.text", "curlybraces", ...),
// chosen by its lower-cased extension.
QString iconName(const QString &text);

// The icon for a symbol name: the freedesktop theme icon, else the bundled SVG.
QIcon symbolIcon(const QString &symbol);

}  // namespace oc::window
