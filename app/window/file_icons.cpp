/*
 * Turns a file name into a symbol name and a symbol name into something to draw. The extension
 * table answers the first step; for the second, symbolIcon prefers the desktop theme with the
 * bundled SVG as fallback, while tintedSymbol renders the SVG alone. Both tables are built on
 * first use and not changed afterwards, and a missing entry is answered with a default instead of
 * an error.
 */
#include "window/file_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "model/paths.h"

namespace oc::window {

namespace {

// Holds pointers to literals and a list whose backing array lives as long as the row it was
// initialised in. Copying a row would not copy that array.
struct IconRow {
  const char16_t *symbol;
  std::initializer_list<const char16_t *> extensions;
};

// Every extension appears once; anything else is a plain text page.
const IconRow kIconRows[] = {
    {u"doc.richtext", {u"md", u"markdown"}},
    {u"doc.text.image", {u"pdf"}},
    {u"tablecells", {u"csv", u"tsv"}},
    {u"curlybraces", {u"json", u"yaml", u"yml", u"toml", u"xml", u"plist"}},
    {u"globe", {u"html", u"htm"}},
    {u"photo", {u"png", u"jpg", u"jpeg", u"gif", u"webp", u"svg"}},
    {u"chevron.left.forwardslash.chevron.right",
     {u"swift", u"kt", u"rs", u"ts", u"js", u"py", u"go", u"java", u"c", u"h", u"cpp", u"cs",
      u"dart", u"rb", u"php", u"sh"}},
};

const QHash<QString, QString> &symbolByExtension() {
  // Turns the rows round into one entry per extension, so md and markdown both lead to
  // doc.richtext. Since insert overwrites, an extension listed twice would silently take the
  // symbol of the later row.
  static const QHash<QString, QString> table = [] {
    QHash<QString, QString> built;
    for (const IconRow &row : kIconRows)
      for (const char16_t *extension : row.extensions)
        built.insert(QString::fromUtf16(extension), QString::fromUtf16(row.symbol));
    return built;
  }();
  return table;
}

// The desktop's names for the symbols it has a counterpart of.
const QHash<QString, QString> &freedesktopNames() {
  // Several symbols share one desktop name, so this mapping cannot be reversed.
  static const QHash<QString, QString> names = {
      {QStringLiteral("doc.text"), QStringLiteral("text-x-generic")},
      {QStringLiteral("doc"), QStringLiteral("text-x-generic")},
      {QStringLiteral("doc.richtext"), QStringLiteral("text-x-generic")},
      {QStringLiteral("doc.text.image"), QStringLiteral("application-pdf")},
      {QStringLiteral("tablecells"), QStringLiteral("x-office-spreadsheet")},
      {QStringLiteral("curlybraces"), QStringLiteral("text-x-script")},
      {QStringLiteral("globe"), QStringLiteral("text-html")},
      {QStringLiteral("photo"), QStringLiteral("image-x-generic")},
      {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("text-x-script")},
      {QStringLiteral("folder"), QStringLiteral("folder")},
      {QStringLiteral("folder.fill"), QStringLiteral("folder-open")},
      {QStringLiteral("plus"), QStringLiteral("list-add")},
      {QStringLiteral("xmark"), QStringLiteral("window-close")},
      {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find")},
      {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning")},
  };
  return names;
}

QString bundledPath(const QString &symbol) {
  return QStringLiteral(":/symbols/") + symbol + QStringLiteral(".svg");
}

}  // namespace

QString iconName(const QString &text) {
  // toLower is the locale-free default mapping; QFileInfo would also take
  // a leading-dot name's whole remainder as its suffix.
  const QString extension = oc::model::extension(text).toLower();
  // A name whose extension is MD is looked up as md and gives doc.richtext; no extension or an
  // unlisted one gives doc.text.
  return symbolByExtension().value(extension, QStringLiteral("doc.text"));
}

QString freedesktopName(const QString &symbol) { return freedesktopNames().value(symbol); }

QIcon symbolIcon(const QString &symbol) {
  const QString path = bundledPath(symbol);
  // The check matters because a QIcon made from a path is not null even when the file does not
  // exist. Without it, a missing drawing would pass for a real icon.
  const QIcon bundled = QFile::exists(path) ? QIcon(path) : QIcon();
  const QString desktop = freedesktopName(symbol);
  // The bundled icon is what fromTheme returns when the theme lacks the name. A symbol with
  // neither source gives a null icon.
  return desktop.isEmpty() ? bundled : QIcon::fromTheme(desktop, bundled);
}

QPixmap tintedSymbol(const QString &symbol, int size, const QColor &colour, qreal pixelRatio) {
  QSvgRenderer renderer(bundledPath(symbol));
  if (!renderer.isValid() || size <= 0) return {};
  // The drawing is made in device pixels: size 14 at ratio 1.5 gives a 21 pixel square. The lower
  // bound avoids an empty pixmap at very small ratios.
  const int device = qMax(1, qRound(size * pixelRatio));
  QPixmap pixmap(device, device);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, device, device));
  // SourceIn keeps the alpha already drawn and takes the colour from the fill, so the shape and
  // its soft edges survive. This relies on the transparent fill above; on an opaque pixmap the
  // whole square would be coloured.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(pixmap.rect(), colour);
  painter.end();
  // Set after painting, since a painter opened on a pixmap with a ratio would scale the device
  // coordinates used above a second time.
  pixmap.setDevicePixelRatio(pixelRatio);
  return pixmap;
}

}  // namespace oc::window
