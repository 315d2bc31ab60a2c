// Find All and Replace in Files over a real folder with the real core: the
// summary, rows streamed in their final order, the newest search winning,
// the saves before a replace and the tabs read again after it.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "find/find_controller.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "test_files.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "test_workspace.h"

using oc::find::FindController;
using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::model::Workspace;
using oc::test::workspaceConfig;

namespace {

// Runs folder searches and replaces on files written to scratch folders, then compares the files,
// the result rows, the report and the open tabs. searchFolder() and replaceInFolder() start a task
// and return, so a test reads the outcome after waitIdle(), while refusals show up at once or as
// files left untouched. Rows arrive in the results model during the search, and the report in the
// find state holds the same files at its end. The helper here reads the rows' relative paths in
// model order, so that order can be compared too.
std::vector<std::string> paths(const oc::find::ResultsModel &m) {
  std::vector<std::string> out;
  for (int i = 0; i < m.fileCount(); ++i) out.push_back(m.file(i).relative_path);
  return out;
}

}  // namespace

class FindFolderTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::ScratchDir scratch_;
  // The macro runs the event loop while it polls, so work queued for this thread can still arrive.
  // A plain sleep would block it.
  static void waitIdle(Workspace &ws) {
    QTRY_VERIFY_WITH_TIMEOUT(!ws.find()->searching(), 20000);
  }

 private slots:
  // One of the three files has no match and "c/d.txt" has two, so the summary counts 3 matches but
  // 2 of 3 files.
  void summaryAndRows() {
    const QString f = scratch_.folder();
    oc::test::write(f + "/a.txt", "nothing\n");
    oc::test::write(f + "/b.txt", "line one\nthe needle here\n");
    oc::test::write(f + "/c/d.txt", "needle needle\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    auto &find = *ws.find();
    find.setTab(oc::model::FindTab::inFolder);
    find.setQuery(QStringLiteral("needle"));
    FindController &c = FindController::of(ws);
    c.searchFolder();
    QVERIFY(find.searching());
    QCOMPARE(find.status(), QStringLiteral("Searching…"));
    // Refused while the search runs.
    find.setReplacement(QStringLiteral("pin"));
    c.replaceInFolder();
    waitIdle(ws);
    QCOMPARE(oc::test::read(f + "/b.txt"), QByteArray("line one\nthe needle here\n"));
    // The elapsed time differs from run to run, so it is matched as digits while the rest of the
    // line is fixed.
    QVERIFY2(QRegularExpression(QStringLiteral("^3 matches · 2/3 in files · \\d+ ms$"))
                 .match(find.status())
                 .hasMatch(),
             qPrintable(find.status()));
    QVERIFY(find.folderReport());
    QCOMPARE(paths(c.results()), (std::vector<std::string>{"b.txt", "c/d.txt"}));
    QCOMPARE(find.folderReport()->files.size(), size_t(2));
    // The rows were streamed and the report was set at the end; both must describe the same first
    // file.
    QCOMPARE(c.results().file(0), find.folderReport()->files[0]);
    QCOMPARE(find.history(), QStringList{"needle"});
    QVERIFY(!ws.errorMessage());
  }

  // Inserted one by one at their place, the rows stand in the core's byte
  // order all along, never reset; UTF-16 order would put 😀 before Ａ.
  void streamedOrderIsTheFinalOrder() {
    const QString f = scratch_.folder();
    const QStringList names{QStringLiteral("😀.txt"), QStringLiteral("Ａ.txt"),
                            QStringLiteral("é.txt"), QStringLiteral("z.txt"),
                            QStringLiteral("e/😀.txt"), QStringLiteral("e/z.txt")};
    for (const QString &name : names) oc::test::write(f + "/" + name, "a needle\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    ws.find()->setQuery(QStringLiteral("needle"));
    FindController &c = FindController::of(ws);
    // Watches from before the search starts, so a reset at its beginning would be counted as well.
    QSignalSpy resets(&c.results(), &QAbstractItemModel::modelReset);
    bool ordered = true;
    // The result is gathered in a flag, because a QVERIFY inside the lambda would return from the
    // lambda alone and let the test go on. Once false, the flag stays false. std::string compares
    // bytes as unsigned, which is the order wanted here.
    connect(&c.results(), &QAbstractItemModel::rowsInserted, this, [&] {
      const auto now = paths(c.results());
      ordered = ordered && std::is_sorted(now.begin(), now.end());
    });
    c.searchFolder();
    waitIdle(ws);
    QVERIFY(ordered);
    QCOMPARE(resets.count(), 0);
    // The first UTF-8 bytes decide: e is 65, z is 7A, é is C3, Ａ is EF and 😀 is F0, in hex. Within
    // "e/" the z comes before the emoji for the same reason.
    const std::vector<std::string> expected{"e/z.txt", "e/😀.txt", "z.txt", "é.txt", "Ａ.txt",
                                            "😀.txt"};
    QCOMPARE(paths(c.results()), expected);
    std::vector<std::string> reported;
    for (const auto &file : ws.find()->folderReport()->files) reported.push_back(file.relative_path);
    QCOMPARE(reported, expected);
  }

  // Odd files hold "first" and even ones "second", 150 each, so a row left over from the older
  // search would show in the counts or the text.
  void theNewestSearchWins() {
    const QString f = scratch_.folder();
    for (int i = 0; i < 300; ++i)
      oc::test::write(f + "/d" + oc::test::decimal(i % 7) + "/n" + oc::test::decimal(i) + ".txt",
                      QByteArray(300, 'x') + (i % 2 ? " first\n" : " second\n"));
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    auto &find = *ws.find();
    FindController &c = FindController::of(ws);
    find.setQuery(QStringLiteral("first"));
    c.searchFolder();
    find.setQuery(QStringLiteral("second"));
    // Called with no wait in between. A newer search replaces a running one, whereas a replace is
    // refused while a search runs.
    c.searchFolder();
    waitIdle(ws);
    QVERIFY2(find.status().startsWith(QStringLiteral("150 matches · 150/300 in files")),
             qPrintable(find.status()));
    QCOMPARE(find.folderReport()->total_matches, 150u);
    QCOMPARE(c.results().fileCount(), 150);
    // Each line starts with 300 x's and a space, so the word begins at offset 301 and runs to the
    // end of the line.
    for (int i = 0; i < c.results().fileCount(); ++i)
      QCOMPARE(c.results().file(i).matches[0].line_text.substr(301), std::string("second"));
    // The overtaken search is remembered too, and the newest query comes first.
    QCOMPARE(find.history(), (QStringList{"second", "first"}));
  }

  void aRejectedSearchKeepsTheRows() {
    const QString f = scratch_.folder();
    oc::test::write(f + "/b.txt", "the needle\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    auto &find = *ws.find();
    FindController &c = FindController::of(ws);
    find.setQuery(QStringLiteral("needle"));
    c.searchFolder();
    waitIdle(ws);
    const auto before = find.folderReport();
    QVERIFY(before);
    // The first pair fails on the pattern, the second on the include filter with a query that is
    // valid.
    for (auto [query, include] : {std::pair{"(", ""}, std::pair{"needle", "["}}) {
      find.setQuery(QString::fromUtf8(query));
      find.setMode(oc::SearchMode::Regex);
      find.setInclude(QString::fromUtf8(include));
      // Cleared in each round, so the message checked below must come from this search and not
      // from the last.
      ws.setErrorMessage(std::nullopt);
      c.searchFolder();
      waitIdle(ws);
      // The status ends empty, so neither the old summary nor the progress text is left standing,
      // while the earlier report and row stay.
      QCOMPARE(find.status(), QString());
      QVERIFY(ws.errorMessage());
      QCOMPARE(find.folderReport(), before);
      QCOMPARE(c.results().fileCount(), 1);
    }
  }

  // The first half has a query but no folder, the second a folder but no query. Both must leave
  // the status and the history untouched.
  void nothingWithoutAFolderOrQuery() {
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    auto &find = *ws.find();
    find.setQuery(QStringLiteral("needle"));
    find.setStatus(QStringLiteral("before"));
    FindController &c = FindController::of(ws);
    c.searchFolder();
    c.replaceInFolder();
    QVERIFY(!find.searching());
    QCOMPARE(find.status(), QStringLiteral("before"));
    ws.openFolder(scratch_.folder());
    find.setQuery(QString());
    c.searchFolder();
    c.replaceInFolder();
    QVERIFY(!find.searching());
    QCOMPARE(find.status(), QStringLiteral("before"));
    QVERIFY(find.history().isEmpty());
  }

  // A tab whose save fails would later write its old text over the
  // replaced file: the replace does not start. The other tabs are saved;
  // an untitled one is passed over without asking for Save As.
  void aFailingSaveBlocksTheReplace() {
    const QString f = scratch_.folder();
    oc::test::write(f + "/b.txt", "the needle\n");
    oc::test::write(f + "/gone.txt", "needle\n");
    oc::test::write(f + "/kept.txt", "old\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    EditorDocument *untitled = ws.newTab();
    // Makes the untitled tab dirty, so the save pass has a reason to look at it.
    untitled->editorDidChange(QStringLiteral("draft"));
    EditorDocument *gone = ws.open(f + "/gone.txt");
    EditorDocument *kept = ws.open(f + "/kept.txt");
    QVERIFY(gone && kept);
    gone->editorDidChange(QStringLiteral("needle edited\n"));
    kept->editorDidChange(QStringLiteral("new\n"));
    // A folder where its file was: the save cannot succeed.
    QVERIFY(QFile::remove(f + "/gone.txt"));
    QVERIFY(QDir().mkpath(f + "/gone.txt"));
    auto &find = *ws.find();
    find.setQuery(QStringLiteral("needle"));
    find.setReplacement(QStringLiteral("pin"));
    find.setStatus(QStringLiteral("before"));
    FindController &c = FindController::of(ws);
    c.replaceInFolder();
    // Checked without waiting: the failed save is noticed inside the call, before a task starts.
    QVERIFY(!find.searching());
    QVERIFY(ws.errorMessage());
    QVERIFY2(ws.errorMessage()->startsWith(
                 QStringLiteral("Replace in Files did not run: “gone.txt” could not be saved. ")),
             qPrintable(*ws.errorMessage()));
    QCOMPARE(find.status(), QStringLiteral("before"));
    QVERIFY(!ws.showSaveAs());
    QVERIFY(gone->isDirty());
    // The failure of one tab does not keep the other from being saved, and the next check finds
    // its new text on disk.
    QVERIFY(!kept->isDirty());
    QCOMPARE(oc::test::read(f + "/kept.txt"), QByteArray("new\n"));
    // Gives a task started by mistake time to write, so that the unchanged "b.txt" below means
    // something.
    QTest::qWait(50);
    QCOMPARE(oc::test::read(f + "/b.txt"), QByteArray("the needle\n"));
    QVERIFY(untitled->isDirty());
  }

  // After the replace every clean tab with a file shows its file, inside
  // the folder or not; one whose file did not change keeps its undo steps.
  void cleanTabsAreReadAgain() {
    const QString f = scratch_.folder();
    const QString outside = scratch_.folder();
    oc::test::write(f + "/b.txt", "the needle\n");
    oc::test::write(f + "/c.txt", "needle needle\n");
    oc::test::write(outside + "/o.txt", "outside\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    EditorDocument *b = ws.open(f + "/b.txt");
    EditorDocument *o = ws.open(outside + "/o.txt");
    QVERIFY(b && o);
    // Written after the tab was opened and outside the searched folder, so the new text can reach
    // the tab only by reading the file again.
    oc::test::write(outside + "/o.txt", "changed meanwhile\n");
    EditorDocument *c2 = ws.open(f + "/c.txt");
    auto &find = *ws.find();
    FindController &c = FindController::of(ws);
    find.setQuery(QStringLiteral("needle"));
    c.searchFolder();
    waitIdle(ws);
    QVERIFY(find.folderReport());
    find.setReplacement(QStringLiteral("pin"));
    // Changed after the search had found two matches in it. The replace goes by the file as it is
    // now, so the final status counts 1 in one file.
    oc::test::write(f + "/c.txt", "no match here\n");
    const qint64 cRevision = c2->revision();
    c.replaceInFolder();
    QVERIFY(find.searching());
    // Refused while a folder task runs.
    c.searchFolder();
    waitIdle(ws);
    // A search summary here would mean that the call made during the replace had not been refused.
    QCOMPARE(find.status(), QStringLiteral("Replaced 1 · 1 in files"));
    // The old results describe text that is gone, so the report and the rows are both dropped.
    QVERIFY(!find.folderReport());
    QCOMPARE(c.results().fileCount(), 0);
    QCOMPARE(b->text(), QStringLiteral("the pin\n"));
    QVERIFY(!b->isDirty());
    QCOMPARE(o->text(), QStringLiteral("changed meanwhile\n"));
    QCOMPARE(c2->text(), QStringLiteral("no match here\n"));
    // A higher revision shows that the tab's text was really loaded again, since its file had
    // changed on disk.
    QVERIFY(c2->revision() > cRevision);
    QCOMPARE(oc::test::read(f + "/b.txt"), QByteArray("the pin\n"));
    QCOMPARE(find.history(), QStringList{"needle"});
  }

  // The counterpart to the test above: this file has no match and keeps its content, so the
  // revision must not move.
  void anUnchangedTabIsLeftAlone() {
    const QString f = scratch_.folder();
    oc::test::write(f + "/b.txt", "the needle\n");
    oc::test::write(f + "/same.txt", "same\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    EditorDocument *same = ws.open(f + "/same.txt");
    QVERIFY(same);
    const qint64 revision = same->revision();
    ws.find()->setQuery(QStringLiteral("needle"));
    FindController &c = FindController::of(ws);
    // No search comes first; the replace does its own matching. No replacement was set either, so
    // the match is deleted and "the \n" remains.
    c.replaceInFolder();
    waitIdle(ws);
    QCOMPARE(ws.find()->status(), QStringLiteral("Replaced 1 · 1 in files"));
    QCOMPARE(same->revision(), revision);
    QCOMPARE(oc::test::read(f + "/b.txt"), QByteArray("the \n"));
  }
};

// These tests create no widgets, so a core application with an event loop is enough and no display
// is needed.
QTEST_GUILESS_MAIN(FindFolderTest)
#include "find_folder_test.moc"
