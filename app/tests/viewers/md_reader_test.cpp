// The Markdown reader: the stored text scale from buttons and commands,
// the heading list's placement by width and by the user's choice, jumps
// that scroll the page (anchors with an apostrophe or a backslash too),
// a rerun on light/dark, and no stale page over a newer one.
#include "viewers/md_reader.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWebEngineScript>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "editor/appearance.h"
#include "model/command_bus.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/prefs.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "web_view_setup.h"
#include "viewers/web_view.h"

using namespace std::chrono_literals;
using oc::model::CommandBus;
using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::viewers::MarkdownReaderView;
using oc::viewers::ReaderCore;
using Placement = oc::viewers::MarkdownReaderView::TocPlacement;

namespace {

// Readers receive only the raw pointer. The tests declare the document before the reader, so it is
// destroyed after it.
std::unique_ptr<EditorDocument> markdown(const QString &text) {
  return std::make_unique<EditorDocument>(std::nullopt, text, QStringLiteral("UTF-8"), false, oc::LineEnding::Lf,
                                          QStringLiteral("Markdown"));
}

using oc::test::evaluate;

// A long text around the given heading line, so that the page can scroll.
QString longDocument(const QString &heading) {
  QString text = "# Top\n\n";
  // The filler above puts the heading out of view; the filler below leaves enough page for it to
  // be scrolled up to the top edge.
  for (int i = 0; i < 60; ++i) text += "A paragraph that fills the page.\n\n";
  text += heading + "\n\nBelow.\n\n";
  for (int i = 0; i < 60; ++i) text += "More text after it.\n\n";
  return text;
}

// Clicks the row of the heading list that holds anchor.
bool clickHeading(MarkdownReaderView &reader, const QString &anchor) {
  auto *list = reader.headingList();
  for (int i = 0; i < list->count(); ++i) {
    // Rows are matched by the anchor stored with them, not by the heading text shown.
    if (list->item(i)->data(oc::viewers::ReaderHeadingList::anchorRole).toString() != anchor) continue;
    // Item views take mouse events on their viewport, and visualItemRect is in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
    return true;
  }
  return false;
}

// The real outline with a page the test controls: counted, with its dark
// flag, and slow for a text holding "slow".
struct FakeCore {
  // Guards darkFlags, since page functions run on worker threads and a slow run may overlap a
  // newer one.
  std::mutex lock;
  QList<bool> darkFlags;
  // Atomic because the test polls it while workers raise it.
  std::atomic<int> finished{0};
  // Workers read this without the lock, so it must be set before a reader is built.
  QString page;  // when set, the page for every text

  ReaderCore core() {
    // Only the page function is replaced; the outline stays real unless a test changes that too.
    ReaderCore c = ReaderCore::real();
    // The function keeps a pointer to this object, so the fake must outlive the readers that use
    // it and any run still under way. The tests declare it first for that reason.
    c.page = [this](std::string_view md, bool dark, std::string_view, float scale) {
      {
        // The inner block frees the lock before the sleep below; otherwise a slow run would hold
        // up the newer one that is meant to overtake it.
        const std::lock_guard guard(lock);
        darkFlags << dark;
      }
      if (md.find("slow") != std::string_view::npos) std::this_thread::sleep_for(600ms);
      // The page spells out the inputs it was made from: "text" in light mode at scale 1 gives
      // <p>text|light|100</p>. A test can therefore tell from the page text which run produced it.
      std::string out = page.isEmpty() ? "<p>" + std::string(md) + (dark ? "|dark|" : "|light|") +
                                             oc::model::toCore(oc::model::decimalText(int(scale * 100))) + "</p>"
                                       : page.toStdString();
      // Raised after the page is built, so a count of two means that both runs got through their
      // work.
      ++finished;
      return out;
    };
    return c;
  }
};

}  // namespace

