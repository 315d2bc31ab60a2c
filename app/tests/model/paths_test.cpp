// Path rules on POSIX paths held as text.
#include "model/paths.h"

#include <QTest>

#include "test_support.h"

using namespace oc::model;

// Table tests for four path functions that work on text alone, so the paths in the rows need not
// exist on disk. The test methods have the same names as the functions they test, and inside the
// class the method hides the function. The calls therefore need the full oc::model:: prefix
// despite the using directive.
class PathsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void lastComponent_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/x/dir/a.txt"
                          << "a.txt";
    QTest::newRow("trailing slash ignored") << "/x/dir/"
                                            << "dir";
    QTest::newRow("several trailing slashes") << "/x/dir//"
                                              << "dir";
    // Dropping trailing slashes must stop at the root, or "/" would end up empty.
    QTest::newRow("root") << "/"
                          << "/";
    QTest::newRow("relative name") << "notes"
                                   << "notes";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("hidden file") << "/home/a/.profile"
                                 << ".profile";
  }

  void lastComponent() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(oc::model::lastComponent(path), expected);
  }

  void appendComponent_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/a"
                           << "b.txt"
                           << "/a/b.txt";
    QTest::newRow("folder with trailing slash") << "/a/"
                                                << "b"
                                                << "/a/b";
    // A leading slash in the name doesn't restart the path at the root, as it would under the
    // usual resolving of absolute paths.
    QTest::newRow("absolute name stays inside") << "/a"
                                                << "/etc/x"
                                                << "/a/etc/x";
    QTest::newRow("root") << "/"
                          << "b"
                          << "/b";
    // No separator is added after an empty folder; "/b" would turn a relative name into an
    // absolute one.
    QTest::newRow("empty folder") << ""
                                  << "b"
                                  << "b";
    // Appending nothing still drops the folder's trailing slash.
    QTest::newRow("empty name") << "/a/"
                                << ""
                                << "/a";
    QTest::newRow("name with trailing slash") << "/a"
                                              << "b/"
                                              << "/a/b";
    // The parts are joined without resolving "..", so the result can name a place outside the
    // folder.
    QTest::newRow("dots kept as they are") << "/a"
                                           << ".."
                                           << "/a/..";
  }

  void appendComponent() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(oc::model::appendComponent(path, name), expected);
  }

  void deleteLastComponent_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/a/b/c.txt"
                          << "/a/b";
    // The trailing slash is ignored first, so "b" is what goes. Cutting at the last slash would
    // only give "/a/b".
    QTest::newRow("trailing slash") << "/a/b/"
                                    << "/a";
    QTest::newRow("top level") << "/a"
                               << "/";
    // The root is its own parent, so a loop that climbs upwards must stop on an unchanged path and
    // not wait for an empty one.
    QTest::newRow("root") << "/"
                          << "/";
    // A bare relative name has no folder part, and the result is empty, not "." or "/".
    QTest::newRow("relative name") << "c.txt"
                                   << "";
    QTest::newRow("relative path") << "a/b"
                                   << "a";
    // Both slashes go with the component, leaving no trailing slash on "/a".
    QTest::newRow("doubled separator") << "/a//b"
                                       << "/a";
  }

  void deleteLastComponent() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(oc::model::deleteLastComponent(path), expected);
  }

  // The extension is what follows the last dot of the last component, without the dot and with its
  // case kept: "Report.PDF" gives "PDF", not "pdf".
  void extension_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/a/Report.PDF"
                           << "PDF";
    QTest::newRow("double extension") << "/a/archive.tar.gz"
                                      << "gz";
    QTest::newRow("none") << "/a/notes"
                          << "";
    // A leading dot marks a hidden name and starts no extension; a second dot, as in the next row,
    // does.
    QTest::newRow("hidden name") << "/a/.profile"
                                 << "";
    QTest::newRow("hidden name with extension") << "/a/.eslintrc.json"
                                                << "json";
    QTest::newRow("only dots") << "/a/.."
                               << "";
    QTest::newRow("ends with a dot") << "/a/name."
                                     << "";
    // The last dot of the whole path is in the folder's name; searching past the last slash would
    // give "d/notes".
    QTest::newRow("dot in a folder name") << "/a.d/notes"
                                          << "";
    // The trailing slash is ignored here too, so a folder's name is treated like a file's.
    QTest::newRow("folder with trailing slash") << "/a/pkg.d/"
                                                << "d";
  }

  void extension() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(oc::model::extension(path), expected);
  }
};

QTEST_GUILESS_MAIN(PathsTest)
#include "paths_test.moc"
