// The PDF reader as the user meets it: toolbar, page field, unlock form,
// sidebars, layout and the bus commands.
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "model/command_bus.h"
#include "model/string_table.h"
#include "pdf_fixtures.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "viewers/pdf_controller.h"
#include "viewers/pdf_page_view.h"
#include "viewers/pdf_reader_view.h"
#include "viewers/pdf_thumbnails.h"

using namespace oc::viewers;
using oc::model::CommandBus;
using oc::model::L;

// Lets the enum travel through the test data columns, which hold their values as QVariant. The
// macro specialises a template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(PdfReaderView::Content)

namespace {

// Returns only once the window is exposed, because visibility, mouse clicks and rendering depend
// on it. It ends with qFatal because QVERIFY returns without a value and cannot be used in a
// function that returns one.
std::unique_ptr<PdfReaderView> shown(const QString &path) {
  auto reader = std::make_unique<PdfReaderView>(path);
  reader->resize(1000, 700);
  reader->show();
  if (!QTest::qWaitForWindowExposed(reader.get())) qFatal("the reader was not shown");
  return reader;
}

void typeAndReturn(QLineEdit *field, const QString &text) {
  // setText replaces whatever the field held; the Return key then submits it as a user would.
  field->setText(text);
  QTest::keyClick(field, Qt::Key_Return);
}

}  // namespace

