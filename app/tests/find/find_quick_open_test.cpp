// Go to File over a real workspace: the listing arrives after the first
// display, at most 200 rows, the fuzzy filter over every entry, the rows'
// name and folder parts, the open documents as the list without a folder,
// and a pick that opens first and closes the dialog whatever the opening gave.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "find/quick_open.h"
#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "test_files.h"
#include "platform_notes.h"
#include "test_support.h"

using oc::find::PickerList;
using oc::find::QuickOpen;
using oc::model::Workspace;

namespace {

// The dialog owns content and deletes itself on closing, so content may be used only until the
// event loop runs after a close. finished stays readable after that.
struct Sheet {
  QPointer<QDialog> host = new QDialog;
  QuickOpen *content = nullptr;
  std::unique_ptr<QSignalSpy> finished;

  // Pass false when a test needs just the built widgets; the listing belongs to the first display,
  // so waitLoaded() is meant for sheets that are shown.
  explicit Sheet(Workspace &ws, bool show = true) {
    host->setAttribute(Qt::WA_DeleteOnClose);
    content = static_cast<QuickOpen *>(oc::find::makeQuickOpen(ws, *host));
    auto *layout = new QVBoxLayout(host);
    layout->addWidget(content);
    finished = std::make_unique<QSignalSpy>(host.data(), &QDialog::finished);
    if (show) host->show();
  }
  ~Sheet() { delete host.data(); }

  // Runs the event loop until the listing has arrived and gives false after 5 seconds, so callers
  // wrap it in QVERIFY.
  bool waitLoaded() { return QTest::qWaitFor([&] { return content->loaded(); }, 5000); }
  QLineEdit *field() const { return content->picker().field(); }
  bool open() const { return host && host->isVisible(); }
};

// Covers from up to but not including to: (0, 250) gives f000.txt to f249.txt. Padding to three
// digits makes byte order equal to number order, which the expected rows depend on.
QStringList numberedFiles(int from, int to) {
  QStringList out;
  for (int i = from; i < to; ++i)
    out.append("f" + oc::model::decimalText(i).rightJustified(3, u'0') + ".txt");
  return out;
}

}  // namespace

