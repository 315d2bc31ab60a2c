// The live preview: one core call per typing pause, the right path for each
// language, a rerun on a light/dark change, jumps from the table, and no
// stale result over a newer one.
#include "viewers/document_preview.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "editor/appearance.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "test_support.h"
#include "web_view_setup.h"
#include "viewers/csv_table_model.h"
#include "viewers/csv_table_view.h"
#include "viewers/web_view.h"

using namespace std::chrono_literals;
using oc::model::EditorDocument;
using oc::viewers::DocumentPreview;
using oc::viewers::PreviewCore;

namespace {

// The real core with its Markdown page counted, timed and optionally slow.
struct CountingCore {
  // Guards the two lists, so a test can poll calls() while a render is adding to them.
  std::mutex lock;
  QList<qint64> callTimes;  // ms on `clock` when each render started
  QList<bool> darkFlags;
  QElapsedTimer clock;

  // The returned function captures this, so the CountingCore must outlive the preview that uses
  // it. The tests declare it first, and locals are destroyed in reverse order.
  PreviewCore core() {
    PreviewCore c = PreviewCore::real();
    c.markdownPreviewPage = [this](std::string_view md, bool dark, std::string_view accent) {
      {
        // Held only for the two appends. If it also covered the sleep below, calls() would block
        // for 700 ms and a test could not see that a slow render has started.
        const std::lock_guard guard(lock);
        callTimes << clock.elapsed();
        darkFlags << dark;
      }
      if (md.find("slow") != std::string_view::npos) std::this_thread::sleep_for(700ms);
      // Text, accent and scheme all go into the page, so one comparison of pageText() checks all
      // three inputs, as in "<p>text|#E5A50A|dark</p>".
      return "<p>" + std::string(md) + "|" + std::string(accent) + (dark ? "|dark" : "|light") + "</p>";
    };
    return c;
  }
  int calls() {
    const std::lock_guard guard(lock);
    return int(callTimes.size());
  }
};

std::unique_ptr<EditorDocument> document(const QString &text, const QString &language) {
  return std::make_unique<EditorDocument>(std::nullopt, text, QStringLiteral("UTF-8"), false,
                                          oc::LineEnding::Lf, language);
}

}  // namespace

