// The preference store: defaults, values of the wrong type, change signals
// and values that must survive the trip through the INI file.
#include "model/prefs.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "model/app_names.h"
#include "test_support.h"

using oc::model::Prefs;

namespace {

// Runs the preference store on throwaway INI files and on the shared instance, and compares what
// it answers. The files are written by hand with writeIni or made by the setters; round-trip tests
// parse a copy, so a value has to reach the disk to pass. The read helper turns the typed readers
// into one variant, so a table of keys can drive one test. The shared instance keeps its state
// between tests and defaults() expects it empty, so tests that write to it remove the key again.
QString freshFile() { return oc::test::uniquePath(u".conf"); }

// Qt's INI format keeps keys without a group under [General], so a body of oc.fontSize=big gives a
// file that sets that one key. The file object closes on return, which flushes the text before a
// store opens the path.
QString writeIni(const QByteArray &body) {
  const QString path = freshFile();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write("[General]\n" + body + "\n") < 0)
    qFatal("cannot write");
  return path;
}

// Every key's reader, its answer as a variant.
QVariant read(const Prefs &p, const QString &key) {
  if (key == Prefs::uiLanguage || key == Prefs::theme) return p.text(key);
  if (key == Prefs::fontSize || key == Prefs::readerScale) return p.real(key);
  if (key == Prefs::wordWrap || key == Prefs::csvHeader) return p.flag(key);
  if (key == Prefs::findHistory) return p.list(key);
  // Missing bytes become an invalid variant, while a stored empty array becomes a valid variant
  // holding no bytes, so the two stay apart.
  if (key == Prefs::rootBookmark) return p.bytes(key) ? QVariant(*p.bytes(key)) : QVariant();
  qFatal("unknown key");
}

// What a second run of the program reads: the file as written, parsed afresh.
QString reread(const QString &path) {
  // Qt's settings objects on the same path share their contents within one process. A new path
  // makes the second store parse the file and not see the first store's memory.
  const QString copy = freshFile();
  // QFile::copy fails when the source is missing or the target exists, so the setters must have
  // created the file and freshFile must name an unused path.
  if (!QFile::copy(path, copy)) qFatal("cannot copy");
  return copy;
}

}  // namespace

using Write = std::function<void(Prefs &)>;
Q_DECLARE_METATYPE(Write)

class PrefsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Qt Test calls the slot with the _data suffix first and then runs the test of the same name
  // once for each row.
  void defaults_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("uiLanguage") << Prefs::uiLanguage << QVariant(QStringLiteral("system"));
    QTest::newRow("theme") << Prefs::theme << QVariant(QStringLiteral("system"));
    QTest::newRow("fontSize") << Prefs::fontSize << QVariant(13.0);
    QTest::newRow("wordWrap") << Prefs::wordWrap << QVariant(false);
    QTest::newRow("csvHeader") << Prefs::csvHeader << QVariant(true);
    QTest::newRow("readerScale") << Prefs::readerScale << QVariant(1.0);
    QTest::newRow("findHistory") << Prefs::findHistory << QVariant(QStringList());
    QTest::newRow("rootBookmark") << Prefs::rootBookmark << QVariant();
  }

  void defaults() {
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    QCOMPARE(read(Prefs(freshFile()), key), expected);
    QCOMPARE(read(Prefs::instance(), key), expected);
  }

  // A hand-edited file: a value that is not of its key's type reads as the
  // key's default.
  void wrongType_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("size as a word") << Prefs::fontSize << QByteArray("oc.fontSize=big");
    QTest::newRow("size with a unit") << Prefs::fontSize << QByteArray("oc.fontSize=13pt");
    // Qt's number conversion accepts inf and nan, so a successful parse is not enough to take the
    // value as a size.
    QTest::newRow("size infinite") << Prefs::fontSize << QByteArray("oc.fontSize=inf");
    QTest::newRow("size not a number") << Prefs::fontSize << QByteArray("oc.fontSize=nan");
    QTest::newRow("scale as a flag") << Prefs::readerScale << QByteArray("oc.readerScale=true");
    QTest::newRow("scale as a list") << Prefs::readerScale << QByteArray("oc.readerScale=1, 2");
    // Qt would convert the text 1 to true; the default is false, so such a conversion would show.
    QTest::newRow("flag as a number") << Prefs::wordWrap << QByteArray("oc.wordWrap=1");
    QTest::newRow("flag as a word") << Prefs::csvHeader << QByteArray("oc.csvHeader=no");
    QTest::newRow("flag as bytes")
        << Prefs::csvHeader << QByteArray("oc.csvHeader=@ByteArray(false)");
    QTest::newRow("text as a list") << Prefs::theme << QByteArray("oc.theme=dark, light");
    QTest::newRow("text as bytes")
        << Prefs::uiLanguage << QByteArray("oc.uiLanguage=@ByteArray(vi)");
    QTest::newRow("list as bytes")
        << Prefs::findHistory << QByteArray("oc.findHistory=@ByteArray(x)");
    QTest::newRow("bookmark as text")
        << Prefs::rootBookmark << QByteArray("oc.rootBookmark=/home/a");
  }

  void wrongType() {
    QFETCH(QString, key);
    QFETCH(QByteArray, line);
    // Compares with an untouched store and not with a literal, so the defaults stay written down
    // in one place, defaults_data.
    QCOMPARE(read(Prefs(writeIni(line)), key), read(Prefs(freshFile()), key));
  }

  void handWritten_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("expected");
    // The expected values differ from the defaults, 15.5 against 13 for instance, so a reader that
    // rejects the text and falls back fails.
    QTest::newRow("size") << Prefs::fontSize << QByteArray("oc.fontSize=15.5") << QVariant(15.5);
    QTest::newRow("flag") << Prefs::wordWrap << QByteArray("oc.wordWrap=true") << QVariant(true);
    QTest::newRow("flag off") << Prefs::csvHeader << QByteArray("oc.csvHeader=false")
                              << QVariant(false);
    QTest::newRow("text") << Prefs::uiLanguage << QByteArray("oc.uiLanguage=vi")
                          << QVariant(QStringLiteral("vi"));
    // A list of one item looks just like plain text in the file, so the list reader has to accept
    // a single text.
    QTest::newRow("one-item list") << Prefs::findHistory << QByteArray("oc.findHistory=todo")
                                   << QVariant(QStringList{QStringLiteral("todo")});
  }

  void handWritten() {
    QFETCH(QString, key);
    QFETCH(QByteArray, line);
    QFETCH(QVariant, expected);
    QCOMPARE(read(Prefs(writeIni(line)), key), expected);
  }

  void oneSignalPerWrite_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<Write>("write");
    QTest::newRow("text") << Prefs::theme
                          << Write([](Prefs &p) { p.setText(Prefs::theme, "dark"); });
    QTest::newRow("real") << Prefs::fontSize
                          << Write([](Prefs &p) { p.setReal(Prefs::fontSize, 14); });
    QTest::newRow("flag") << Prefs::wordWrap
                          << Write([](Prefs &p) { p.setFlag(Prefs::wordWrap, true); });
    QTest::newRow("list") << Prefs::findHistory << Write([](Prefs &p) {
      p.setList(Prefs::findHistory, {"a", "b"});
    });
    QTest::newRow("bytes") << Prefs::rootBookmark
                           << Write([](Prefs &p) { p.setBytes(Prefs::rootBookmark, "/a"); });
    // Nothing is stored under the key at this point, and the removal must still be signalled.
    QTest::newRow("remove") << Prefs::theme << Write([](Prefs &p) { p.remove(Prefs::theme); });
  }

  void oneSignalPerWrite() {
    QFETCH(QString, key);
    QFETCH(Write, write);
    QSignalSpy spy(&Prefs::instance(), &Prefs::changed);
    write(Prefs::instance());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), key);
    // Writing the same value again is a write again.
    write(Prefs::instance());
    QCOMPARE(spy.size(), 2);
    Prefs::instance().remove(key);
  }

  void listRoundTrip_data() {
    QTest::addColumn<QStringList>("list");
    QTest::newRow("empty") << QStringList();
    QTest::newRow("one item") << QStringList{"needle"};
    QTest::newRow("one empty item") << QStringList{""};
    QTest::newRow("commas") << QStringList{"a,b", "c, d", ","};
    QTest::newRow("one item with a comma") << QStringList{"x, y"};
    // A leading @ introduces typed values in Qt's INI format, so text that starts with it has to
    // be escaped on the way out.
    QTest::newRow("leading @") << QStringList{"@Invalid()", "@ByteArray(x)", "@"};
    QTest::newRow("line break") << QStringList{"two\nlines", "cr\r\n"};
    QTest::newRow("quotes and backslashes") << QStringList{"\"q\"", "a\\b", ";"};
    QTest::newRow("Vietnamese") << QStringList{"tìm kiếm", "Thư mục"};
  }

  void listRoundTrip() {
    QFETCH(QStringList, list);
    const QString path = freshFile();
    Prefs(path).setList(Prefs::findHistory, list);
    QCOMPARE(Prefs(reread(path)).list(Prefs::findHistory), list);
  }

  void bytesRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("folder path") << QString("/home/an/dự án").toUtf8();
    // The explicit length of 6 keeps the bytes after the NUL, which would otherwise end the
    // literal.
    QTest::newRow("any byte") << QByteArray("a\0b\n\xff\"", 6);
    // Stored but empty has to come back as an empty array and not as nullopt.
    QTest::newRow("empty") << QByteArray("");
  }

  void bytesRoundTrip() {
    QFETCH(QByteArray, bytes);
    const QString path = freshFile();
    Prefs(path).setBytes(Prefs::rootBookmark, bytes);
    QCOMPARE(Prefs(reread(path)).bytes(Prefs::rootBookmark), std::optional<QByteArray>(bytes));
  }

  void realAndFlagRoundTrip() {
    const QString path = freshFile();
    {
      Prefs p(path);
      p.setReal(Prefs::fontSize, 17.25);
      p.setFlag(Prefs::csvHeader, false);
      // Text with a comma has to come back as text, although an unquoted comma in the file means a
      // list.
      p.setText(Prefs::theme, "a, b");
    }
    Prefs again(reread(path));
    QCOMPARE(again.real(Prefs::fontSize), 17.25);
    QCOMPARE(again.flag(Prefs::csvHeader), false);
    QCOMPARE(again.text(Prefs::theme), QStringLiteral("a, b"));
  }

  void removeGoesBackToTheDefault() {
    const QString path = freshFile();
    Prefs p(path);
    p.setReal(Prefs::readerScale, 1.5);
    p.setBytes(Prefs::rootBookmark, "/srv");
    p.remove(Prefs::readerScale);
    p.remove(Prefs::rootBookmark);
    QCOMPARE(p.real(Prefs::readerScale), 1.0);
    QCOMPARE(p.bytes(Prefs::rootBookmark), std::nullopt);
    // The first store is still open here, so its removals must already be on disk for the copy to
    // show them.
    Prefs again(reread(path));
    QCOMPARE(again.real(Prefs::readerScale), 1.0);
    QCOMPARE(again.bytes(Prefs::rootBookmark), std::nullopt);
  }

  // The application's files are found under its organisation and name, in
  // the test's own home (the config and data folders of test mode).
  void applicationFilesLiveUnderItsNames() {
    Prefs::instance().setText(Prefs::theme, "forest");
    const QString settings = oc::test::homeFolder() + "/.qttest/config/Brovane/OlmarisCode.conf";
    QVERIFY2(QFile::exists(settings), qPrintable(settings));
    Prefs::instance().remove(Prefs::theme);
    QCOMPARE(oc::model::sessionFilePath(),
             oc::test::homeFolder() + "/.qttest/share/Brovane/OlmarisCode/session.json");
  }
};

QTEST_GUILESS_MAIN(PrefsTest)
#include "prefs_test.moc"
