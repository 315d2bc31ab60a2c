// The symbol shown for a file name, and the icon drawn for a symbol: the
// desktop theme's icon when it has one, else the project's own small SVG.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace oc::window {

// The symbol name for a file's name or path ("doc.text", "curlybraces", ...),
// chosen by its lower-cased extension.
QString iconName(const QString &text);

// The icon for a symbol name: the freedesktop theme icon, else the bundled SVG.
QIcon symbolIcon(const QString &symbol);

// The freedesktop icon name that stands for a symbol; empty when none does.
QString freedesktopName(const QString &symbol);

// The bundled drawing of a symbol at size × size logical pixels in one
// colour (the theme's icons cannot be recoloured); a null pixmap for an
// unknown symbol.
QPixmap tintedSymbol(const QString &symbol, int size, const QColor &colour, qreal pixelRatio = 1.0);

}  // namespace oc::window