// The web set-up is started once and its preferences and appearance serve every function here. A
// test that changes the scheme has to put it back to light, which others expect in their page
// text.
class DocumentPreviewTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::WebViewSetup web_;

 private slots:
  void initTestCase() {
    web_.start(QStringLiteral("light"));
  }
  void cleanupTestCase() {
    web_.finish();
  }

  void typingBurstRendersOnceAfterThePause() {
    CountingCore counting;
    counting.clock.start();
    auto doc = document("# a", "Markdown");
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance, counting.core());
    // The first render has to be counted before typing starts, or the burst's own render could not
    // be told from it.
    QTRY_COMPARE_WITH_TIMEOUT(counting.calls(), 1, 5000);  // the first result
    QString text = "# a";
    qint64 lastEdit = 0;
    // Five edits about 50 ms apart, each meant to arrive before the pause has run out, so only the
    // last one leads to a render.
    for (int i = 0; i < 5; ++i) {
      text += u'x';
      doc->editorDidChange(text);
      lastEdit = counting.clock.elapsed();
      QTest::qWait(50);
    }
    QTRY_COMPARE_WITH_TIMEOUT(counting.calls(), 2, 5000);
    // The count is already 2; the extra wait gives an unwanted third render time to show up.
    QTest::qWait(400);
    QCOMPARE(counting.calls(), 2);
    // lastEdit is read just after the edit was handed over, so the gap is measured slightly short,
    // never long.
    QVERIFY(counting.callTimes.last() - lastEdit >= 180);
    QTRY_COMPARE_WITH_TIMEOUT(preview.pageText(), QStringLiteral("<p># axxxxx|#E5A50A|light</p>"), 5000);
  }

  void darkFlipRerenders() {
    CountingCore counting;
    counting.clock.start();
    auto doc = document("text", "Markdown");
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance, counting.core());
    QTRY_COMPARE_WITH_TIMEOUT(counting.calls(), 1, 5000);
    web_.appearance->apply(QStringLiteral("dark"));
    QTRY_COMPARE_WITH_TIMEOUT(preview.pageText(), QStringLiteral("<p>text|#E5A50A|dark</p>"), 5000);
    web_.appearance->apply(QStringLiteral("light"));
    QTRY_COMPARE_WITH_TIMEOUT(counting.calls(), 3, 5000);
    // One entry per render, in order: the first, the flip to dark and the flip back.
    QCOMPARE(counting.darkFlags, (QList<bool>{false, true, false}));
  }

  // The line goes first and the text follows unchanged; no core call.
  void htmlIsTheTextBehindTheScriptBlock() {
    CountingCore counting;
    const QString text = "<!DOCTYPE html><p>hi</p><script>x()</script>";
    auto doc = document(text, "HTML");
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance, counting.core());
    QTRY_COMPARE_WITH_TIMEOUT(preview.pageText(), QLatin1String(oc::viewers::htmlScriptBlock) + text, 5000);
    QCOMPARE(QLatin1String(oc::viewers::htmlScriptBlock).size(), 71);
    // The counter sits in the Markdown function, so 0 means the HTML text did not go through it.
    QCOMPARE(counting.calls(), 0);
  }

  void tablesByLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fields");
    // Tabs give 2 fields in each line, while commas would split the first line into 4.
    QTest::newRow("TSV splits on tabs despite commas") << "TSV" << "a,b\tc,d,e\n1,2\t3,4,5\n" << 2;
    // Semicolons give 3 fields; a fixed comma would give 1.
    QTest::newRow("CSV detects its delimiter") << "CSV" << "a;b;c\n1;2;3\n" << 3;
  }
  void tablesByLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(int, fields);
    auto doc = document(text, language);
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance);
    QVERIFY(preview.tableView());
    QVERIFY(!preview.webView());
    // The table arrives some time after construction, so the test waits for it before reading the
    // columns.
    QTRY_VERIFY_WITH_TIMEOUT(preview.tableView()->model()->table().has_value(), 5000);
    QCOMPARE(preview.tableView()->model()->fieldColumns(), fields);
  }

  void tableRowJumpSelectsTheLine() {
    QString text;
    for (int i = 1; i <= 9; ++i) text += "v" + oc::test::decimal(i) + ",x\n";
    auto doc = document(text, "CSV");
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance);
    int changes = 0;
    connect(doc.get(), &EditorDocument::changed, this, [&] { ++changes; });
    preview.jump(7);
    const oc::model::Utf16Range line7 = doc->rangeOfLine(7);
    QCOMPARE(doc->selection(), line7);
    QCOMPARE(doc->pendingSelection(), std::optional(line7));
    QCOMPARE(text.mid(qsizetype(line7.location), qsizetype(line7.length)), QStringLiteral("v7,x\n"));
    QVERIFY(changes >= 1);
  }

  void languageChangeReplacesTheChild() {
    auto doc = document("a,b\n1,2\n", "CSV");
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance);
    QTRY_VERIFY_WITH_TIMEOUT(preview.tableView()->model()->table().has_value(), 5000);
    doc->setLanguage(QStringLiteral("HTML"));
    // Checked without waiting: the table must be gone as soon as setLanguage() returns. Only the
    // page text that replaces it may come later.
    QVERIFY(!preview.tableView());
    QTRY_COMPARE_WITH_TIMEOUT(preview.pageText(), QLatin1String(oc::viewers::htmlScriptBlock) + "a,b\n1,2\n", 5000);
  }

  // A slow render overtaken by a newer one never shows.
  void staleRenderDoesNotOverwrite() {
    CountingCore counting;
    counting.clock.start();
    // The word "slow" makes the counting core sleep for 700 ms.
    auto doc = document("slow", "Markdown");
    DocumentPreview preview(doc.get(), *web_.prefs, *web_.appearance, counting.core());
    QTRY_COMPARE_WITH_TIMEOUT(counting.calls(), 1, 5000);  // the slow one is running
    doc->editorDidChange(QStringLiteral("fast"));
    QTRY_COMPARE_WITH_TIMEOUT(preview.pageText(), QStringLiteral("<p>fast|#E5A50A|light</p>"), 5000);
    // Longer than the 700 ms sleep, so the overtaken render has had time to finish and deliver its
    // result before the page is checked again.
    QTest::qWait(900);
    QCOMPARE(preview.pageText(), QStringLiteral("<p>fast|#E5A50A|light</p>"));
  }
};

QTEST_MAIN(DocumentPreviewTest)
#include "document_preview_test.moc"
