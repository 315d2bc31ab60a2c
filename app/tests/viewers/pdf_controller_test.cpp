// The PDF controller over a real page view: loading and unlocking, paging,
// zoom bounds, rotation, the outline, and the search steps.
#include <QPdfDocument>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "model/string_table.h"
#include "pdf_fixtures.h"
#include "test_support.h"
#include "viewers/pdf_controller.h"
#include "viewers/pdf_page_view.h"

using namespace oc::viewers;

namespace {

// A controller with a page view of a fixed size, as the reader makes them.
struct Reader {
  // The destructor detaches the view first; after that the members go in reverse order of
  // declaration, so the view is destroyed before the controller.
  PdfController ctl;
  std::unique_ptr<PdfPageView> view;
  explicit Reader(const QString &path, bool withView = true) {
    // The document is loaded before a view is attached, so setView has to show a document that is
    // already there. With withView false, view stays null.
    ctl.load(path);
    if (withView) {
      view = std::make_unique<PdfPageView>();
      view->resize(800, 600);
      ctl.setView(view.get());
    }
  }
  ~Reader() { ctl.setView(nullptr); }
};

}  // namespace

// Each test builds its own controller, so no page, zoom or query carries over. Only the fixture
// files and the static text read counter are shared between tests.
class PdfControllerTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void loadStates_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("pages");
    QTest::newRow("a PDF") << oc::test::samplePdf(10) << true << false << 10;
    // A locked file still yields a document, unlike a file that is no PDF. Only locked() tells it
    // apart from a readable one, and the page count is 0.
    QTest::newRow("locked: no pages until unlocked") << oc::test::lockedPdf() << true << true << 0;
    QTest::newRow("not a PDF") << oc::test::notPdf() << false << false << 0;
    QTest::newRow("missing file") << oc::test::homeFolder() + "/missing.pdf" << false << false << 0;
    QTest::newRow("empty path") << QString() << false << false << 0;
  }

  void loadStates() {
    QFETCH(QString, path);
    QFETCH(bool, document);
    QFETCH(bool, locked);
    QFETCH(int, pages);
    PdfController ctl;
    ctl.load(path);
    QCOMPARE(ctl.document() != nullptr, document);
    QCOMPARE(ctl.locked(), locked);
    QCOMPARE(ctl.pageCount(), pages);
    // unlock() returns false when nothing is locked, even for the password that opens the locked
    // fixture.
    if (!locked) QVERIFY(!ctl.unlock(QStringLiteral("secret")));
  }

  void unlock() {
    PdfController ctl;
    ctl.load(oc::test::lockedPdf());
    // A refused password, wrong or empty, leaves the document locked and does not use up the
    // attempt: the right one still works afterwards. The 12 pages are those of the sample that was
    // encrypted.
    QVERIFY(!ctl.unlock(QStringLiteral("wrong")));
    QVERIFY(ctl.locked());
    QCOMPARE(ctl.pageCount(), 0);
    QVERIFY(!ctl.unlock(QString()));
    QVERIFY(ctl.unlock(QStringLiteral("secret")));
    QVERIFY(!ctl.locked());
    QCOMPARE(ctl.pageCount(), 12);
  }

  void go_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("index");
    // Targets are clamped to the valid indexes, 0 to 9 for ten pages: -5 becomes 0 and 999 becomes
    // 9.
    QTest::newRow("below the first page") << -5 << 0;
    QTest::newRow("past the last page") << 999 << 9;
    QTest::newRow("a middle page") << 4 << 4;
  }

  void go() {
    QFETCH(int, target);
    QFETCH(int, index);
    Reader r(oc::test::samplePdf(10));
    // Index 6 is none of the expected results, so a go() that did nothing would fail in each row.
    r.ctl.go(6);
    QCOMPARE(r.ctl.pageIndex(), 6);
    r.ctl.go(target);
    QCOMPARE(r.ctl.pageIndex(), index);
    QCOMPARE(r.view->currentPage(), index);
  }

  void goNeedsAViewAndPages() {
    // The document has ten pages here, but without a view go() leaves the index at 0. The locked
    // reader below is the opposite case: it has a view, but no pages.
    Reader noView(oc::test::samplePdf(10), false);
    noView.ctl.go(5);
    QCOMPARE(noView.ctl.pageIndex(), 0);
    Reader locked(oc::test::lockedPdf());
    locked.ctl.go(5);
    QCOMPARE(locked.ctl.pageIndex(), 0);
  }

  void zoomBounds() {
    Reader r(oc::test::samplePdf(10));
    // A new view fits the page by itself. The first zoom step starts from that fitted scale and
    // turns the automatic fitting off.
    QVERIFY(r.view->autoScales());
    const double fitted = r.view->scale();
    r.ctl.zoom(PdfController::zoomInFactor);
    QVERIFY(!r.view->autoScales());
    QCOMPARE(r.view->scale(), fitted * 1.2);
    // Forty steps of 1.2 multiply the scale by about 1470, far more than needed, so the result
    // must be the upper bound itself. The sixty steps out test the lower bound the same way.
    for (int i = 0; i < 40; ++i) r.ctl.zoom(PdfController::zoomInFactor);
    QCOMPARE(r.view->scale(), PdfPageView::maxScale);
    for (int i = 0; i < 60; ++i) r.ctl.zoom(PdfController::zoomOutFactor);
    QCOMPARE(r.view->scale(), PdfPageView::minScale);
    r.ctl.actualSize();
    QCOMPARE(r.view->scale(), 1.0);
    QCOMPARE(r.view->pageRect(0).width(), 595);  // A4: one point per pixel
    // The view has kept its size since the start, so fitting again must give the same scale as
    // before.
    r.ctl.fit();
    QVERIFY(r.view->autoScales());
    QCOMPARE(r.view->scale(), fitted);
  }

  void rotateTurnsOnlyTheCurrentPage() {
    Reader r(oc::test::samplePdf(10));
    r.ctl.go(3);
    const QSize upright = r.view->pageRect(3).size();
    // Four quarter turns: the angle goes up by 90 and wraps from 270 to 0 instead of reaching 360.
    const QList<int> turns{90, 180, 270, 0};
    for (int expected : turns) {
      r.ctl.rotate();
      QCOMPARE(r.view->rotation(3), expected);
      QCOMPARE(r.view->rotation(2), 0);
      QCOMPARE(r.view->rotation(4), 0);
      QCOMPARE(r.view->currentPage(), 3);
      const QRect turned = r.view->pageRect(3);
      // The sample pages are taller than wide, so they are wider than tall only at 90 and 270,
      // where the angle is no multiple of 180.
      QCOMPARE(turned.width() > turned.height(), expected % 180 != 0);
    }
    QCOMPARE(r.view->pageRect(3).size(), upright);
  }

  void outline() {
    PdfController ctl;
    ctl.load(oc::test::outlinePdf());
    // Pages are zero-based: the fixture's "Dest" points to the second page and gives 1. An item
    // without a destination gets page 0, and one without a title gets a dash. The file nests down
    // to L5, but the list ends with L4, since entries deeper than depth 4 are left out.
    const QList<PdfOutlineEntry> expected{
        {"Dest", 0, 1}, {"GoTo", 0, 2}, {"NoDest", 0, 0}, {QStringLiteral("\u2014"), 0, 2},
        {"L0", 0, 1},   {"L1", 1, 2},   {"L2", 2, 2},     {"L3", 3, 2},
        {"L4", 4, 2},
    };
    const QList<PdfOutlineEntry> entries = ctl.outline();
    QCOMPARE(entries.size(), expected.size());
    for (int i = 0; i < entries.size(); ++i) {
      QCOMPARE(entries[i].title, expected[i].title);
      QCOMPARE(entries[i].depth, expected[i].depth);
      QCOMPARE(entries[i].page, expected[i].page);
    }
    // The same controller is loaded again, so entries of the previous document would show up here
    // if they were kept.
    ctl.load(oc::test::samplePdf(10));
    QVERIFY(ctl.outline().isEmpty());
    ctl.load(oc::test::notPdf());
    QVERIFY(ctl.outline().isEmpty());
  }

  // Steps as "query>" (forward) or "query<" (backward); the status after each.
  void search_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("statuses");
    // The text comes from the string table, as the expected status has to match what the
    // controller shows.
    const QString notFound = oc::model::L::t(u"notFound");
    QTest::newRow("a new query forward takes the first hit") << QStringList{"resume>"} << QStringList{"1 / 12"};
    QTest::newRow("a new query backward takes the last hit")
        << QStringList{"resume>", "RÉSUMÉ<"} << QStringList{"1 / 12", "12 / 12"};
    QTest::newRow("backward from the first wraps") << QStringList{"resume>", "resume<"}
                                                   << QStringList{"1 / 12", "12 / 12"};
    QTest::newRow("forward from the last wraps") << QStringList{"resume<", "resume>", "resume>"}
                                                 << QStringList{"12 / 12", "1 / 12", "2 / 12"};
    // "page 12" occurs once, so stepping either way wraps onto the same hit.
    QTest::newRow("one hit stays in both directions")
        << QStringList{"page 12>", "page 12<", "page 12>"} << QStringList{"1 / 1", "1 / 1", "1 / 1"};
    QTest::newRow("through a typeset ligature") << QStringList{"filler>"} << QStringList{"1 / 144"};
    QTest::newRow("no hit, twice") << QStringList{"zzz>", "zzz>"} << QStringList{notFound, notFound};
    // "résumé" finds the same words as "resume", yet it counts as a new query: the status goes
    // back to 1 / 12 instead of on to 4 / 12.
    QTest::newRow("a new query after steps starts at hit 1")
        << QStringList{"resume>", "resume>", "resume>", "résumé>"}
        << QStringList{"1 / 12", "2 / 12", "3 / 12", "1 / 12"};
    QTest::newRow("an empty query changes nothing") << QStringList{"resume>", "resume>", ">"}
                                                    << QStringList{"1 / 12", "2 / 12", "2 / 12"};
    QTest::newRow("a failed query after hits") << QStringList{"resume>", "zzz<"}
                                               << QStringList{"1 / 12", notFound};
  }

  void search() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, statuses);
    Reader r(oc::test::samplePdf(12));
    for (int i = 0; i < steps.size(); ++i) {
      const QString step = steps[i];
      // A step of one character is just the direction sign, so its query is empty. The status then
      // still shows the earlier hit, and the checks on that hit are skipped.
      const bool emptyQuery = step.size() == 1;
      r.ctl.setQuery(step.chopped(1));
      r.ctl.search(step.endsWith('>'));
      QCOMPARE(r.ctl.status(), statuses[i]);
      const bool found = statuses[i] != oc::model::L::t(u"notFound");
      QCOMPARE(r.view->hits().size(), found ? r.ctl.hits().size() : 0);
      if (found && !emptyQuery) {
        const PdfHit &hit = r.ctl.hits()[r.ctl.hitIndex()];
        // "resume" stands once on each page, so hit i lies on page i. The single hit of "page 12"
        // is on index 11. The row with 144 hits fits too, because it looks only at hit 0 on page
        // 0.
        QCOMPARE(hit.page, r.ctl.hits().size() == 1 ? 11 : r.ctl.hitIndex());
        QVERIFY(!r.view->hitBounds(r.ctl.hitIndex()).isEmpty());
        QCOMPARE(r.ctl.pageIndex(), hit.page);
      }
    }
  }

  void textIsReadOncePerDocument() {
    Reader r(oc::test::samplePdf(12));
    // The counter is static and includes reads by earlier tests, so only the difference counts.
    const int before = PdfController::pageTextReads();
    r.ctl.setQuery(QStringLiteral("zzz"));
    r.ctl.search(true);
    // One read for each of the 12 pages, even though nothing is found. Repeating the query, or
    // searching for another, adds none.
    QCOMPARE(PdfController::pageTextReads() - before, 12);
    r.ctl.search(true);
    r.ctl.setQuery(QStringLiteral("resume"));
    r.ctl.search(false);
    QCOMPARE(PdfController::pageTextReads() - before, 12);
  }

  // Hits found in one document never reach the view of the next one.
  void loadDropsTheSearch() {
    Reader r(oc::test::samplePdf(12));
    r.ctl.setQuery(QStringLiteral("resume"));
    r.ctl.search(true);
    QCOMPARE(r.view->hits().size(), 12);
    r.ctl.load(oc::test::samplePdf(10));
    QVERIFY(r.ctl.hits().isEmpty());
    QCOMPARE(r.ctl.hitIndex(), -1);
    QVERIFY(r.ctl.lastQuery().isEmpty());
    QVERIFY(r.ctl.status().isEmpty());
    QVERIFY(r.view->hits().isEmpty());
    // The typed query survives the load while the last searched one is cleared. The next search
    // therefore counts as new and runs over the ten new pages, giving 1 / 10.
    QCOMPARE(r.ctl.query(), QStringLiteral("resume"));
    r.ctl.search(true);
    QCOMPARE(r.ctl.status(), QStringLiteral("1 / 10"));
  }
};

QTEST_MAIN(PdfControllerTest)
#include "pdf_controller_test.moc"