// Each test opens its own reader window, which is destroyed at the end of the test. The command
// bus is one shared instance, so a posted command reaches whichever reader is open at that moment.
class PdfReaderTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Qt Test runs this once, before the first test.
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  void content_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<PdfReaderView::Content>("content");
    QTest::addColumn<QString>("count");
    // The label shows the page count after a slash, and it reads "/ 0" for a locked file just as
    // for one that cannot be read.
    QTest::newRow("a PDF") << oc::test::samplePdf(12) << PdfReaderView::Content::pages << "/ 12";
    QTest::newRow("locked") << oc::test::lockedPdf() << PdfReaderView::Content::unlockForm << "/ 0";
    QTest::newRow("not a PDF") << oc::test::notPdf() << PdfReaderView::Content::placeholder << "/ 0";
    QTest::newRow("no path") << QString() << PdfReaderView::Content::placeholder << "/ 0";
  }

  void content() {
    QFETCH(QString, path);
    QFETCH(PdfReaderView::Content, content);
    QFETCH(QString, count);
    auto reader = shown(path);
    QCOMPARE(reader->content(), content);
    QCOMPARE(reader->pageCountLabel()->text(), count);
    // The page field holds "1" only when pages are shown and is empty otherwise. The page view
    // exists only in that state too; in the others pageView() returns null.
    QCOMPARE(reader->pageField()->text(), content == PdfReaderView::Content::pages ? "1" : "");
    QCOMPARE(reader->pageView() != nullptr, content == PdfReaderView::Content::pages);
  }

  // Visible pages arrive from the render thread at their shown size in
  // device pixels; only those near the viewport are asked for.
  void pagesRender() {
    auto reader = shown(oc::test::samplePdf(12));
    PdfPageView *view = reader->pageView();
    // Both conditions are needed: no pending renders could also mean that none has been asked for
    // yet, so the cache must hold something as well.
    QTRY_VERIFY(view->pendingRenders() == 0 && view->cache().size() > 0);
    // The cache key holds the size in device pixels, so the shown size is multiplied by the pixel
    // ratio; at a ratio of 2, a page 500 wide is stored 1000 wide.
    const QSize first = (QSizeF(view->pageRect(0).size()) * view->devicePixelRatioF()).toSize();
    QVERIFY(view->cache().find(PdfImageKey{0, first, 0}));
    // Three images at most out of 12 pages show that the rest were not rendered.
    QVERIFY(view->cache().size() <= 3);
  }

  void pageField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");  // -1: stays on page index 4
    QTest::newRow("3") << "3" << 2;
    QTest::newRow("+3") << "+3" << 2;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-4") << "-4" << 0;
    QTest::newRow("999") << "999" << 9;
    // Cut to 32 bits this number would be 1 and lead to the first page. It has to be clamped as a
    // 64-bit value, which gives the last page, index 9.
    QTest::newRow("2^32 + 1") << "4294967297" << 9;
    QTest::newRow("int64 minimum") << "-9223372036854775808" << 0;
    QTest::newRow("int64 maximum") << "9223372036854775807" << 9;
    QTest::newRow("trailing space") << "3 " << -1;
    QTest::newRow("decimal point") << "3.0" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("letters") << "abc" << -1;
  }

  void pageField() {
    QFETCH(QString, text);
    QFETCH(int, index);
    auto reader = shown(oc::test::samplePdf(10));
    // Index 4 differs from each accepted result, so a jump can be told from no reaction.
    reader->controller()->go(4);
    QCOMPARE(reader->pageField()->text(), QStringLiteral("5"));
    typeAndReturn(reader->pageField(), text);
    if (index < 0) {
      QCOMPARE(reader->controller()->pageIndex(), 4);
      // Text that is no number stays in the field as typed, and the page does not move.
      QCOMPARE(reader->pageField()->text(), text);
    } else {
      QCOMPARE(reader->controller()->pageIndex(), index);
      // After a jump the field is rewritten with the page reached: "+3" becomes "3", and "999"
      // becomes "10" in a document of ten pages.
      QCOMPARE(reader->pageField()->text(), oc::test::decimal(index + 1));
    }
  }

  void pageButtons_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    // The buttons are off at the ends: no previous page at index 0, no next page at index 9.
    // Without a document both are off.
    QTest::newRow("first page") << oc::test::samplePdf(10) << 0 << false << true;
    QTest::newRow("middle page") << oc::test::samplePdf(10) << 5 << true << true;
    QTest::newRow("last page") << oc::test::samplePdf(10) << 9 << true << false;
    QTest::newRow("not a PDF") << oc::test::notPdf() << 0 << false << false;
  }

  void pageButtons() {
    QFETCH(QString, path);
    QFETCH(int, page);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    auto reader = shown(path);
    reader->controller()->go(page);
    QCOMPARE(reader->prevPageButton()->isEnabled(), prev);
    QCOMPARE(reader->nextPageButton()->isEnabled(), next);
    // A click on a disabled button would do nothing, so only rows with a next page click it: index
    // 0 goes to 1, and 5 to 6.
    if (next) {
      QTest::mouseClick(reader->nextPageButton(), Qt::LeftButton);
      QCOMPARE(reader->controller()->pageIndex(), page + 1);
    }
  }

  void unlockFlow() {
    auto reader = shown(oc::test::lockedPdf());
    QCOMPARE(reader->content(), PdfReaderView::Content::unlockForm);
    QVERIFY(reader->unlockButton()->isDefault());
    QVERIFY(!reader->wrongPasswordLabel()->isVisible());
    // Repeated failures must behave alike: each one shows the message, empties the field and keeps
    // the form, so the next attempt starts clean.
    for (int attempt = 0; attempt < 3; ++attempt) {
      reader->passwordField()->setText(QStringLiteral("wrong"));
      QTest::mouseClick(reader->unlockButton(), Qt::LeftButton);
      QVERIFY(reader->wrongPasswordLabel()->isVisible());
      QVERIFY(reader->passwordField()->text().isEmpty());
      QCOMPARE(reader->content(), PdfReaderView::Content::unlockForm);
    }
    typeAndReturn(reader->passwordField(), QStringLiteral("secret"));
    QCOMPARE(reader->content(), PdfReaderView::Content::pages);
    // The password is cleared from the field after success too, not only after a failure.
    QVERIFY(reader->passwordField()->text().isEmpty());
    QCOMPARE(reader->pageCountLabel()->text(), QStringLiteral("/ 12"));
    QCOMPARE(reader->pageField()->text(), QStringLiteral("1"));
    // The search has to work on the document just unlocked, without loading it again.
    reader->searchField()->setText(QStringLiteral("resume"));
    QTest::keyClick(reader->searchField(), Qt::Key_Return);
    QCOMPARE(reader->statusLabel()->text(), QStringLiteral("1 / 12"));
  }

  void commandsWaitForAPageView() {
    auto reader = shown(oc::test::lockedPdf());
    // Both commands are posted while the unlock form is showing. They are dropped, not queued:
    // after unlocking, the view still fits the page by itself, and only the zoom posted after that
    // takes effect.
    CommandBus::instance().post(CommandBus::zoomIn);
    CommandBus::instance().post(CommandBus::find);
    QVERIFY(!reader->searchField()->hasFocus());
    typeAndReturn(reader->passwordField(), QStringLiteral("secret"));
    QVERIFY(reader->pageView()->autoScales());
    CommandBus::instance().post(CommandBus::zoomIn);
    QVERIFY(!reader->pageView()->autoScales());
  }

  void commands() {
    auto reader = shown(oc::test::samplePdf(12));
    // Keyboard focus needs an active window; without this wait the hasFocus check further down
    // could fail.
    reader->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(reader.get()));
    PdfPageView *view = reader->pageView();
    const double fitted = view->scale();
    // Command names must match exactly. Other letter case or a trailing space leaves the zoom
    // alone.
    CommandBus::instance().post(QStringLiteral("zoomin"));
    CommandBus::instance().post(QStringLiteral("zoomIn "));
    QVERIFY(view->autoScales());
    CommandBus::instance().post(CommandBus::zoomIn);
    CommandBus::instance().post(CommandBus::zoomIn);
    // Two steps from the fitted scale, each by 1.2, make 1.44 times that scale. Zooming out once
    // takes one step back.
    QCOMPARE(view->scale(), fitted * 1.2 * 1.2);
    CommandBus::instance().post(CommandBus::zoomOut);
    QCOMPARE(view->scale(), fitted * 1.2 * 1.2 * 0.8333333333333334);
    CommandBus::instance().post(CommandBus::zoomReset);
    QCOMPARE(view->scale(), 1.0);
    // With nothing typed in the search field, searching shows no status at all.
    CommandBus::instance().post(CommandBus::findNext);
    QVERIFY(reader->statusLabel()->isHidden());
    CommandBus::instance().post(CommandBus::find);
    QVERIFY(reader->searchField()->hasFocus());
    reader->searchField()->setText(QStringLiteral("résumé"));
    // The text was only set, not submitted, so the command itself must pick it up from the field.
    // As a new query going backward it starts at the last hit, and findNext then wraps to the
    // first.
    CommandBus::instance().post(CommandBus::findPrev);
    QCOMPARE(reader->statusLabel()->text(), QStringLiteral("12 / 12"));
    QVERIFY(reader->statusLabel()->isVisible());
    CommandBus::instance().post(CommandBus::findNext);
    QCOMPARE(reader->statusLabel()->text(), QStringLiteral("1 / 12"));
    QCOMPARE(reader->pageField()->text(), QStringLiteral("1"));
  }

  void scrollingFollowsTheField() {
    auto reader = shown(oc::test::samplePdf(12));
    PdfPageView *view = reader->pageView();
    // Scrolls the bar directly instead of using the controller, to check that the page number
    // follows the view: index 4 shows as "5".
    view->verticalScrollBar()->setValue(view->pageRect(4).top());
    QCOMPARE(reader->pageField()->text(), QStringLiteral("5"));
    // The end of the scroll range has to count as the last page, which also turns the next button
    // off.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QCOMPARE(reader->pageField()->text(), QStringLiteral("12"));
    QVERIFY(!reader->nextPageButton()->isEnabled());
  }

  void twoUpLaysOutPairs() {
    auto reader = shown(oc::test::samplePdf(12));
    PdfPageView *view = reader->pageView();
    QVERIFY(view->pageRect(1).top() > view->pageRect(0).bottom());
    QTest::mouseClick(reader->twoPagesButton(), Qt::LeftButton);
    QVERIFY(reader->controller()->twoUp());
    // Pages 0 and 1 share a row, with page 1 on the right, and page 2 starts the next row. Both
    // pages of the pair must fit into the viewport width together. A second click on the button
    // goes back to one page per row.
    QCOMPARE(view->pageRect(1).top(), view->pageRect(0).top());
    QVERIFY(view->pageRect(1).left() > view->pageRect(0).right());
    QVERIFY(view->pageRect(2).top() > view->pageRect(0).bottom());
    QVERIFY(view->pageRect(0).width() + view->pageRect(1).width() <= view->viewport()->width());
    QTest::mouseClick(reader->twoPagesButton(), Qt::LeftButton);
    QVERIFY(view->pageRect(1).top() > view->pageRect(0).bottom());
  }

  void thumbnailsReopen() {
    auto reader = shown(oc::test::samplePdf(12));
    QVERIFY(!reader->thumbnails());
    // Closing the sidebar makes thumbnails() null again. The second round checks that reopening
    // gives a model on the same document that renders anew.
    for (int round = 0; round < 2; ++round) {
      QTest::mouseClick(reader->thumbnailsButton(), Qt::LeftButton);
      QVERIFY(reader->thumbnails());
      QCOMPARE(reader->thumbnails()->thumbnailModel()->rowCount(), 12);
      QCOMPARE(reader->thumbnails()->thumbnailModel()->document(), reader->controller()->document());
      // Rendered thumbnails arrive later, so the check is repeated until the first one is there or
      // the time runs out.
      QTRY_VERIFY(reader->thumbnails()->thumbnailModel()->renderedCount() > 0);
      QTest::mouseClick(reader->thumbnailsButton(), Qt::LeftButton);
      QVERIFY(!reader->thumbnails());
    }
    QTest::mouseClick(reader->thumbnailsButton(), Qt::LeftButton);
    PdfThumbnails *thumbs = reader->thumbnails();
    // The link works both ways: a click on row 2 moves the reader to page index 2, and a jump to
    // index 5 by the controller moves the current row.
    const QRect third = thumbs->visualRect(thumbs->model()->index(2, 0));
    QTest::mouseClick(thumbs->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(reader->controller()->pageIndex(), 2);
    reader->controller()->go(5);
    QCOMPARE(thumbs->currentIndex().row(), 5);
  }

  void outlineList() {
    auto reader = shown(oc::test::samplePdf(12));
    QTest::mouseClick(reader->outlineButton(), Qt::LeftButton);
    QVERIFY(reader->outlineList()->isVisible());
    // A document without an outline gives a single row with a message, not an empty list.
    QCOMPARE(reader->outlineList()->count(), 1);
    QCOMPARE(reader->outlineList()->item(0)->text(), L::t(u"noOutline"));

    // The sidebar stays open while the path changes, so the list must be refilled for the new
    // document.
    reader->setPath(oc::test::outlinePdf());
    QCOMPARE(reader->pageCountLabel()->text(), QStringLiteral("/ 3"));
    QListWidget *list = reader->outlineList();
    // The file has ten outline items; the one below depth 4 is not listed.
    QCOMPARE(list->count(), 9);
    // Moves off the first page beforehand, otherwise the click on "NoDest" would change nothing
    // that can be seen.
    reader->controller()->go(2);
    // "NoDest" leads to the first page and shows page number 1.
    QListWidgetItem *noDest = list->item(2);
    auto labels = list->itemWidget(noDest)->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels[0]->text(), QStringLiteral("NoDest"));
    QCOMPARE(labels[1]->text(), QStringLiteral("1"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(noDest).center());
    QCOMPARE(reader->controller()->pageIndex(), 0);
    QCOMPARE(reader->pageField()->text(), QStringLiteral("1"));
    // Deeper entries are indented.
    QVERIFY(list->itemWidget(list->item(8))->layout()->contentsMargins().left() >
            list->itemWidget(list->item(4))->layout()->contentsMargins().left());
  }

  void followsARename() {
    auto reader = shown(oc::test::samplePdf(12));
    reader->searchField()->setText(QStringLiteral("resume"));
    QTest::keyClick(reader->searchField(), Qt::Key_Return);
    // Makes sure there are hits to lose before the path changes.
    QVERIFY(!reader->pageView()->hits().isEmpty());
    reader->setPath(oc::test::samplePdf(10));
    QCOMPARE(reader->pageCountLabel()->text(), QStringLiteral("/ 10"));
    QVERIFY(reader->pageView()->hits().isEmpty());
    QVERIFY(reader->statusLabel()->isHidden());
    // When the new file cannot be read, the placeholder takes over and the page view is gone, so a
    // pointer to it must not be kept across setPath.
    reader->setPath(oc::test::notPdf());
    QCOMPARE(reader->content(), PdfReaderView::Content::placeholder);
    QCOMPARE(reader->pageView(), nullptr);
  }
};

QTEST_MAIN(PdfReaderTest)
#include "pdf_reader_test.moc"
