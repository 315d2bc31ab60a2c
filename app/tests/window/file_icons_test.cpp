// The symbol for a file name, and the icon drawn for each symbol.
#include <QTest>

#include "test_support.h"
#include "window/file_icons.h"

using oc::window::iconName;

// Two tables drive this class: one maps file names and tab titles to symbols, the other checks
// that symbols can be drawn. The second list is kept by hand and covers every symbol the first one
// expects, so a new symbol has to be added there to have its drawing checked.
class FileIconsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void symbolFollowsTheLastExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("upper-case markdown") << "README.MD" << "doc.richtext";
    QTest::newRow("mixed-case markdown") << "Notes.Markdown" << "doc.richtext";
    QTest::newRow("only the last extension") << "archive.tar.gz" << "doc.text";
    QTest::newRow("ends in its period") << "report." << "doc.text";
    // The last period here sits in a folder name. Searching the whole path for it would yield
    // "old/Makefile" as the extension.
    QTest::newRow("period in a folder") << "/data/site.old/Makefile" << "doc.text";
    QTest::newRow("file compare title") << QString::fromUtf8("a.txt \u2194 b.md") << "doc.richtext";
    QTest::newRow("folder compare title") << QString::fromUtf8("src \u2194 old") << "doc.text";
    QTest::newRow("untitled tab") << "Untitled 2" << "doc.text";
    QTest::newRow("svg is a picture") << "logo.svg" << "photo";
    QTest::newRow("pdf") << "paper.PDF" << "doc.text.image";
    QTest::newRow("tsv") << "t.tsv" << "tablecells";
    QTest::newRow("json upper") << "data.JSON" << "curlybraces";
    QTest::newRow("htm") << "index.htm" << "globe";
    QTest::newRow("listed source") << "main.rs" << "chevron.left.forwardslash.chevron.right";
    QTest::newRow("header") << "x.h" << "chevron.left.forwardslash.chevron.right";
    // Near names that are not in the table.
    QTest::newRow("hpp") << "header.hpp" << "doc.text";
    QTest::newRow("cc") << "main.cc" << "doc.text";
    QTest::newRow("css") << "style.css" << "doc.text";
    QTest::newRow("dot file") << ".gitignore" << "doc.text";
    // A leading period starts a hidden file's name, not an extension. Reading ".py" as an empty
    // name plus "py" would give the symbol of a listed extension.
    QTest::newRow("dot file of a listed name") << ".py" << "doc.text";
    // A capital I lower-cases to "i" in every locale (not to a dotless one).
    QTest::newRow("locale-free lower case") << "Info.PLIST" << "curlybraces";
  }
  void symbolFollowsTheLastExtension() {
    QFETCH(QString, name);
    QFETCH(QString, symbol);
    QCOMPARE(iconName(name), symbol);
  }

  void everySymbolHasADrawing_data() {
    QTest::addColumn<QString>("symbol");
    // Besides the symbols for file names, this covers others such as "plus" and "folder". Each
    // name also serves as the row name, so a failure says which drawing is missing.
    for (const char *symbol :
         {"doc.text", "doc.richtext", "doc.text.image", "tablecells", "curlybraces", "globe",
          "photo", "chevron.left.forwardslash.chevron.right", "plus", "xmark", "circle.fill",
          "folder", "folder.fill", "doc", "eye", "book", "pencil", "magnifyingglass",
          "ellipsis.circle"})
      QTest::newRow(symbol) << QString::fromLatin1(symbol);
  }
  void everySymbolHasADrawing() {
    QFETCH(QString, symbol);
    // Offscreen there is no desktop theme: what shows is the bundled SVG.
    QVERIFY(!oc::window::symbolIcon(symbol).pixmap(16, 16).isNull());
    // ARGB32 stores colour not multiplied by alpha, so a half-transparent edge pixel still reads
    // as the full tint and not as a darker red.
    const QImage tinted =
        oc::window::tintedSymbol(symbol, 44, QColor(Qt::red)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Both loops stop at the first visible pixel. A fully transparent image, or a null one with
    // height 0, never sets the flag and fails the check after the loops.
    bool drawn = false;
    for (int y = 0; y < tinted.height() && !drawn; ++y)
      for (int x = 0; x < tinted.width() && !drawn; ++x) {
        const QColor pixel = tinted.pixelColor(x, y);
        if (pixel.alpha() > 0) {
          // Red 255 with green 0 rules out an untinted drawing: black would fail on red, white
          // would fail on green.
          QCOMPARE(pixel.red(), 255);
          QCOMPARE(pixel.green(), 0);
          drawn = true;
        }
      }
    QVERIFY(drawn);
  }
};

QTEST_MAIN(FileIconsTest)
#include "file_icons_test.moc"
