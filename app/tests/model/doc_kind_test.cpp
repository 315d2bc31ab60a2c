// Document kinds: by extension, and equality of comparison kinds.
#include "model/doc_kind.h"

#include <QTest>

#include "test_support.h"

using oc::model::DocKind;

// Checks which kind a path gets and when two kinds are equal. The path rows compare only the case,
// while the equality rows compare whole values, including the paths a comparison holds. Both types
// are declared as metatypes so that they can be columns of test data.
Q_DECLARE_METATYPE(DocKind::Case)
Q_DECLARE_METATYPE(DocKind)

class DocKindTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void forPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<DocKind::Case>("expected");
    QTest::newRow("upper-case PDF") << "/docs/Report.PDF" << DocKind::Case::pdf;
    QTest::newRow("mixed-case JPeG") << "/docs/photo.JPeG" << DocKind::Case::image;
    QTest::newRow("icon") << "/docs/i.ico" << DocKind::Case::image;
    QTest::newRow("HEIC, shown as a placeholder") << "/docs/IMG_1.HEIC" << DocKind::Case::image;
    QTest::newRow("no extension") << "/docs/notes" << DocKind::Case::text;
    // The last extension is "gz", which is neither a PDF nor an image, so the kind falls back to
    // text.
    QTest::newRow("only the last extension counts")
        << "/docs/archive.tar.gz" << DocKind::Case::text;
    QTest::newRow("SVG is text") << "/docs/v.svg" << DocKind::Case::text;
    QTest::newRow("a hidden name has no extension") << "/docs/.png" << DocKind::Case::text;
    // Only the last component of the path is examined; the ".png" belongs to a folder.
    QTest::newRow("image folder name") << "/docs/shots.png/readme" << DocKind::Case::text;
  }

  void forPath() {
    QFETCH(QString, path);
    QFETCH(DocKind::Case, expected);
    QCOMPARE(DocKind::forPath(path).kind(), expected);
  }

  // Pins the number of extensions, so adding or removing one means changing this count too.
  void imageExtensions() { QCOMPARE(DocKind::imageExtensions().size(), 11); }

  void equality_data() {
    QTest::addColumn<DocKind>("a");
    QTest::addColumn<DocKind>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same comparison")
        << DocKind::compareFiles("/a", "/b") << DocKind::compareFiles("/a", "/b") << true;
    // The two sides are ordered: left and right are compared separately, not as a set.
    QTest::newRow("sides swapped")
        << DocKind::compareFiles("/a", "/b") << DocKind::compareFiles("/b", "/a") << false;
    QTest::newRow("files against folders")
        << DocKind::compareFiles("/a", "/b") << DocKind::compareFolders("/a", "/b") << false;
    // On Linux these are two different files.
    QTest::newRow("café NFC against NFD") << DocKind::compareFiles("/caf\u00e9", "/b")
                                          << DocKind::compareFiles("/cafe\u0301", "/b") << false;
    QTest::newRow("text") << DocKind::text() << DocKind::text() << true;
    QTest::newRow("pdf against image") << DocKind::pdf() << DocKind::image() << false;
  }

  void equality() {
    QFETCH(DocKind, a);
    QFETCH(DocKind, b);
    QFETCH(bool, equal);
    // Compared both ways round, so an operator that looks at only one operand's data is noticed.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
  }
};

QTEST_GUILESS_MAIN(DocKindTest)
#include "doc_kind_test.moc"
