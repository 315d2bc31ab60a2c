// The editor's background colouring: where the core runs, coalescing,
// stale results, CSV columns, the size limit, marks, lifetime and the
// visible-region-first pass against the real core (offscreen).
#include <QSemaphore>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>
#include <QMutex>
#include <atomic>

#include "editor/code_editor.h"
#include "editor/colour_pass.h"
#include "editor/highlighter.h"
#include "model/editor_document.h"
#include "test_support.h"

using oc::LineEnding;
using oc::editor::CodeEditor;
using oc::editor::ColourBackend;
using oc::editor::ColourJob;
using oc::editor::ColourResult;
using oc::editor::EditorTheme;
using oc::editor::Highlighter;
using oc::model::EditorDocument;
using oc::model::Utf16Range;

namespace {

// Records calls and threads; passes through to the core unless told.
struct FakeBackend final : ColourBackend {
  // Guards threads, which worker threads append to while the test thread reads it.
  QMutex mutex;
  QList<QThread *> threads;
  // Counted on worker threads and read on the test's thread, hence atomic.
  std::atomic<int> highlights{0}, delimiters{0}, columns{0};
  bool realHighlight = true;
  std::vector<oc::HighlightSpan> canned;  // used when realHighlight is false
  // A null pointer lets calls through. The semaphore usually lives on a test's stack, so the test
  // must release enough permits and let the blocked calls end before it returns.
  std::atomic<QSemaphore *> gate{nullptr};            // each call waits for one permit

  // The thread is recorded before the wait, so a test can see that a call has begun while it is
  // still blocked. The lock is given up first; otherwise a waiting call would shut out everyone
  // else who needs the list.
  void enter() {
    {
      QMutexLocker lock(&mutex);
      threads.append(QThread::currentThread());
    }
    // The pointer is loaded once, so setting the gate to null between the test and the acquire
    // does no harm.
    if (QSemaphore *g = gate.load()) g->acquire();
  }
  std::vector<oc::HighlightSpan> highlight(std::string_view text, std::string_view language) override {
    enter();
    // Counted only after the gate has been passed, so a call that is still blocked does not show
    // in the number.
    ++highlights;
    return realHighlight ? ColourBackend::highlight(text, language) : canned;
  }
  std::string detectCsvDelimiter(std::string_view text) override {
    enter();
    ++delimiters;
    return ColourBackend::detectCsvDelimiter(text);
  }
  std::vector<oc::ColumnSpan> csvColumnSpans(std::string_view text, std::string_view d) override {
    enter();
    ++columns;
    return ColourBackend::csvColumnSpans(text, d);
  }
  int calls() const { return highlights + delimiters + columns; }
};

std::unique_ptr<EditorDocument> makeDoc(const QString &text, const QString &language) {
  return std::make_unique<EditorDocument>(std::nullopt, text, "UTF-8", false, LineEnding::Lf, language);
}

// The format of the character at a position of a block, from the laid-out
// formats; none where no format covers it.
std::optional<QTextCharFormat> formatAt(const CodeEditor &ed, int blockNumber, int pos) {
  // The block number must exist in the document. The formats are read from the block's layout,
  // where highlighters put theirs; these are not part of the document's own character formats.
  const QTextBlock b = ed.document()->findBlockByNumber(blockNumber);
  for (const auto &r : b.layout()->formats())
    if (pos >= r.start && pos < r.start + r.length) return r.format;
  return std::nullopt;
}

// Its token colour; invalid where none is set.
QColor colourAt(const CodeEditor &ed, int blockNumber, int pos) {
  // A format may carry only a background, such as that of a mark, so a covered position can still
  // have no token colour.
  const auto f = formatAt(ed, blockNumber, pos);
  return f && f->hasProperty(QTextFormat::ForegroundBrush) ? f->foreground().color() : QColor();
}

bool anyBackground(const CodeEditor &ed) {
  for (QTextBlock b = ed.document()->begin(); b.isValid(); b = b.next())
    for (const auto &r : b.layout()->formats())
      if (r.format.hasProperty(QTextFormat::BackgroundBrush)) return true;
  return false;
}

// Waits for a result, then one more turn: attaching the painter runs its
// first pass on the next turn.
bool waitPainted(const CodeEditor &ed, int count, int ms = 5000) {
  // The count is the total since the editor was made, not the number of new results, so callers
  // pass 2 for the second one. On a timeout the result is false.
  const bool ok = QTest::qWaitFor([&] { return ed.highlighter().paintedResults() >= count; }, ms);
  QTest::qWait(1);
  return ok;
}

}  // namespace