// The tests share the settings and the appearance in web_, so whatever one of them changes there
// has to be put back before the next. Documents, fakes and readers are built anew in each test.
// Pages and headings arrive from background work, which is why most checks on them poll with a
// timeout.
class MdReaderTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::WebViewSetup web_;

  void show(MarkdownReaderView &reader, int width) {
    reader.resize(width, 500);
    reader.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reader));
    // The placement rules go by width, so the content area must really have the width the test
    // asked for.
    QCOMPARE(reader.contentArea()->width(), width);
  }

 private slots:
  void initTestCase() {
    oc::test::dropSizeHintWarnings();
    web_.start(QStringLiteral("light"));
  }
  void init() {
    // This slot takes the place of the base class's init, which therefore has to be called by
    // hand.
    TestCase::init();
    // Without this, the scale written by one row would be the starting point of the next.
    web_.prefs->remove(Prefs::readerScale);
  }
  void cleanupTestCase() {
    web_.finish();
  }

  // 's'/'l' the smaller and larger buttons, 'r' the reset command, 'i'
  // "zoomIn" posted, 'x' a name that is no command.
  void textScale_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("label");
    QTest::newRow("three smaller") << "sss" << 0.7000000000000001 << "70%";
    QTest::newRow("a fourth") << "ssss" << 0.7 << "70%";
    QTest::newRow("ten larger") << "llllllllll" << 2.0 << "200%";
    QTest::newRow("an eleventh") << "lllllllllll" << 2.0 << "200%";
    QTest::newRow("reset") << "lllr" << 1.0 << "100%";
    QTest::newRow("commands and buttons alike") << "iil" << 1.3000000000000003 << "130%";
    QTest::newRow("other names ignored") << "x" << 1.0 << "100%";
  }
  void textScale() {
    QFETCH(QString, steps);
    QFETCH(double, scale);
    QFETCH(QString, label);
    FakeCore fake;
    auto doc = markdown("# A");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance, fake.core());
    // This second reader is never shown or clicked; it is there to show that a scale change
    // reaches every reader on the same settings.
    MarkdownReaderView other(doc.get(), *web_.prefs, *web_.appearance, fake.core());
    show(reader, 700);
    for (QChar step : steps) {
      if (step == u's') reader.smallerButton()->click();
      if (step == u'l') reader.largerButton()->click();
      if (step == u'r') CommandBus::instance().post(CommandBus::zoomReset);
      // Two readers are alive, yet a post must move the shared scale by one step. "iil" ends at
      // 1.3; if both readers acted on each post it would end at 1.5.
      if (step == u'i') CommandBus::instance().post(CommandBus::zoomIn);
      if (step == u'x') {
        // Names must match exactly: a different letter case, a trailing space and a command meant
        // for others all leave the scale alone.
        CommandBus::instance().post(QStringLiteral("ZoomIn"));
        CommandBus::instance().post(QStringLiteral("zoomIn "));
        CommandBus::instance().post(CommandBus::find);
      }
    }
    QCOMPARE(web_.prefs->real(Prefs::readerScale), scale);  // written at once, exactly
    QCOMPARE(reader.scaleLabel()->text(), label);
    QCOMPARE(other.scaleLabel()->text(), label);  // every reader follows
    // Repeats the fake's own conversion to float and its truncation, so both sides arrive at the
    // same whole number even if a product falls just short of it.
    const QString expected = QStringLiteral("|light|") + oc::model::decimalText(int(float(scale) * 100));
    QTRY_VERIFY_WITH_TIMEOUT(reader.pageText().contains(expected), 5000);
  }

  void badStoredScale_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label");
    QTest::newRow("abc") << "abc" << "100%";
    QTest::newRow("5") << "5" << "200%";
    QTest::newRow("nan") << "nan" << "100%";
  }
  void badStoredScale() {
    QFETCH(QString, stored);
    QFETCH(QString, label);
    // Stored before the reader is built, so that the constructor meets the bad value.
    web_.prefs->setText(Prefs::readerScale, stored);
    auto doc = markdown("# A");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance);
    QCOMPARE(reader.scaleLabel()->text(), label);
    reader.smallerButton()->click();  // steps go from the repaired value
    // "5" is repaired to 2.0 and steps down to 1.9; the other two fall back to 1.0 and step down
    // to 0.9.
    QCOMPARE(web_.prefs->real(Prefs::readerScale), stored == u"5" ? 1.9 : 0.9);
  }

  void headingListPlacement_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("placement");
    QTest::addColumn<int>("listWidth");
    // 640 is the first width that docks the list; the next row is one pixel narrower.
    QTest::newRow("640 docks") << 640 << 0 << int(Placement::docked) << 220;
    QTest::newRow("639 hides") << 639 << 0 << int(Placement::hidden) << 0;
    QTest::newRow("639, one click: a drawer") << 639 << 1 << int(Placement::drawer) << 260;
    // The drawer is 260 wide but takes at most three quarters of the area: 300 × 3/4 = 225, while
    // three quarters of 639 would be far more than 260.
    QTest::newRow("300, one click: three quarters") << 300 << 1 << int(Placement::drawer) << 225;
    QTest::newRow("docked, one click hides") << 640 << 1 << int(Placement::hidden) << 0;
    QTest::newRow("two clicks come back") << 640 << 2 << int(Placement::docked) << 220;
  }
  void headingListPlacement() {
    QFETCH(int, width);
    QFETCH(int, clicks);
    QFETCH(int, placement);
    QFETCH(int, listWidth);
    auto doc = markdown("# One\n\n## Two\n");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance);
    show(reader, width);
    // The outline comes in later than the constructor, and a reader without headings keeps its
    // list hidden, so the rows must be there before the placement is checked.
    QTRY_COMPARE_WITH_TIMEOUT(reader.headingList()->count(), 2, 5000);
    QCOMPARE(reader.paneWide(), width >= 640);
    for (int i = 0; i < clicks; ++i) reader.contentsButton()->click();
    QCOMPARE(int(reader.tocPlacement()), placement);
    if (listWidth) {
      QCOMPARE(reader.headingList()->width(), listWidth);
      QCOMPARE(reader.headingList()->height(), reader.contentArea()->height());
      QVERIFY(reader.headingList()->isVisible());
      // A drawer slides in to the left edge.
      QTRY_COMPARE(reader.headingList()->mapTo(reader.contentArea(), QPoint(0, 0)), QPoint(0, 0));
      // A docked list pushes the page to 221, its own 220 plus one pixel between them. A drawer
      // lies over the page, which keeps its place at 0.
      QCOMPARE(reader.webView()->x(), placement == int(Placement::docked) ? 221 : 0);
    } else {
      // Polled, because a list on its way out may stay visible for a moment.
      QTRY_VERIFY(!reader.headingList()->isVisible());
      QCOMPARE(reader.webView()->geometry(), reader.contentArea()->rect());
    }
    // The first click turns the unset choice into the opposite of what the width gave: shown below
    // 640, hidden from 640 on.
    if (clicks == 1) QCOMPARE(reader.showToc(), std::optional<bool>(width < 640));
  }

  // From the first click on, the choice holds in both layouts.
  void choiceHoldsAcrossWidths() {
    auto doc = markdown("# One\n");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance);
    show(reader, 800);
    QTRY_COMPARE_WITH_TIMEOUT(reader.headingList()->count(), 1, 5000);
    reader.contentsButton()->click();
    QCOMPARE(reader.tocPlacement(), Placement::hidden);
    reader.resize(500, 500);
    QTRY_VERIFY(!reader.paneWide());
    // Narrow panes hide the list by default anyway; that the choice itself was kept shows in the
    // next click, which opens the drawer.
    QCOMPARE(reader.tocPlacement(), Placement::hidden);
    reader.contentsButton()->click();
    QCOMPARE(reader.tocPlacement(), Placement::drawer);
    reader.resize(900, 500);
    QTRY_VERIFY(reader.paneWide());
    // No click in between: the same choice to show the list appears as a drawer when narrow and
    // docked when wide.
    QCOMPARE(reader.tocPlacement(), Placement::docked);
    QCOMPARE(QRect(reader.headingList()->mapTo(reader.contentArea(), QPoint(0, 0)), reader.headingList()->size()),
             QRect(0, 0, 220, reader.contentArea()->height()));
  }

  void noListWithoutHeadings_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("no headings, wide") << "just text" << 800;
    QTest::newRow("no headings, narrow") << "just text" << 400;
    QTest::newRow("empty document, narrow") << "" << 400;
  }
  void noListWithoutHeadings() {
    QFETCH(QString, text);
    QFETCH(int, width);
    auto doc = markdown(text);
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance);
    show(reader, width);
    // The expected page comes straight from the core, so light mode, the accent colour and the
    // scale must be the same values the reader passes.
    const QString page = oc::model::fromCore(oc::client::markdownReaderPage(oc::model::toCore(text), false,
                                                                            "#E5A50A", 1.0f));
    QTRY_COMPARE_WITH_TIMEOUT(reader.pageText(), page, 5000);
    QCOMPARE(reader.tocPlacement(), Placement::hidden);
    reader.contentsButton()->click();  // the choice still flips
    // With no headings there is nothing to show, but the button still records a choice, based on
    // the width as usual.
    QCOMPARE(reader.showToc(), std::optional<bool>(width < 640));
    // Two more clicks in a narrow pane go to "hide" and back to "show", so the check below proves
    // that even an explicit wish for the list does not open an empty one.
    if (width < 640) reader.contentsButton()->click(), reader.contentsButton()->click();
    QCOMPARE(reader.tocPlacement(), Placement::hidden);
    QVERIFY(!reader.headingList()->isVisible());
  }

  // The core's own page: an explicit id with an apostrophe reaches the
  // script intact; the same heading clicked again scrolls again.
  void headingClickScrollsThePage() {
    auto doc = markdown(longDocument("## Its {#it's}"));
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance);
    show(reader, 900);
    QTRY_COMPARE_WITH_TIMEOUT(reader.headingList()->count(), 2, 5000);
    // The script does nothing when the element is missing, so the click has to wait until the page
    // is loaded.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*reader.webView(), "!!document.getElementById(\"it's\")"), QVariant(true), 10000);
    // The second round asks for the anchor already used, which must count as a new jump and not as
    // an unchanged value.
    for (int round = 0; round < 2; ++round) {
      QCOMPARE(evaluate(*reader.webView(), "window.scrollY").toDouble(), 0.0);
      QVERIFY(clickHeading(reader, "it's"));
      QCOMPARE(reader.pendingJump(), std::optional<QString>("it's"));
      // The jump has to be cleared once it is carried out; if it stayed set, the next round could
      // not tell a new request from the old one.
      QTRY_COMPARE(reader.pendingJump(), std::nullopt);
      QCOMPARE(reader.tocPlacement(), Placement::docked);  // nothing else changes
      // Smooth scrolling moves the page over some time, so the position is polled.
      QTRY_VERIFY_WITH_TIMEOUT(evaluate(*reader.webView(), "window.scrollY").toDouble() > 100, 10000);
      // Back to the top, where the next round expects to start.
      evaluate(*reader.webView(), "window.scrollTo(0, 0)");
    }
  }

  // The core refuses a backslash in an id, so a page made by hand holds one.
  void backslashAnchorScrolls() {
    FakeCore fake;
    // The attribute stands in single quotes, so its apostrophe is written as an entity; the id the
    // page ends up with is a\b'c. The tall blocks leave room to scroll on both sides of the
    // heading.
    QString page = "<html><body><h1 id='top'>Top</h1><div style='height:3000px'></div>"
                   "<h2 id='a\\b&#39;c'>Deep</h2><div style='height:3000px'></div></body></html>";
    fake.page = page;
    ReaderCore core = fake.core();
    // The real outline would find no heading in "anything", so the list is supplied by hand with
    // the same anchor as the page's id.
    core.outline = [](std::string_view) {
      return std::vector<oc::MdHeading>{{1, "Top", 1, "top"}, {2, "Deep", 2, "a\\b'c"}};
    };
    auto doc = markdown("anything");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance, core);
    show(reader, 900);
    QTRY_COMPARE_WITH_TIMEOUT(reader.headingList()->count(), 2, 5000);
    // Escaped twice, for C++ and for the script: four backslashes here are two in the script and
    // one in the id.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*reader.webView(), "!!document.getElementById(\"a\\\\b'c\")"), QVariant(true),
                              10000);
    QVERIFY(clickHeading(reader, "a\\b'c"));
    // The heading lies below a block of 3000 pixels, so a position beyond 1000 cannot come from a
    // jump to the top heading.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(*reader.webView(), "window.scrollY").toDouble() > 1000, 10000);
  }

  void darkFlipReloads() {
    FakeCore fake;
    auto doc = markdown("text");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance, fake.core());
    QTRY_COMPARE_WITH_TIMEOUT(reader.pageText(), QStringLiteral("<p>text|light|100</p>"), 5000);
    // Counted only after the first page has arrived; otherwise that load could be mistaken for the
    // one caused by the flip.
    const int loads = reader.webView()->loads();
    web_.appearance->apply(QStringLiteral("dark"));
    QTRY_COMPARE_WITH_TIMEOUT(reader.pageText(), QStringLiteral("<p>text|dark|100</p>"), 5000);
    // Exactly one more load: a flip must not load the page twice.
    QCOMPARE(reader.webView()->loads(), loads + 1);
    // The appearance is shared by the whole class, and later tests expect light pages.
    web_.appearance->apply(QStringLiteral("light"));
    QTRY_COMPARE_WITH_TIMEOUT(reader.pageText(), QStringLiteral("<p>text|light|100</p>"), 5000);
  }

  // A slow run for an older text finishes after the newer one: dropped.
  void stalePageIsDropped() {
    FakeCore fake;
    auto doc = markdown("slow");
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance, fake.core());
    // The edit follows at once, while the run for "slow" still has its 600 ms of sleep ahead.
    doc->editorDidChange(QStringLiteral("fast"));
    QTRY_COMPARE_WITH_TIMEOUT(reader.pageText(), QStringLiteral("<p>fast|light|100</p>"), 5000);
    // Two finished runs prove that the slow one did start and complete; without this check the
    // test could pass with no stale page ever made.
    QTRY_COMPARE_WITH_TIMEOUT(fake.finished.load(), 2, 5000);
    QTest::qWait(100);  // the slow run's delivery, had it been kept
    QCOMPARE(reader.pageText(), QStringLiteral("<p>fast|light|100</p>"));
  }

  void editLeavesReaderMode() {
    auto doc = markdown("# A");
    doc->setReaderMode(true);
    MarkdownReaderView reader(doc.get(), *web_.prefs, *web_.appearance);
    reader.editButton()->click();
    // The mode is kept in the document, not in the reader, so the button's effect is read there.
    QVERIFY(!doc->readerMode());
  }
};

QTEST_MAIN(MdReaderTest)
#include "md_reader_test.moc"