// All tests share one temporary directory, so each takes a folder name of its own; files left by
// one test would otherwise turn up in the listing of another.
class QuickOpenTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;

  // File names may contain folders, as in "src/alpha.txt". With an empty list nothing is written
  // and just the path comes back, which is enough for tests that supply the listing through
  // setFileListCache().
  QString folderOf(const QString &name, const QStringList &files) {
    const QString folder = dir_.filePath(name);
    for (const QString &file : files) oc::test::write(folder + "/" + file, "x\n");
    return folder;
  }

 private slots:
  void initTestCase() { oc::test::ignorePlatformNotes(); }

  void listsAfterTheFirstDisplay() {
    Workspace ws;
    ws.openFolder(folderOf("few", {"a.txt"}));
    Sheet sheet(ws);
    // No turn of the event loop has passed since show(), so the listing cannot have arrived yet.
    QVERIFY(sheet.content->results().isEmpty());
    QVERIFY(sheet.waitLoaded());
    QCOMPARE(sheet.content->results(), QStringList{"a.txt"});
  }

  void filter_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");  // all of them, or the first ones
    QTest::addColumn<bool>("exactly");
    // The folder holds 250 files, so the limit cuts the list after f199.txt.
    QTest::newRow("empty query: the first 200 in byte order")
        << "" << numberedFiles(0, 200) << true;
    QTest::newRow("blanks: as the empty query") << "   " << numberedFiles(0, 200) << true;
    // The filter has to run over all 250 entries before the cut to 200; the other way round
    // f249.txt would be lost.
    QTest::newRow("a file past the first 200 is found") << "249" << QStringList{"f249.txt"}
                                                        << false;
    QTest::newRow("no match: no rows") << "zzz" << QStringList() << true;
  }

  void filter() {
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(bool, exactly);
    Workspace ws;
    ws.openFolder(folderOf("many", numberedFiles(0, 250)));
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    QTest::keyClicks(sheet.field(), query);
    const QStringList seen = sheet.content->results();
    QVERIFY(seen.size() <= QuickOpen::kRowLimit);
    // Rows marked as not exact compare just the first results. std::min keeps first() within range
    // when too few came back, so the test fails on the comparison and not on an assertion.
    if (exactly)
      QCOMPARE(seen, rows);
    else
      QCOMPARE(seen.first(std::min(seen.size(), rows.size())), rows);
    // The list shows exactly these rows.
    QCOMPARE(sheet.content->picker().list()->model()->rowCount(), int(seen.size()));
  }

  void keysBeforeTheListingStillFilter() {
    Workspace ws;
    ws.openFolder(folderOf("early", numberedFiles(0, 250)));
    Sheet sheet(ws);
    // Typed in the same turn as the show, before the listing is asked for.
    QTest::keyClicks(sheet.field(), "249");
    // The query was typed before there was anything to filter, so it must be applied when the
    // listing arrives; otherwise the first row would be f000.txt.
    QVERIFY(sheet.waitLoaded());
    QCOMPARE(sheet.content->results().value(0), QStringLiteral("f249.txt"));
  }

  void rows_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::newRow("a file at the top: no folder part") << "README.md" << "README.md" << "";
    QTest::newRow("a nested file") << "src/ui/main.c" << "main.c" << "src/ui";
    QTest::newRow("a full path without a folder") << "/home/u/notes.txt" << "notes.txt"
                                                  << "/home/u";
    // The cut is at the last slash, but for a file directly under the root the folder part is "/"
    // and not empty.
    QTest::newRow("a file at the top of the disk") << "/x.txt" << "x.txt" << "/";
  }

  void rows() {
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    Workspace ws;
    ws.openFolder(folderOf("rows", {}));
    // Supplies the listing directly, so the entry need not exist on disk.
    ws.setFileListCache(QStringList{entry});
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    QAbstractItemModel *model = sheet.content->picker().list()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), title);
    QCOMPARE(model->index(0, 0).data(PickerList::kDetailRole).toString(), detail);
  }

  void fullPathsInsideTheFolderBecomeRelative() {
    Workspace ws;
    const QString folder = folderOf("root", {});
    ws.openFolder(folder);
    // A sibling folder whose name merely begins with the folder's is not inside it.
    ws.setFileListCache(QStringList{folder + "/a.txt", folder + "x/b.txt", "c/d.txt"});
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    // The folder is cut off together with its slash. For ".../root" the entry ".../root/a.txt"
    // becomes "a.txt", ".../rootx/b.txt" stays whole, and "c/d.txt" was relative already.
    QCOMPARE(sheet.content->results(), (QStringList{"a.txt", folder + "x/b.txt", "c/d.txt"}));
  }

  void pickOpensTheFileThenCloses() {
    Workspace ws;
    const QString folder = folderOf("pick", {"src/alpha.txt", "beta.txt"});
    ws.openFolder(folder);
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    QTest::keyClicks(sheet.field(), "alpha");
    QTest::keyClick(sheet.field(), Qt::Key_Return);
    // Unlike a palette command, the file is opened during the key press itself, so no turn of the
    // loop is needed before these checks.
    QVERIFY(ws.active());
    QCOMPARE(ws.active()->path(), std::optional<QString>(folder + "/src/alpha.txt"));
    QCOMPARE(sheet.finished->size(), 1);
    QVERIFY(!sheet.open());
  }

  void deletedFileAlertsAndStillCloses() {
    Workspace ws;
    const QString folder = folderOf("gone", {"keep.txt", "gone.txt"});
    ws.openFolder(folder);
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    // Removed after the listing was loaded, so its row is still there to be picked.
    QVERIFY(QFile::remove(folder + "/gone.txt"));
    QTest::keyClicks(sheet.field(), "gone");
    QTest::keyClick(sheet.field(), Qt::Key_Return);
    QVERIFY(ws.errorMessage().has_value());
    QVERIFY(ws.tabs().isEmpty());
    QCOMPARE(sheet.finished->size(), 1);
  }

  void withoutAFolderTheOpenDocuments() {
    Workspace ws;
    const QString folder = folderOf("docs", {"one.txt", "two.txt"});
    ws.open(folder + "/two.txt");
    ws.newTab();
    ws.open(folder + "/one.txt");
    ws.compareFiles(folder + "/one.txt", folder + "/two.txt");
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    // Tab order; the untitled and compare tabs have no path.
    QCOMPARE(sheet.content->results(),
             (QStringList{folder + "/two.txt", folder + "/one.txt"}));
    // The first row is two.txt, which is already open. Its tab is activated and the count stays at
    // 4: two.txt, untitled, one.txt and the compare tab.
    QTest::keyClick(sheet.field(), Qt::Key_Return);
    QCOMPARE(ws.active(), ws.tabs().first());
    QCOMPARE(ws.tabs().size(), 4);
    QVERIFY(!sheet.open());
  }

  void nothingToListKeepsTheSheet() {
    Workspace ws;
    // An untitled tab has no path, so the list stays empty. Return then has nothing to pick and
    // must leave the dialog open, while Escape still closes it.
    ws.newTab();
    Sheet sheet(ws);
    QVERIFY(sheet.waitLoaded());
    QVERIFY(sheet.content->results().isEmpty());
    QTest::keyClick(sheet.field(), Qt::Key_Return);
    QVERIFY(sheet.open());
    QCOMPARE(sheet.finished->size(), 0);
    QTest::keyClick(sheet.field(), Qt::Key_Escape);
    QVERIFY(!sheet.open());
  }

  void placeholderIsGoToFile() {
    // This class has no init() that resets the language, so the test sets the one its expected
    // text needs, before the sheet is built.
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, "en");
    Workspace ws;
    Sheet sheet(ws, false);
    QCOMPARE(sheet.field()->placeholderText(), QStringLiteral("Go to File…"));
  }
};

QTEST_MAIN(QuickOpenTest)
#include "find_quick_open_test.moc"
