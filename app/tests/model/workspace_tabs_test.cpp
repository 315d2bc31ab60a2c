// The workspace's tabs: adding, numbering untitled tabs, closing, switching,
// the error report and the delayed session save.
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "model/editor_document.h"
#include "model/workspace.h"
#include "test_support.h"

using oc::model::EditorDocument;
using oc::model::Workspace;

namespace {

// A workspace whose tabs a test may add directly (opening files is not
// this test's business).
class TestWorkspace : public Workspace {
 public:
  using Workspace::add;

  EditorDocument *addFile(const QString &path) {
    return add(std::make_unique<EditorDocument>(path, QStringLiteral("text"),
                                                QStringLiteral("UTF-8"), false, oc::LineEnding::Lf,
                                                QStringLiteral("Plain Text")));
  }

  // Tabs for files "/f/1" ... "/f/n".
  void addFiles(int n) {
    for (int i = 1; i <= n; ++i) addFile("/f/" + oc::test::decimal(i));
  }

  int activeIndex() const { return int(tabs().indexOf(active())); }

  // Waits until the session save armed by the set-up has run.
  bool settle() {
    return QTest::qWaitFor([&] { return !saveWork().isActive(); }, 5000);
  }
};

}  // namespace

class WorkspaceTabsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void add() {
    TestWorkspace ws;
    QSignalSpy tabs(&ws, &Workspace::tabsChanged);
    EditorDocument *a = ws.addFile("/f/a");
    EditorDocument *b = ws.addFile("/f/b");
    QCOMPARE(ws.tabs(), (QList<EditorDocument *>{a, b}));
    QCOMPARE(ws.active(), b);
    QCOMPARE(ws.activeID(), std::optional(b->id()));
    QCOMPARE(tabs.count(), 2);
    QVERIFY(ws.saveWork().isActive());
    QVERIFY(a->id() != b->id());
    QCOMPARE(a->parent(), &ws);
  }

  void close_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("activeAfter");  // index after closing, -1: none
    QTest::newRow("active middle tab: its right neighbour") << 3 << 1 << 1 << 1;
    QTest::newRow("active last tab: the new last") << 3 << 2 << 2 << 1;
    QTest::newRow("active first tab") << 3 << 0 << 0 << 0;
    QTest::newRow("the only tab") << 1 << 0 << 0 << -1;
    QTest::newRow("an inactive tab left of the active") << 3 << 2 << 0 << 1;
    QTest::newRow("an inactive tab right of the active") << 3 << 0 << 2 << 0;
  }

  void close() {
    QFETCH(int, tabs);
    QFETCH(int, active);
    QFETCH(int, closed);
    QFETCH(int, activeAfter);
    TestWorkspace ws;
    ws.addFiles(tabs);
    QList<EditorDocument *> expected = ws.tabs();
    ws.setActiveID(expected[active]->id());
    QVERIFY(ws.settle());
    QPointer<EditorDocument> gone = expected.takeAt(closed);

    ws.close(gone);
    QCOMPARE(ws.tabs(), expected);
    QCOMPARE(ws.activeIndex(), activeAfter);
    if (activeAfter < 0) QCOMPARE(ws.activeID(), std::nullopt);
    QVERIFY(ws.saveWork().isActive());
    QCOMPARE(ws.closedPaths(), QStringList{"/f/" + oc::test::decimal(closed + 1)});
    // The document goes once the event loop has run.
    QVERIFY(gone);
    QTRY_VERIFY(!gone);
  }

  void closeUnknownChangesNothing() {
    TestWorkspace ws;
    ws.addFiles(2);
    QVERIFY(ws.settle());
    const QList<EditorDocument *> before = ws.tabs();
    EditorDocument stranger(QStringLiteral("/f/x"), "", "UTF-8", false, oc::LineEnding::Lf,
                            QStringLiteral("Plain Text"));
    ws.close(&stranger);
    ws.close(nullptr);
    QCOMPARE(ws.tabs(), before);
    QCOMPARE(ws.activeIndex(), 1);
    QVERIFY(ws.closedPaths().isEmpty());
    QVERIFY(!ws.saveWork().isActive());
  }

  void closedPaths() {
    TestWorkspace ws;
    for (int i = 1; i <= 31; ++i) ws.close(ws.addFile("/f/" + oc::test::decimal(i)));
    QCOMPARE(ws.closedPaths().size(), 30);
    QCOMPARE(ws.closedPaths().first(), QStringLiteral("/f/2"));
    QCOMPARE(ws.closedPaths().last(), QStringLiteral("/f/31"));

    // The same file closed again moves to the end, once.
    ws.close(ws.addFile("/f/5"));
    ws.close(ws.addFile("/f/5"));
    QCOMPARE(ws.closedPaths().count(QStringLiteral("/f/5")), 1);
    QCOMPARE(ws.closedPaths().last(), QStringLiteral("/f/5"));
    QCOMPARE(ws.closedPaths().size(), 30);

    // Untitled tabs leave no path.
    ws.close(ws.newTab());
    QCOMPARE(ws.closedPaths().last(), QStringLiteral("/f/5"));
  }

  void newTab() {
    TestWorkspace ws;
    ws.addFile("/f/a");  // files count for nothing
    EditorDocument *first = ws.newTab();
    QCOMPARE(first->untitledIndex(), 1);
    QCOMPARE(first->text(), QString());
    QCOMPARE(first->language(), QStringLiteral("Plain Text"));
    QCOMPARE(first->encoding(), QStringLiteral("UTF-8"));
    QVERIFY(first->isText());
    QCOMPARE(ws.active(), first);
    EditorDocument *second = ws.newTab();
    EditorDocument *third = ws.newTab();
    QCOMPARE(third->untitledIndex(), 3);
    ws.close(second);
    QCOMPARE(ws.newTab()->untitledIndex(), 4);

    TestWorkspace fresh;
    fresh.newTab()->untitledIndex();
    fresh.close(fresh.tabs().first());
    QCOMPARE(fresh.newTab()->untitledIndex(), 1);
  }

  void selectTabByOffset_data() {
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("active");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("expected");
    QTest::newRow("left of the first: the last") << 3 << 0 << -1 << 2;
    QTest::newRow("right of the last: the first") << 3 << 2 << 1 << 0;
    QTest::newRow("right") << 3 << 0 << 1 << 1;
    QTest::newRow("a whole turn left") << 3 << 1 << -3 << 1;
    QTest::newRow("more than a turn left") << 3 << 0 << -4 << 2;
    QTest::newRow("many turns right") << 3 << 1 << 3001 << 2;
    QTest::newRow("one tab") << 1 << 0 << -1 << 0;
  }

  void selectTabByOffset() {
    QFETCH(int, tabs);
    QFETCH(int, active);
    QFETCH(int, offset);
    QFETCH(int, expected);
    TestWorkspace ws;
    ws.addFiles(tabs);
    ws.setActiveID(ws.tabs()[active]->id());
    ws.selectTab(offset);
    QCOMPARE(ws.activeIndex(), expected);
  }

  void selectTabByNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("expected");
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("3 of two: nothing") << 3 << 0;
    QTest::newRow("9: the last") << 9 << 1;
    QTest::newRow("12: the last") << 12 << 1;
    QTest::newRow("0: nothing") << 0 << 0;
    QTest::newRow("-1: nothing") << -1 << 0;
  }

  void selectTabByNumber() {
    QFETCH(int, number);
    QFETCH(int, expected);
    TestWorkspace ws;
    ws.addFiles(2);
    ws.setActiveID(ws.tabs()[0]->id());
    ws.selectTabNumber(number);
    QCOMPARE(ws.activeIndex(), expected);
  }

  void selectTabWithoutTabsOrActive() {
    TestWorkspace ws;
    ws.selectTab(1);
    ws.selectTabNumber(9);
    QCOMPARE(ws.activeID(), std::nullopt);
    ws.addFiles(2);
    ws.setActiveID(std::nullopt);
    ws.selectTab(1);
    QCOMPARE(ws.activeID(), std::nullopt);
    QCOMPARE(ws.active(), nullptr);
  }

  void report() {
    Workspace ws;
    QSignalSpy spy(&ws, &Workspace::errorMessageChanged);
    ws.report(oc::client::CodeError::Invalid("already exists"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>("already exists"));
    ws.report(oc::client::CodeError::Io("disk full"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>("disk full"));
    ws.report(std::runtime_error("bad"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>("bad"));
    ws.report(QStringLiteral("Không mở được"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>("Không mở được"));
    QCOMPARE(spy.count(), 4);
  }

  // A document's change waits a quiet second, then the session save its
  // 0.8 s; changes within that second push both back.
  void changesReachTheSessionSave_data() {
    QTest::addColumn<int>("changes");
    QTest::newRow("one change") << 1;
    QTest::newRow("two changes 0.5 s apart") << 2;
  }

  void changesReachTheSessionSave() {
    QFETCH(int, changes);
    TestWorkspace ws;
    EditorDocument *doc = ws.addFile("/f/a");
    QTRY_COMPARE_WITH_TIMEOUT(ws.sessionSaveCount(), 1, 5000);
    QSignalSpy saves(&ws.saveWork(), &QTimer::timeout);
    QElapsedTimer since;
    since.start();
    doc->editorDidChange(0, 0, u"x");
    for (int i = 1; i < changes; ++i) {
      QTest::qWait(500);
      since.start();
      doc->setSelection({1, 0});
    }
    QTRY_COMPARE_WITH_TIMEOUT(saves.count(), 1, 6000);
    QVERIFY2(since.elapsed() >= 1800, qPrintable(oc::test::decimal(since.elapsed())));
    QTest::qWait(1200);
    QCOMPARE(saves.count(), 1);
    QCOMPARE(ws.sessionSaveCount(), 2);
  }

  void flagsNotifyEveryAssignment() {
    Workspace ws;
    QSignalSpy spy(&ws, &Workspace::showPaletteChanged);
    ws.setShowPalette(true);
    ws.setShowPalette(true);
    ws.setShowPalette(false);
    QCOMPARE(spy.count(), 3);
    QVERIFY(ws.setProperty("showGoToLine", true));
    QCOMPARE(ws.showGoToLine(), true);
    QCOMPARE(ws.showQuickOpen(), false);
    QCOMPARE(ws.comparePick(), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(WorkspaceTabsTest)
#include "workspace_tabs_test.moc"
