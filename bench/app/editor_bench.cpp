// The code editor widget on big inputs, run offscreen: open to first paint
// and to fully loaded with the memory growth, typing latency, the keystroke
// after a shallow copy of the model text, the first width change, a tab
// switch and a 5 MB single line. Inputs are built from the libstdc++
// headers into <work>/editor. Each figure is printed with its ratio to the
// goal. `editor_bench --show FILE` opens a file in a window to look at.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTextStream>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#include "core_client.h"
#include "editor/code_editor.h"
#include "editor/highlighter.h"
#include "model/editor_document.h"
#include "model/workspace.h"
#include "window/status_bar.h"
#include "window/unsaved_guard.h"

using oc::editor::CodeEditor;
using oc::editor::EditorTheme;
using oc::model::EditorDocument;

namespace {

// Fixed-point text, the same in any locale: num(3.14159, 2) gives 3.14. to_chars writes no
// terminating null, so the string is cut at r.ptr.
std::string num(double v, int decimals = 1) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Flushed line by line, so figures show during a long run even through a pipe.
void out(const std::string &line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Freed memory goes back to the system first, so one measurement does not
// reuse the pages of the one before.
double rssMb() {
  malloc_trim(0);
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  if (parts.size() < 2) return 0;
  // The second field of statm is the resident set in pages: 25600 pages of 4096 bytes give 100 MB.
  return double(parts[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Joins the installed C++ headers into a text of at most `bytes` UTF-16 units. Without any headers
// the result is empty.
QString cppOfSize(qsizetype bytes) {
  QStringList files;
  QDirIterator it(QStringLiteral("/usr/include/c++"), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    if (p.endsWith(u".h") || p.endsWith(u".tcc")) files.append(p);
  }
  // Directory order is not defined; sorting gives the same text from the same set of headers.
  files.sort();
  QString text;
  // One pass over the headers may fall short of the size, so the list is walked again from its
  // start until there is enough.
  while (text.size() < bytes && !files.isEmpty()) {
    for (const QString &p : files) {
      QFile f(p);
      if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
      if (text.size() >= bytes) break;
    }
  }
  text.truncate(bytes);
  // The cut to size may split a line; the text is shortened to end right after its last newline.
  if (const qsizetype cut = text.lastIndexOf(u'\n'); cut > 0) text.truncate(cut + 1);
  return text;
}

// Reads the input from `dir` if an earlier run left it there, else makes and stores it. A change
// to what `make` builds therefore shows only after the stored file is deleted. If the file cannot
// be written, the text is still returned.
QString input(const QString &dir, const QString &name, const std::function<QString()> &make) {
  const QString path = dir + u'/' + name;
  QFile f(path);
  if (f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
  const QString text = make();
  if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
  return text;
}

std::unique_ptr<EditorDocument> makeDoc(const QString &text, const QString &language) {
  return std::make_unique<EditorDocument>(std::nullopt, text, "UTF-8", false, oc::LineEnding::Lf, language);
}

// Shows the editor and waits for its viewport's first paint.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  // The flag is set just before the paint is delivered, and returning false lets the viewport go
  // on to handle it. A loop that tests the flag after processEvents() therefore sees it once the
  // painting is done.
  bool eventFilter(QObject *, QEvent *e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Sends the key straight to the editor, past the event queue, and times its handling and drawing.
// Work the key leaves in the queue is not included; pressKeyAndTurn() adds that.
double pressKey(CodeEditor &ed, int key, const QString &text) {
  QElapsedTimer t;
  t.start();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&ed, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&ed, &release);
  // repaint() draws before it returns, where update() would only queue the paint and leave it out
  // of the time.
  ed.viewport()->repaint();
  return msSince(t);
}

// Nearest-rank percentile on a sorted copy, so the caller's order stays. With 300 samples p99 is
// index 296 (0.99 * 299 + 0.5, cut to a whole number); with 20 it is index 19, the slowest one.
// `v` must not be empty, as size() - 1 would wrap round.
double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
  return v[i];
}

// A value of 8 against a goal of 16 reads "8.0 (0.50x goal)"; up to 1 the goal is met. Callers add
// the unit after it.
std::string ratio(double value, double goal) { return num(value, 1) + " (" + num(value / goal, 2) + "x goal)"; }

// The editor is declared after the document and so is destroyed first, while the document it was
// built on still exists.
struct Opened {
  std::unique_ptr<EditorDocument> doc;
  std::unique_ptr<CodeEditor> ed;
  double firstPaintMs = 0, loadedMs = 0, rssGrowthMb = 0;
};

Opened open(const QString &text, const QString &language) {
  Opened o;
  o.doc = makeDoc(text, language);
  // Taken after the document is made, so the growth holds the editor's share and not the model's
  // own text.
  const double before = rssMb();
  QElapsedTimer t;
  t.start();
  o.ed = std::make_unique<CodeEditor>(*o.doc, EditorTheme::dark(), 13, false);
  PaintWatch watch;
  o.ed->viewport()->installEventFilter(&watch);
  o.ed->resize(1200, 800);
  o.ed->show();
  while (!watch.painted) QCoreApplication::processEvents();
  o.firstPaintMs = msSince(t);
  while (o.ed->loading()) QCoreApplication::processEvents();
  // Draws the loaded text within the time, so loadedMs ends with it on screen.
  o.ed->viewport()->repaint();
  o.loadedMs = msSince(t);
  o.ed->viewport()->removeEventFilter(&watch);
  // Read after both times are taken, since trimming the heap costs time of its own.
  o.rssGrowthMb = rssMb() - before;
  return o;
}

// One keystroke and the event-loop turn after it, where the status bar's
// caret update and the word count's results run.
double pressKeyAndTurn(CodeEditor &ed, int key, const QString &text) {
  QElapsedTimer t;
  t.start();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&ed, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&ed, &release);
  // Run before the repaint, so what the queued work changes in the editor is drawn within the
  // measured time.
  QCoreApplication::processEvents();
  ed.viewport()->repaint();
  return msSince(t);
}

// The longest value, the lowest long long, takes 20 characters with its sign, so the buffer cannot
// run short.
std::string dec(long long v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Typing with and without the status bar (caret, word count on its
// worker), each keystroke followed by its event-loop turn; at 10 MB also
// the time from a keystroke after a pause to the new count shown.
void benchStatusBar(CodeEditor &ed, EditorDocument &doc, int mb) {
  // The baseline uses the same editor and the same event-loop turns, so the difference to the
  // second series is the status bar's cost.
  std::vector<double> bare;
  for (int i = 0; i < 200; ++i) bare.push_back(pressKeyAndTurn(ed, Qt::Key_C, QStringLiteral("c")));
  oc::model::Workspace ws;
  // With no answerer, ask() runs its action at once, so no question can hold up the run.
  oc::window::UnsavedGuard guard(ws, {}, {});
  oc::window::StatusBar bar(ws, &doc, guard);
  bar.resize(1200, 24);
  bar.show();
  QCoreApplication::processEvents();
  // Counts started while the bar was being shown are left out of the figure for the 200 keys.
  const int before = bar.wordCount().countsStarted();
  std::vector<double> keys;
  for (int i = 0; i < 200; ++i) keys.push_back(pressKeyAndTurn(ed, Qt::Key_D, QStringLiteral("d")));
  const int counts = bar.wordCount().countsStarted() - before;
  out("  typing with each turn run, without status bar median " + num(percentile(bare, 0.5), 2) + " ms, p99 " +
      ratio(percentile(bare, 0.99), 16) + " ms; with it median " + num(percentile(keys, 0.5), 2) + " ms, p99 " +
      ratio(percentile(keys, 0.99), 16) + " ms (" + dec(counts) + " counts over 200 keys)");
  // Let the last counts finish before the next figure.
  QElapsedTimer settle;
  settle.start();
  // A count may be running or still waiting for its quiet time, and either could deliver a result
  // into the next measurement. The 60 s limit keeps a count that never ends from hanging the
  // benchmark.
  while ((bar.wordCount().inFlight() || bar.wordCount().waiting()) && settle.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // At 10 MB the text has about 10.5 million units, over kPauseOnly's 4194304, so a keystroke's
  // count starts only after the 250 ms pause. That is why the pause can be subtracted below: a
  // turnaround of 300 ms means 50 ms for the count.
  if (mb != 10) return;
  QElapsedTimer t;
  bool shown = false;
  QObject::connect(&bar.wordCount(), &oc::window::WordCount::statsChanged, &bar, [&] { shown = true; });
  t.start();
  pressKeyAndTurn(ed, Qt::Key_E, QStringLiteral("e"));
  while (!shown && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  const double turnaround = msSince(t);
  out("  word count 10 MB: keystroke after a pause to the new count " + num(turnaround) + " ms (" +
      dec(oc::window::WordCount::kQuietMs) + " ms of it the quiet wait, so the count itself " +
      num(turnaround - oc::window::WordCount::kQuietMs) + " ms)");
}

// The memory of the text in a bare QTextDocument, not shown: the floor of
// any editor on QPlainTextEdit.
double bareDocumentMb(const QString &text) {
  const double before = rssMb();
  QTextDocument doc;
  doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
  // An undo history would add its own memory to the floor.
  doc.setUndoRedoEnabled(false);
  for (qsizetype p = 0; p < text.size();) {
    // Each slice runs to the first newline at or after sliceLength, so it ends with a whole line:
    // a newline at index n gives a slice up to and including n, and the next one starts at n + 1.
    // Without a further newline the rest of the text is the last slice.
    qsizetype e = text.indexOf(u'\n', std::min(p + CodeEditor::sliceLength, text.size()));
    e = e < 0 ? text.size() : e + 1;
    QTextCursor at(&doc);
    at.movePosition(QTextCursor::End);
    at.insertText(text.mid(p, e - p));
    p = e;
  }
  // Read while the document is still alive, as its memory is what is measured.
  return rssMb() - before;
}

// Runs the steps on one open editor, each on the state the one before left: typing, typing with a
// shared text, the status bar, the width change and the tab switch. The bare document comes last,
// once the editor and its model are gone.
void benchCpp(const QString &text, int mb) {
  // The UTF-8 size is the base of the memory ratios. For a 10 MB file, a growth of 60 MB is 6.00x
  // the file and 1.50x the goal of 4.
  const double fileMb = double(text.toUtf8().size()) / (1024.0 * 1024.0);
  Opened o = open(text, QStringLiteral("C++"));
  out("C++ " + std::to_string(mb) + " MB: first paint " + ratio(o.firstPaintMs, 2000) + " ms, fully loaded " +
      num(o.loadedMs) + " ms, RSS growth " + num(o.rssGrowthMb) + " MB = " + num(o.rssGrowthMb / fileMb, 2) +
      "x the file (" + num(o.rssGrowthMb / fileMb / 4, 2) + "x goal)");
  if (mb == 50) {
    out("  against peers (7.6 s / 184 MB and 133 s / 541 MB): " + num(o.loadedMs / 7600, 2) + "x / " +
        num(o.rssGrowthMb / 184, 2) + "x and " + num(o.loadedMs / 133000, 3) + "x / " +
        num(o.rssGrowthMb / 541, 2) + "x");
  }
  CodeEditor &ed = *o.ed;
  ed.setFocus();
  QTextCursor mid(ed.document());
  mid.setPosition(int(text.size() / 2));
  ed.setTextCursor(mid);
  ed.ensureCursorVisible();
  // Lets the scrolling to the caret finish, so the first key does not pay for it.
  QCoreApplication::processEvents();
  std::vector<double> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(pressKey(ed, Qt::Key_A, QStringLiteral("a")));
  out("  keystroke median " + ratio(percentile(keys, 0.5), 16) + " ms, p99 " + ratio(percentile(keys, 0.99), 16) +
      " ms");
  // The copy is made anew for each key, because after one detach the model's text is no longer
  // shared. With 20 samples the p99 is the slowest key.
  std::vector<double> shared;
  for (int i = 0; i < 20; ++i) {
    QString copy = o.doc->text();  // shared: the next change detaches
    shared.push_back(pressKey(ed, Qt::Key_B, QStringLiteral("b")));
  }
  out("  keystroke after a shallow copy of the text, p99 " + ratio(percentile(shared, 0.99), 16) + " ms");
  benchStatusBar(ed, *o.doc, mb);
  QElapsedTimer t;
  t.start();
  // open() showed the editor 1200 wide and nothing has resized it since; the height stays the
  // same, so the width is all that changes.
  ed.resize(1300, 800);
  QCoreApplication::processEvents();
  ed.viewport()->repaint();
  out("  first width change " + num(msSince(t)) + " ms");

  auto other = makeDoc(QStringLiteral("int main() {}\n"), QStringLiteral("C++"));
  QStackedWidget stack;
  stack.resize(1200, 800);
  CodeEditor *small = new CodeEditor(*other, EditorTheme::dark(), 13, false);
  ed.hide();
  // The stack becomes the widget's parent and would delete it too, so the unique_ptr gives up
  // ownership first.
  CodeEditor *big = o.ed.release();
  stack.addWidget(big);
  stack.addWidget(small);
  stack.show();
  QCoreApplication::processEvents();
  stack.setCurrentWidget(small);
  QCoreApplication::processEvents();
  // Both pages have been shown once by now, so the time covers the switch back and not a first
  // layout.
  t.start();
  stack.setCurrentWidget(big);
  big->viewport()->repaint();
  out("  tab switch " + num(msSince(t)) + " ms");
  // removeWidget() does not delete the widget, hence the explicit delete. The editor goes before
  // its document, and both before the bare document is measured, so their memory does not overlap
  // with it.
  stack.removeWidget(big);
  delete big;
  other.reset();
  o.doc.reset();
  const double floor = bareDocumentMb(text);
  // The divisor is at least 1 MB, so a growth too small to measure cannot cause a division by
  // zero.
  out("  a bare QTextDocument of the text: " + num(floor) + " MB = " + num(floor / fileMb, 2) +
      "x the file; the editor's growth is " + num(o.rssGrowthMb / std::max(floor, 1.0), 2) + "x that");
}

// The caret is not moved after opening, so the keys work at the start of the line, with the whole
// text behind them.
void benchLine(const QString &text) {
  Opened o = open(text, QStringLiteral("Plain Text"));
  out("5 MB single line: open " + ratio(o.loadedMs, 1000) + " ms (read-only view: " +
      (o.ed->readOnlyView() ? "yes" : "no") + ")");
  o.ed->setFocus();
  std::vector<double> keys, arrows;
  for (int i = 0; i < 20; ++i) keys.push_back(pressKey(*o.ed, Qt::Key_A, QStringLiteral("a")));
  for (int i = 0; i < 20; ++i) arrows.push_back(pressKey(*o.ed, Qt::Key_Right, {}));
  out("  key press median " + num(percentile(keys, 0.5), 2) + " ms, arrow move median " +
      num(percentile(arrows, 0.5), 2) + " ms");
}



// Colouring of 1 MB of C++: open to the first coloured visible region and
// to fully coloured, the longest GUI-thread stall meanwhile, a one-key edit
// in the middle, typing with colouring on, and the editor's overhead over
// one bare highlight call and over kate-syntax-highlighter.
void benchColour(const QString &text, const QString &path) {
  auto doc = makeDoc(text, QStringLiteral("C++"));
  QElapsedTimer t;
  t.start();
  CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
  ed.resize(900, 600);
  ed.show();
  auto &hl = ed.highlighter();
  double first = -1, full = -1, stall = 0;
  // Each turn of the loop is timed by itself, and the longest one is the stall. If colouring does
  // not finish within 60 s, `full` stays -1 and is printed so.
  while (full < 0 && t.elapsed() < 60000) {
    QElapsedTimer turn;
    turn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stall = std::max(stall, msSince(turn));
    if (first < 0 && hl.paintedResults() >= 1) first = msSince(t);
    // One painted result counts as the visible region done; the whole text needs a second one and
    // a settled highlighter.
    if (hl.paintedResults() >= 2 && hl.settled()) {
      QCoreApplication::processEvents();  // the painter's first pass
      full = msSince(t);
    }
    // Yields the processor between turns; the sleep lies outside the timed turn and does not count
    // as a stall.
    if (full < 0) usleep(200);
  }
  out("colour 1 MB: open to visible region coloured " + num(first) + " ms, to fully coloured " + num(full) +
      " ms, longest GUI stall " + num(stall) + " ms");

  QTextCursor c(ed.document());
  c.setPosition(int(text.size() / 2));
  ed.setTextCursor(c);
  // Both counters run on from the opening, so the edit's share is the difference to these values.
  const int runsBefore = hl.blocksRun(), paintedBefore = hl.paintedResults();
  QElapsedTimer edit;
  edit.start();
  pressKey(ed, Qt::Key_X, QStringLiteral("x"));
  // The edit counts as recoloured at the first newly painted result, or is given up after 20 s.
  while (hl.paintedResults() == paintedBefore && edit.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    usleep(200);
  }
  out("colour 1 MB: one-key edit to recoloured " + num(msSince(edit)) + " ms, blocks re-run " +
      num(double(hl.blocksRun() - runsBefore), 0));

  std::vector<double> keys;
  for (int i = 0; i < 60; ++i) {
    keys.push_back(pressKey(ed, Qt::Key_Y, QStringLiteral("y")));
    // Lets colouring results come in between keys; their handling here is outside the key's own
    // time.
    QCoreApplication::processEvents();
  }
  out("colour 1 MB: typing median " + ratio(percentile(keys, 0.5), 16) + " ms, p99 " +
      ratio(percentile(keys, 0.99), 16) + " ms");

  // Converted before the clock starts, so the bare figure is the highlight call alone.
  const std::string utf8 = text.toStdString();
  QElapsedTimer bare;
  bare.start();
  (void)oc::client::highlight(utf8, "C++");
  const double bareMs = msSince(bare);
  std::string line = "colour 1 MB: fully coloured " + num(full) + " ms over bare highlight " + num(bareMs) +
                     " ms ratio " + num(full / bareMs, 2);
  // The comparison is optional: without the program on the PATH the line ends after the bare
  // ratio.
  const QString kate = QStandardPaths::findExecutable(QStringLiteral("kate-syntax-highlighter"));
  if (!kate.isEmpty()) {
    QProcess p;
    QElapsedTimer k;
    // The time includes starting the process and reading the file, which the bare call does not
    // have.
    k.start();
    p.start(kate, {QStringLiteral("-f"), QStringLiteral("ansi"), QStringLiteral("-s"), QStringLiteral("C++"), path});
    p.waitForFinished(60000);
    const double kateMs = msSince(k);
    line += ", over kate " + num(kateMs) + " ms ratio " + num(full / kateMs, 2);
  }
  out(line);
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  // The arguments after --show go by position: file, language, theme, caret. A later one can be
  // given only with those before it.
  if (args.size() >= 3 && args[1] == u"--show") {
    QFile f(args[2]);
    if (!f.open(QIODevice::ReadOnly)) return 1;
    auto doc = makeDoc(QString::fromUtf8(f.readAll()), args.size() >= 4 ? args[3] : QStringLiteral("C++"));
    CodeEditor ed(*doc, args.size() >= 5 ? *EditorTheme::named(args[4]) : EditorTheme::dark(), 15, true);
    ed.resize(900, 600);
    ed.show();
    ed.activateWindow();
    ed.setFocus();
    QTextCursor sel(ed.document());
    sel.setPosition(30);
    sel.setPosition(60, QTextCursor::KeepAnchor);
    ed.setTextCursor(sel);
    if (args.size() >= 6) {  // a caret instead of the selection
      // Without KeepAnchor the anchor moves along, which drops the selection from 30 to 60.
      sel.setPosition(args[5].toInt());
      ed.setTextCursor(sel);
    }
    return app.exec();
  }
  const QString work = args.size() >= 2 ? args[1] : QDir::tempPath();
  const QString dir = work + QStringLiteral("/editor");
  QDir().mkpath(dir);
  for (const int mb : {1, 10, 50}) {
    // The size is in units of 2^20: 10 asks for 10485760 UTF-16 units, less what the cut to a
    // whole line takes off.
    const QString text = input(dir, QStringLiteral("cpp_%1mb.cpp").arg(mb), [mb] { return cppOfSize(qsizetype(mb) << 20); });
    benchCpp(text, mb);
    // The path is that of the file input() has read or written, so an outside highlighter works on
    // the same text.
    if (mb == 1) benchColour(text, dir + QStringLiteral("/cpp_1mb.cpp"));
  }
  const QString line = input(dir, QStringLiteral("line_5mb.txt"), [] {
    QString s = cppOfSize(5 << 20);
    // One character replaces another, so the length stays and a single line remains.
    s.replace(u'\n', u' ');
    return s;
  });
  benchLine(line);
  return 0;
}