class ColourTest final : public oc::test::TestCase {
  Q_OBJECT

  std::shared_ptr<FakeBackend> fake_;

 private slots:
  // The backend is set for all highlighters at once, so it has to be in place before a test
  // creates its editor, whose first job would otherwise run without the counters.
  void init() {
    fake_ = std::make_shared<FakeBackend>();
    Highlighter::setBackend(fake_);
  }
  void cleanup() {
    Highlighter::setBackend(nullptr);
    // Jobs of a closed editor may still hold the fake; let them end.
    QTest::qWait(20);
  }

  void coreRunsOffTheGuiThread() {
    auto doc = makeDoc("int main() { return 0; } // done\n", "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    // Jobs may still be adding to the list, so it is read under the lock.
    QMutexLocker lock(&fake_->mutex);
    QVERIFY(!fake_->threads.isEmpty());
    for (QThread *t : fake_->threads) QVERIFY(t != QThread::currentThread());
  }

  void burstPaintsOnceWithTheLastGeneration() {
    auto doc = makeDoc("x\n", "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    // The first painting is left out by keeping both counts from before the typing.
    const int calls = fake_->highlights, painted = ed.highlighter().paintedResults();
    ed.show();
    ed.setFocus();
    ed.moveCursor(QTextCursor::End);
    QTest::keyClicks(&ed, "// a");  // first four keys
    QTest::keyClicks(&ed, "b");     // the fifth
    // The generation after the last key is kept, to show further down that nothing started a newer
    // one while the test waited.
    const quint64 last = ed.highlighter().generation();
    QVERIFY(waitPainted(ed, painted + 1));
    // This extra time would let a second, late result arrive and break the count below.
    QTest::qWait(200);
    QCOMPARE(ed.highlighter().paintedResults(), painted + 1);
    QCOMPARE(fake_->highlights - calls, 1);
    QCOMPARE(ed.highlighter().generation(), last);
    // The fifth key's text is coloured: the comment reaches its end.
    QCOMPARE(colourAt(ed, 1, 3), EditorTheme::dark().tokens[0]);
  }

  // A new result is compared with what is already painted and only the blocks that differ are run
  // again, so typing in a long text stays cheap.
  void oneTypedCharacterReRunsAFewBlocks() {
    QString text;
    for (int i = 0; i < 300; ++i) text += QStringLiteral("int v%1 = %1; // note\n").arg(i);
    auto doc = makeDoc(text, "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.show();
    // The text may be painted in a visible part first and as a whole later. Waiting for settled()
    // as well keeps that second result out of the counts taken next.
    QVERIFY(QTest::qWaitFor([&] { return ed.highlighter().paintedResults() >= 1 && ed.highlighter().settled(); }, 5000));
    QTest::qWait(1);
    const int runs = ed.highlighter().blocksRun(), painted = ed.highlighter().paintedResults();
    const int line = 150;
    const QTextBlock block = ed.document()->findBlockByNumber(line);
    const QColor first = colourAt(ed, line, 0);
    QVERIFY(first.isValid());
    // A cursor made from a block stands at its start, so the space goes in at column 0 and pushes
    // "int" to columns 1 to 3.
    QTextCursor c(block);
    ed.setTextCursor(c);
    ed.setFocus();
    QTest::keyClick(&ed, Qt::Key_Space);
    // Before the next result the colours have moved with their characters
    // and the typed one has none.
    QCOMPARE(colourAt(ed, line, 0), QColor());
    QCOMPARE(colourAt(ed, line, 1), first);
    QVERIFY(waitPainted(ed, painted + 1));
    // Of some 300 blocks at most 4 may be run again, counting both the shift at the key press and
    // the result that follows.
    QVERIFY(ed.highlighter().blocksRun() - runs <= 4);
    QCOMPARE(colourAt(ed, line, 1), first);
  }

  void resultOfAReplacedTextIsDropped() {
    auto doc = makeDoc("// one\n", "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    const QColor comment = EditorTheme::dark().tokens[0];
    QCOMPARE(colourAt(ed, 0, 2), comment);
    QSemaphore gate;
    // The gate is closed only after the first painting, so the job for the next text is the one
    // that gets stuck.
    fake_->gate = &gate;
    doc->setText("int two;\n");
    // The second change must come while this job is running. Without the wait the two changes
    // could merge into one request, and there would be no outdated result to drop.
    QVERIFY(QTest::qWaitFor([&] { return ed.highlighter().jobRunning(); }, 2000));
    doc->setText("// three\n");
    ed.updateNow();
    // Ten permits are more than enough for the blocked job and the one for the last text. Clearing
    // the gate afterwards lets later calls through without touching the semaphore.
    gate.release(10);
    fake_->gate = nullptr;
    QVERIFY(waitPainted(ed, 2));
    QTest::qWait(50);
    // Only the last text's result was painted.
    QCOMPARE(ed.highlighter().paintedResults(), 2);
    QCOMPARE(colourAt(ed, 0, 4), comment);
  }

  void zeroDelayOvertakesAWaitingRequest() {
    auto doc = makeDoc("// x\n", "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    // A wait far longer than the allowance below: painting in time means
    // the immediate request did not queue behind it.
    ed.highlighter().rehighlight(10000);
    ed.highlighter().rehighlight(0);
    QVERIFY(waitPainted(ed, 2, 5000));
  }

  // Each row gives the expected number of calls per backend function. The language name is matched
  // with its case, so "csv" goes to the ordinary highlighter.
  void csv_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("highlights");
    QTest::addColumn<int>("delimiters");
    QTest::addColumn<int>("columns");
    QTest::newRow("CSV detects, then columns") << "CSV" << 0 << 1 << 1;
    QTest::newRow("lower-case csv is a language") << "csv" << 1 << 0 << 0;
    QTest::newRow("TSV never asks for the delimiter") << "TSV" << 0 << 0 << 1;
  }
  void csv() {
    QFETCH(QString, language);
    const QChar d = language == u"TSV" ? u'\t' : u',';
    QStringList fields;
    // Fields run from f00 to f19. Each has three characters and a delimiter, so field k starts at
    // column 4k of its line.
    for (int i = 0; i < 20; ++i) fields << QStringLiteral("f%1").arg(i, 2, 10, QChar(u'0'));
    const QString line = fields.join(d);
    auto doc = makeDoc(line + u'\n' + line + u'\n', language);
    fake_->realHighlight = false;
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    QTEST(int(fake_->highlights), "highlights");
    QTEST(int(fake_->delimiters), "delimiters");
    QTEST(int(fake_->columns), "columns");
    // The lower-case row makes no column call and gets no canned spans, so it has no colours to
    // compare.
    if (fake_->columns > 0) {
      const auto &cols = EditorTheme::dark().csvColumns;
      // The column colours repeat: field 8, at column 32, has colour 0 again, and field 19 has
      // colour 3.
      QCOMPARE(colourAt(ed, 1, 8 * 4), cols[0]);
      QCOMPARE(colourAt(ed, 1, 19 * 4 + 1), cols[3]);
    }
  }

  void themeAndLanguageChangesRecolour() {
    auto doc = makeDoc("// a,b\n", "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    QCOMPARE(colourAt(ed, 0, 0), EditorTheme::dark().tokens[0]);
    ed.setTheme(EditorTheme::light());
    ed.updateNow();
    QVERIFY(waitPainted(ed, 2));
    QCOMPARE(colourAt(ed, 0, 0), EditorTheme::light().tokens[0]);
    doc->setLanguage("CSV");
    ed.updateNow();
    QVERIFY(waitPainted(ed, 3));
    // Column 5 of "// a,b" is the "b" after the comma. As C++ it was part of the comment; as CSV
    // it is the second field and takes the second column colour.
    QCOMPARE(colourAt(ed, 0, 5), EditorTheme::light().csvColumns[1]);
    doc->setLanguage("Plain Text");
    ed.updateNow();
    // Plain text still yields a result that counts as painted. It is what removes the old colours.
    QVERIFY(waitPainted(ed, 4));
    QCOMPARE(colourAt(ed, 0, 5), QColor());
  }

  void hugeCsvMakesNoCall() {
    QString text;
    // 111111 rows of 18 units make 1999998, and the filler below adds two "z" to reach the exact
    // size.
    const QString row = QStringLiteral("a,b,c,d,e,f,g,h,i\n");  // 18 units
    while (text.size() + row.size() <= 2'000'000) text += row;
    text += QString(2'000'000 - text.size(), u'z');
    QCOMPARE(text.size(), 2'000'000);
    auto doc = makeDoc(text, "CSV");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    // A result is reported even when the text is too large to colour, so waiting for it ends
    // without a single backend call.
    QVERIFY(QTest::qWaitFor([&] { return ed.highlighter().paintedResults() >= 1; }, 20000));
    QCOMPARE(fake_->calls(), 0);
  }

  void sizeLimit_data() {
    QTest::addColumn<int>("extraBytes");
    QTest::addColumn<int>("calls");
    QTest::newRow("exactly the limit is coloured") << 0 << 2;
    QTest::newRow("one byte more makes no call") << 1 << 0;
  }
  // The limit counts UTF-8 bytes, while the editor's text counts UTF-16 units. With two-byte
  // letters the text has about half as many units as bytes, so a check on units would let the
  // longer text through.
  void sizeLimit() {
    QFETCH(int, extraBytes);
    // Two-byte letters: UTF-16 length and UTF-8 size differ.
    const QString row = QString(999, QChar(0xE9)) + u'\n';  // 1999 bytes
    QString text;
    qsizetype bytes = 0;
    while (bytes + 1999 <= qsizetype(oc::editor::kMaxHighlightBytes)) {
      text += row;
      bytes += 1999;
    }
    // Fewer than 1999 bytes are left here. They are filled with two-byte letters, and an "a" takes
    // the odd byte if there is one.
    const qsizetype rest = qsizetype(oc::editor::kMaxHighlightBytes) - bytes;
    text += QString(rest / 2, QChar(0xE9));
    if (rest % 2) text += u'a';
    if (extraBytes) text += u'b';
    QCOMPARE(qsizetype(text.toUtf8().size()), qsizetype(oc::editor::kMaxHighlightBytes) + extraBytes);
    fake_->realHighlight = false;
    auto doc = makeDoc(text, "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    // The first result may be only the visible part. Waiting until no job runs makes sure that the
    // second call is counted too.
    QVERIFY(QTest::qWaitFor([&] { return !ed.loading() && ed.highlighter().paintedResults() >= 1 &&
                                         !ed.highlighter().jobRunning(); }, 20000));
    // Exactly the limit: the visible region and then the whole text.
    QTEST(int(fake_->highlights), "calls");
  }

  void marks_data() {
    QTest::addColumn<qsizetype>("extra");  // units past the text's end
    QTest::addColumn<bool>("painted");
    QTest::newRow("ending one past the end is skipped") << qsizetype(1) << false;
    QTest::newRow("ending exactly at the end is painted") << qsizetype(0) << true;
  }
  void marks() {
    QFETCH(qsizetype, extra);
    const QString text = "alpha beta\ngamma";
    auto doc = makeDoc(text, "Plain Text");
    fake_->realHighlight = false;
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    // The text has 16 units and "gamma" starts at 11, so the mark covers 5 units plus extra. With
    // one more it ends at 17 and is left out whole, not shortened to fit.
    doc->setMarks({Utf16Range(11, text.size() - 11 + extra)});
    ed.updateNow();
    QVERIFY(waitPainted(ed, 2));
    QTEST(anyBackground(ed), "painted");
    doc->setMarks({});
    ed.updateNow();
    QVERIFY(waitPainted(ed, 3));
    QVERIFY(!anyBackground(ed));
  }

  void paintingChangesNoState() {
    auto doc = makeDoc("int a; // note\nchar *b = \"s\";\n", "C++");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    // The state is read before the marks are set and the first result arrives, so both kinds of
    // painting fall between the two readings.
    const qint64 revision = doc->revision();
    const bool dirty = doc->isDirty();
    const int undo = ed.document()->availableUndoSteps();
    const QString text = doc->text();
    doc->setMarks({Utf16Range(0, 3)});
    ed.updateNow();
    QVERIFY(waitPainted(ed, 1));
    QTest::qWait(50);
    // Column 8 is inside the comment. This proves that something was painted; without it the
    // checks for unchanged state would pass with no painting at all.
    QVERIFY(formatAt(ed, 0, 8).has_value());
    QCOMPARE(doc->revision(), revision);
    QCOMPARE(doc->isDirty(), dirty);
    QCOMPARE(ed.document()->availableUndoSteps(), undo);
    QCOMPARE(doc->text(), text);
  }

  void closingWhileAJobSleeps() {
    QSemaphore gate;
    fake_->gate = &gate;
    auto doc = makeDoc("// x\n", "C++");
    auto ed = std::make_unique<CodeEditor>(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(QTest::qWaitFor([&] { return fake_->threads.size() > 0; }, 2000));
    // The job is still blocked, and its permits come only on the next line. Closing must therefore
    // not wait for the job, or the test would hang here.
    ed.reset();
    gate.release(10);
    // The freed job ends during this wait, while the semaphore and the fake still exist, and its
    // result has to be dropped because the editor is gone.
    QTest::qWait(50);
    fake_->gate = nullptr;
  }

  void tokenKindsMapFromOne() {
    fake_->realHighlight = false;
    // The canned spans colour "ab" and "cd" and leave the space between them free. Kinds count
    // from one and the colour table from zero, so Comment uses entry 0 and Deleted entry 15.
    fake_->canned = {{0, 2, oc::TokenKind::Comment}, {3, 5, oc::TokenKind::Deleted}};
    auto doc = makeDoc("ab cd", "C++");
    CodeEditor ed(*doc, EditorTheme::light(), 13, false);
    QVERIFY(waitPainted(ed, 1));
    QCOMPARE(colourAt(ed, 0, 0), EditorTheme::light().tokens[0]);
    QCOMPARE(colourAt(ed, 0, 4), EditorTheme::light().tokens[15]);
    QVERIFY(!formatAt(ed, 0, 2).has_value());
  }

  // Each chunk has something that runs over several lines or changes the language, such as a block
  // comment, a docstring, a fenced block or a script. These are the places where colouring only
  // the start of a text could differ from colouring all of it.
  void visibleRegionEqualsWholePass_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("chunk");
    QTest::newRow("C++") << "C++" << "/* block\n comment */ int f(int x) { return x * 2; } // c\n#define A \"s\"\n";
    QTest::newRow("Markdown") << "Markdown" << "# Title\n\nSome *text* and `code`.\n\n```cpp\nint x;\n```\n";
    QTest::newRow("Python") << "Python" << "def f(x):\n    \"\"\"doc\n    string\"\"\"\n    return x + 1  # c\n";
    QTest::newRow("HTML with a script") << "HTML" << "<p class=\"a\">x</p>\n<script>\nvar s = 'q'; // c\n</script>\n";
  }
  void visibleRegionEqualsWholePass() {
    QFETCH(QString, language);
    QFETCH(QString, chunk);
    QString text;
    while (text.size() < 100'000) text += chunk;
    ColourJob job;
    job.text = text;
    job.language = language;
    job.theme = EditorTheme::dark();
    // The region ends at the first line break from unit 30000 on, so its last line is complete and
    // can be compared with the same line of the whole text.
    job.visibleEnd = text.indexOf(u'\n', 30'000);
    ColourBackend real;
    std::vector<ColourResult> results;
    // The pass is called directly, with no editor or worker thread, and hands over its results in
    // order: first the partial one for the region, then the whole.
    oc::editor::runColourPass(job, real, [&](ColourResult r) { results.push_back(std::move(r)); });
    QCOMPARE(results.size(), size_t(2));
    QVERIFY(results[0].partial);
    QVERIFY(!results[1].partial);
    const auto &part = results[0].lines, &whole = results[1].lines;
    QVERIFY(part.size() > 100 && part.size() < whole.size());
    int coloured = 0;
    for (size_t i = 0; i < part.size(); ++i) {
      QCOMPARE(part[i].spans, whole[i].spans);
      coloured += !part[i].spans.isEmpty();
    }
    // Two results without any spans would also be equal, so a minimum of coloured lines is
    // required.
    QVERIFY(coloured > 10);
  }

  void overLongLineIsLeftBare() {
    // The middle line has 100000 characters of three UTF-8 bytes each, which makes 300000 bytes on
    // one line.
    const QString text = "int a = 1; // before\n" + QString(100'000, QChar(0x1EC7)) + "\nint b = 2; // after\n";
    ColourJob job;
    job.text = text;
    job.language = "C++";
    job.theme = EditorTheme::dark();
    // The visible region is the whole text, so no second pass is needed and a single result is
    // expected.
    job.visibleEnd = text.size();
    ColourBackend real;
    std::vector<ColourResult> results;
    oc::editor::runColourPass(job, real, [&](ColourResult r) { results.push_back(std::move(r)); });
    QCOMPARE(results.size(), size_t(1));
    // The text ends in a line break, so an empty fourth line follows the three written ones.
    QCOMPARE(results[0].lines.size(), size_t(4));
    QVERIFY(!results[0].lines[0].spans.isEmpty());
    // The core leaves the over-long line bare.
    QVERIFY(results[0].lines[1].spans.isEmpty());
  }
};

// Supplies main() with the application object that the editors need; the moc output included below
// belongs to the Q_OBJECT class of this source file.
QTEST_MAIN(ColourTest)
#include "colour_test.moc"
