// The code editor against its document: the mirrored text, reloads, edit
// requests, pending selections, typing aids, the gutter, the caret and the
// read-only view (offscreen).
#include "editor/code_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QVBoxLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QUrl>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <functional>

#include "editor/display_rows.h"
#include "editor/line_gutter.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "quiet_size_hints.h"
#include "test_support.h"

using oc::LineEnding;
using oc::editor::CodeEditor;
using oc::editor::DisplayRows;
using oc::editor::EditorTheme;
using oc::editor::LineGutter;
using oc::model::EditorDocument;
using oc::model::TextEdit;
using oc::model::Utf16Range;

using Step = std::function<void(CodeEditor &, EditorDocument &)>;
// Step names the function type because the comma inside the template arguments would otherwise
// split the macro's argument. The meta-type declaration lets test rows carry such a function in a
// data column.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Utf16Range)
Q_DECLARE_METATYPE(TextEdit)

namespace {

// The editor's text as its QTextDocument holds it (not toPlainText(),
// which turns NBSP into a space and U+2028 into "\n").
QString editorText(const CodeEditor &ed) {
  // Blocks are joined by "\n" with none after the last, so a text that ends in a line break keeps
  // it: "a\n" is held as the blocks "a" and "", which join back to "a\n".
  QString out;
  for (QTextBlock b = ed.document()->begin(); b.isValid(); b = b.next()) {
    if (b != ed.document()->begin()) out += u'\n';
    out += b.text();
  }
  return out;
}

// The document has no path and uses plain "\n" line ends. The caller must keep it alive longer
// than the editor, which is handed a reference; the tests get this by declaring the document
// first.
std::unique_ptr<EditorDocument> makeDoc(const QString &text) {
  return std::make_unique<EditorDocument>(std::nullopt, text, "UTF-8", false, LineEnding::Lf,
                                          QStringLiteral("Plain Text"));
}

// One round of events can post more work for the next, such as a deferred selection or a layout
// after a resize, so a single round would not be enough. It does not wait for timers that are not
// due yet.
void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The anchor goes to from and the caret to to; equal values give a bare caret. Positions count
// UTF-16 units, with one for each line break, so in "abc\ndef" position 5 lies between "d" and
// "e".
void placeCaret(CodeEditor &ed, int from, int to) {
  QTextCursor c(ed.document());
  c.setPosition(from);
  c.setPosition(to, QTextCursor::KeepAnchor);
  ed.setTextCursor(c);
}

// Recolours every block, as the colouring will: Qt then reports each
// block's stretch as changed.
class PaintAll final : public QSyntaxHighlighter {
 public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

 protected:
  // Setting a format changes no characters, yet Qt still signals the block as changed. A listener
  // that took this signal for an edit would raise the model's revision.
  void highlightBlock(const QString &text) override { setFormat(0, int(text.size()), QColor(Qt::red)); }
};

}  // namespace

// Each slot runs once per row of its _data partner, if it has one, on a fresh document and editor.
// Most checks compare the model and the editor separately with a literal, since comparing them
// only with each other would miss an error they share.
class CodeEditorTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  // Qt Test forgets the warning patterns after each test function, so they are registered again
  // here before every row. A cursor set out of range then fails the test even when the final text
  // happens to be right.
  void init() {
    TestCase::init();
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QTextCursor::setPosition: Position")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("lies outside the document's text")));
  }

  void mirrorFollowsEveryChange_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("expected");
    // The position and the keys are captured by value because the step runs in the test slot,
    // after this data function has returned.
    const auto type = [](int at, QString keys) {
      return Step([at, keys](CodeEditor &ed, EditorDocument &) {
        placeCaret(ed, at, at);
        QTest::keyClicks(&ed, keys);
      });
    };
    QTest::newRow("typing at the start") << "abc\ndef" << type(0, "xy") << "xyabc\ndef";
    QTest::newRow("typing in the middle") << "abc\ndef" << type(5, "Q") << "abc\ndQef";
    QTest::newRow("typing at the end") << "abc\ndef" << type(7, "!") << "abc\ndef!";
    QTest::newRow("select all, then typing")
        << "abc\ndef" << Step([](CodeEditor &ed, EditorDocument &) {
             ed.selectAll();
             QTest::keyClicks(&ed, "z");
           })
        << "z";
    // Both "\r\n" and a lone "\r" have to become one line break each, so the three pasted lines
    // reach the model as "1\n2\n3" with no carriage return left.
    QTest::newRow("pasting line ends into one block")
        << "ab" << Step([](CodeEditor &ed, EditorDocument &) {
             ed.selectAll();
             QApplication::clipboard()->setText(QStringLiteral("1\r\n2\r3"));
             ed.paste();
           })
        << "1\n2\n3";
    // The comparison between undo and redo checks the model halfway, which the final text could
    // not show. When it fails it leaves only the lambda, but the test is marked as failed all the
    // same.
    QTest::newRow("undo and redo")
        << "abc" << Step([](CodeEditor &ed, EditorDocument &doc) {
             placeCaret(ed, 3, 3);
             QTest::keyClicks(&ed, "de");
             ed.undo();
             QCOMPARE(doc.text(), editorText(ed));
             ed.redo();
           })
        << "abcde";
    // Positions in the second part count the "A" already inserted: in "Aone\ntwo\nthree" the range
    // 9 to 13 is "thre", which "B\nC" replaces. Qt reports an edit block when it ends, so the
    // mirror must cope with one stretch that covers both parts and the untouched text between
    // them.
    QTest::newRow("a multi-part edit block")
        << "one\ntwo\nthree" << Step([](CodeEditor &ed, EditorDocument &) {
             QTextCursor c(ed.document());
             c.beginEditBlock();
             c.setPosition(0);
             c.insertText("A");
             c.setPosition(9);
             c.setPosition(13, QTextCursor::KeepAnchor);
             c.insertText("B\nC");
             c.endEditBlock();
           })
        << "Aone\ntwo\nB\nCe";
    // Here the change starts in the model, and the editor takes it over on its next update. The
    // text it then inserts must not be mirrored back as a second change.
    QTest::newRow("a reload")
        << "abc" << Step([](CodeEditor &ed, EditorDocument &doc) {
             doc.setText("abXYc\nd");
             ed.updateNow();
           })
        << "abXYc\nd";
    QTest::newRow("NBSP and line separator survive")
        << "ab" << Step([](CodeEditor &ed, EditorDocument &) {
             placeCaret(ed, 1, 1);
             ed.insertPlainText(QStringLiteral("\u00A0x\u2028y"));
           })
        << QStringLiteral("a\u00A0x\u2028yb");
  }

  void mirrorFollowsEveryChange() {
    QFETCH(QString, start);
    QFETCH(Step, step);
    QFETCH(QString, expected);
    auto doc = makeDoc(start);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    // The first update applies the pending settings, so that the step's effects are not mixed with
    // those of opening.
    ed.updateNow();
    step(ed, *doc);
    QCOMPARE(doc->text(), expected);
    QCOMPARE(editorText(ed), expected);
  }

  void revisionSurvivesTabSwitchAndRecolouring() {
    auto a = makeDoc("int a;\nint b;\n");
    auto b = makeDoc("other");
    QStackedWidget stack;
    // The stack takes ownership of both editors. It is declared after the documents and so
    // destroyed before them, which keeps the editors' references valid to the end.
    auto *ea = new CodeEditor(*a, EditorTheme::dark(), 13, false);
    auto *eb = new CodeEditor(*b, EditorTheme::dark(), 13, false);
    stack.addWidget(ea);
    stack.addWidget(eb);
    stack.resize(400, 300);
    stack.show();
    settle();
    // The revision is read only after the window has been shown and has settled, so whatever
    // opening does is not counted as part of the tab switch.
    const qint64 revision = a->revision();
    stack.setCurrentWidget(eb);
    settle();
    stack.setCurrentWidget(ea);
    settle();
    QCOMPARE(a->revision(), revision);
    PaintAll paint(ea->document());
    paint.rehighlight();
    settle();
    QCOMPARE(a->revision(), revision);
    // Colours set through a cursor are reported as the stretch removed and
    // inserted again.
    QTextCursor all(ea->document());
    // The merged format covers the whole document, so the reported stretch has equal removed and
    // added lengths. Lengths alone therefore cannot tell this from a real replacement; the text
    // has to be compared.
    all.select(QTextCursor::Document);
    QTextCharFormat red;
    red.setForeground(QColor(Qt::red));
    all.mergeCharFormat(red);
    settle();
    QCOMPARE(a->revision(), revision);
    QCOMPARE(a->text(), editorText(*ea));
  }

  // A model change replaces the text through the editor's own undo history, so the user can step
  // back over it, and that step then travels to the model like any other edit.
  void setTextIsOneUndoStep() {
    auto doc = makeDoc("alpha\nbeta\ngamma");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.updateNow();
    // Position 14 is inside "gamma". The new text has 10 units, so the caret has to come to rest
    // at 10, its end.
    placeCaret(ed, 14, 14);
    doc->setText("alpha\nBETA");
    ed.updateNow();
    QCOMPARE(editorText(ed), "alpha\nBETA");
    QCOMPARE(ed.textCursor().position(), 10);  // min(caret, new length)
    QCOMPARE(doc->selection(), Utf16Range(10, 0));
    const qint64 revision = doc->revision();
    ed.undo();
    QCOMPARE(doc->text(), "alpha\nbeta\ngamma");
    QCOMPARE(editorText(ed), "alpha\nbeta\ngamma");
    QVERIFY(doc->revision() > revision);  // reported as an ordinary edit
    // One undo has used up the whole history. If loading the first text were undoable as well,
    // another undo would leave the user with an empty document.
    QVERIFY(!ed.document()->isUndoAvailable());
  }

  // The reloads column is the expected reloadCount() after the change, and coloured tells whether
  // a colour request must be sent. Marks show that the two are independent: they ask for colour
  // without a reload.
  void updateReloadsOnlyWhenItMust_data() {
    QTest::addColumn<Step>("change");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("font size") << Step([](CodeEditor &ed, EditorDocument &) { ed.setFontSize(16); }) << 1
                               << true;
    QTest::newRow("theme") << Step([](CodeEditor &ed, EditorDocument &) { ed.setTheme(EditorTheme::sepia()); })
                           << 1 << true;
    QTest::newRow("language") << Step([](CodeEditor &, EditorDocument &doc) { doc.setLanguage("C++"); }) << 1
                              << true;
    QTest::newRow("marks only colour")
        << Step([](CodeEditor &, EditorDocument &doc) { doc.setMarks({Utf16Range(0, 2)}); }) << 0 << true;
    QTest::newRow("moving the caret does neither")
        << Step([](CodeEditor &ed, EditorDocument &) { placeCaret(ed, 2, 2); }) << 0 << false;
  }

  void updateReloadsOnlyWhenItMust() {
    QFETCH(Step, change);
    QFETCH(int, reloads);
    QFETCH(bool, coloured);
    auto doc = makeDoc("abc def");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, true);
    QSignalSpy colour(&ed, &CodeEditor::colourRequested);
    // The constructor was told to wrap, and this update puts that into effect. Without it the wrap
    // change would fall into the measured update below.
    ed.updateNow();
    QCOMPARE(ed.reloadCount(), 0);  // the first update only applies wrap
    QCOMPARE(ed.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Requests from opening are dropped here, so what the spy holds later comes from the change
    // under test.
    colour.clear();
    change(ed, *doc);
    ed.updateNow();
    QCOMPARE(ed.reloadCount(), reloads);
    QCOMPARE(!colour.isEmpty(), coloured);
    // The check is guarded because first() must not be called on an empty spy, and the caret row
    // expects no request at all.
    if (coloured) QCOMPARE(colour.first().first().toInt(), 0);
  }

  // An edit gives the range to replace, the new text and the selection to set afterwards, with
  // ranges as start and length. A range past the end is refused whole, not cut: 5 + 3 is 8 in a
  // text of 7, so neither the text nor the selection moves.
  void editRequests_data() {
    QTest::addColumn<TextEdit>("edit");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<Utf16Range>("selection");
    QTest::newRow("past the end is dropped") << TextEdit{{5, 3}, "X", {0, 0}} << "abcdefg" << Utf16Range(0, 0);
    QTest::newRow("at the end inserts") << TextEdit{{7, 0}, "XY", {9, 0}} << "abcdefgXY" << Utf16Range(9, 0);
    // Replacing "cde" leaves "abXfg", 5 units long. The selection is clamped against this new
    // length, so 40 units from position 3 become 5 - 3 = 2.
    QTest::newRow("a replacement with its selection clamped")
        << TextEdit{{2, 3}, "X", {3, 40}} << "abXfg" << Utf16Range(3, 2);
    QTest::newRow("an empty edit only selects") << TextEdit{{0, 0}, "", {1, 3}} << "abcdefg" << Utf16Range(1, 3);
  }

  void editRequests() {
    QFETCH(TextEdit, edit);
    QFETCH(QString, expected);
    QFETCH(Utf16Range, selection);
    auto doc = makeDoc("abcdefg");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.updateNow();
    // While an editor is attached, the request passes through it, which is why the editor's text
    // can be compared right after apply() with no update in between.
    QVERIFY(doc->editorAttached());
    const qint64 external = doc->externalRevision();
    doc->apply(edit);
    QCOMPARE(doc->text(), expected);
    QCOMPARE(editorText(ed), expected);
    QCOMPARE(doc->selection(), selection);
    QCOMPARE(doc->externalRevision(), external);  // came back as typing
    // The dropped edit and the one that only selects leave the text as it was, so there is no undo
    // step to check for them.
    if (expected != "abcdefg") {
      ed.undo();
      QCOMPARE(doc->text(), "abcdefg");
    }
  }

  void pendingSelectionIsClampedAndCleared() {
    auto doc = makeDoc(QString(50, u'x'));
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.updateNow();
    // Both ends lie past the 50 units, so each is clamped to 50 and an empty selection remains at
    // the end of the text.
    doc->select(Utf16Range(100, 10));
    ed.updateNow();
    QVERIFY(!doc->pendingSelection());  // cleared before the deferred select
    settle();
    QCOMPARE(ed.textCursor().selectionStart(), 50);
    QCOMPARE(ed.textCursor().selectionEnd(), 50);
    QCOMPARE(doc->selection(), Utf16Range(50, 0));
    // The flash is one extra selection, and it is set even though the clamped range is empty.
    QCOMPARE(ed.extraSelections().size(), 1);  // the flash
  }

  // A selection asked for from a text field of the same window (the find
  // strip's query) leaves the keyboard in the field, so a second Return
  // steps again instead of typing over the match; from anywhere else the
  // editor takes the keyboard.
  void pendingSelectionKeepsAFieldsFocus_data() {
    QTest::addColumn<bool>("fromField");
    QTest::newRow("from a text field") << true;
    QTest::newRow("from elsewhere") << false;
  }
  // Focus is the only thing that differs between the two rows; the request and the selected text
  // are the same.
  void pendingSelectionKeepsAFieldsFocus() {
    QFETCH(bool, fromField);
    auto doc = makeDoc("alpha beta\nbeta gamma\n");
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("x"), &window);
    auto *ed = new CodeEditor(*doc, EditorTheme::dark(), 13, false, &window);
    layout->addWidget(field);
    layout->addWidget(button);
    layout->addWidget(ed);
    window.show();
    window.activateWindow();
    // A widget in an inactive window does not report focus, so the focus checks below would mean
    // nothing before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    (fromField ? static_cast<QWidget *>(field) : button)->setFocus();
    settle();
    // Position 6 is the first unit after "alpha ", and 4 units cover the first "beta".
    doc->select(Utf16Range(6, 4));
    ed->updateNow();
    settle();
    QCOMPARE(ed->textCursor().selectedText(), QStringLiteral("beta"));
    QCOMPARE(field->hasFocus(), fromField);
    QCOMPARE(ed->hasFocus(), !fromField);
    if (fromField) {
      // If the editor had taken the focus, Return would have replaced the selected "beta" with a
      // line break.
      QTest::keyClick(field, Qt::Key_Return);
      QCOMPARE(doc->text(), QStringLiteral("alpha beta\nbeta gamma\n"));
    }
  }

  // A long text is loaded in slices from the event loop. A selection near its end cannot be
  // applied until the last slice is in, so it has to stay pending through updates made meanwhile.
  void slicedLoadWaitsWithPendingSelection() {
    QString big;
    const QString line = QStringLiteral("int value = compute(alpha, beta); // some words\n");
    while (big.size() <= CodeEditor::oneShotLimit + CodeEditor::sliceLength) big += line;
    auto doc = makeDoc(big);
    // The selection is set before the editor exists, as when a file is opened at a given place. It
    // starts 5 units before the end, in text that the first slice does not reach.
    doc->setPendingSelection(Utf16Range(big.size() - 5, 3));
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(ed.loading());
    // Typing into a half-loaded document would put an edit between slices, so the editor stays
    // read-only until the load ends.
    QVERIFY(ed.isReadOnly());
    ed.updateNow();
    QVERIFY(doc->pendingSelection());  // waits for the load
    QTRY_VERIFY_WITH_TIMEOUT(!ed.loading(), 30000);
    settle();
    QVERIFY(!ed.isReadOnly());
    // The slices must leave no undo steps, or undo would take the loaded text away again.
    QVERIFY(!ed.document()->isUndoAvailable());
    // characterCount() includes the final block separator that Qt adds to every document, hence
    // the 1 taken off.
    QCOMPARE(ed.document()->characterCount() - 1, big.size());
    QCOMPARE(ed.textCursor().selectionStart(), big.size() - 5);
    QCOMPARE(doc->selection(), Utf16Range(big.size() - 5, 3));
  }

  // The new text arrives while slices of the old one are still to come. It is short enough to load
  // at once, so loading() is false right after the update.
  void setTextRestartsASlicedLoad() {
    QString big;
    while (big.size() <= CodeEditor::oneShotLimit + CodeEditor::sliceLength) big += QStringLiteral("abc\n");
    auto doc = makeDoc(big);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(ed.loading());
    doc->setText("small\n");
    ed.updateNow();
    QVERIFY(!ed.loading());
    // A slice of the old text left in the event queue would run here and append "abc" lines to the
    // new text.
    settle();
    QCOMPARE(editorText(ed), "small\n");
    QCOMPARE(doc->text(), "small\n");
  }

  void droppedFilesAreNotText() {
    auto doc = makeDoc("abc");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.resize(300, 200);
    // The data carries the path as a URL and as plain text, as file managers do. The text part
    // alone would be something a plain text edit accepts and inserts.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/some file.txt"))});
    data.setText(QStringLiteral("/tmp/some file.txt"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the viewport because that is the widget under the pointer in a scroll
    // area.
    QApplication::sendEvent(ed.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // The drop is sent although the drag was refused, so that its own refusal is tested and not
    // just the missing invitation.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed.viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(doc->text(), "abc");
  }

  // The key column holds a key name, "im:" with text from an input method, "Ctrl+" with a
  // character, or characters to type. The caret column is the position after the key, so a row can
  // expect the same text with a moved caret.
  void typingAids_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::newRow("return keeps two tabs") << "\t\tx" << 3 << 3 << "Return" << "\t\tx\n\t\t" << 6;
    // The line's own 4 spaces plus one level of 4 make 8. From position 9 the caret passes the
    // line break and these spaces: 9 + 1 + 8 = 18.
    QTest::newRow("return after colon adds a level") << "    if x:" << 9 << 9 << "Return"
                                                     << "    if x:\n        " << 18;
    QTest::newRow("return after a brace at column 0") << "{" << 1 << 1 << "Return" << "{\n    " << 6;
    // The indent is taken from the line the caret is on. That line is empty here, so the brace on
    // the line above adds nothing.
    QTest::newRow("return at column 0 after a brace line") << "{\n" << 2 << 2 << "Return" << "{\n\n" << 3;
    // The selected "bc" is removed and the indent of 2 carried over, which puts the caret at 3 + 1
    // + 2 = 6.
    QTest::newRow("return over a selection in an indented line")
        << "  abcd" << 3 << 5 << "Return" << "  a\n  d" << 6;
    // Qt's own answer to Shift+Return is U+2028 inside the same block, which would enter the file
    // as a character instead of a line end.
    QTest::newRow("shift+return is a line break, not a line separator")
        << "  a" << 3 << 3 << "Shift+Return" << "  a\n  " << 6;
    QTest::newRow("keypad enter") << "x" << 1 << 1 << "Enter" << "x\n" << 2;
    // An opening character is paired when a space, a closer, a line break or the end of the text
    // follows. Before a letter it stays single, so that wrapping existing text in brackets leaves
    // no stray closer.
    QTest::newRow("paren before a space pairs") << "a b" << 1 << 1 << "(" << "a() b" << 2;
    QTest::newRow("paren before a closer pairs") << ")" << 0 << 0 << "(" << "())" << 1;
    QTest::newRow("paren at the end pairs") << "f" << 1 << 1 << "(" << "f()" << 2;
    QTest::newRow("paren before a letter stays single") << "ab" << 1 << 1 << "(" << "a(b" << 2;
    QTest::newRow("paren over a selection replaces it") << "abc" << 0 << 2 << "(" << "(c" << 1;
    // The text stays the same and only the caret moves past the closer, so typing "()" in full
    // does not end in "())".
    QTest::newRow("closer over a closer steps over") << "()" << 1 << 1 << ")" << "()" << 2;
    QTest::newRow("closer before other text is typed") << "(x" << 1 << 1 << ")" << "()x" << 2;
    QTest::newRow("quote over a quote steps over") << "\"\"" << 1 << 1 << "\"" << "\"\"" << 2;
    QTest::newRow("quote before a space pairs") << " " << 0 << 0 << "'" << "'' " << 1;
    QTest::newRow("quote inside a word stays single") << "ab" << 1 << 1 << "'" << "a'b" << 2;
    QTest::newRow("backtick before a line break pairs") << "a\nb" << 1 << 1 << "`" << "a``\nb" << 2;
    // Input methods deliver text through their own events and not as key presses, so the aids have
    // to work on this path too.
    QTest::newRow("input method paren pairs") << "x " << 1 << 1 << "im:(" << "x() " << 2;
    QTest::newRow("input method letter passes") << "x" << 1 << 1 << "im:ư" << "xư" << 2;
    QTest::newRow("ctrl+paren is no typing") << "x" << 1 << 1 << "Ctrl+(" << "x" << 1;
  }

  void typingAids() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    auto doc = makeDoc(text);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.updateNow();
    placeCaret(ed, selStart, selEnd);
    if (key == "Return") QTest::keyClick(&ed, Qt::Key_Return);
    else if (key == "Shift+Return") QTest::keyClick(&ed, Qt::Key_Return, Qt::ShiftModifier);
    else if (key == "Enter") QTest::keyClick(&ed, Qt::Key_Enter, Qt::KeypadModifier);
    else if (key.startsWith("im:")) {
      // mid(3) skips the "im:" prefix. The composition text is shown first and committed by a
      // second event, and only the commit may change the model.
      QInputMethodEvent preedit(key.mid(3), {});
      QApplication::sendEvent(&ed, &preedit);
      QCOMPARE(doc->text(), text);  // pre-edit text does not reach the model
      QInputMethodEvent commit;
      commit.setCommitString(key.mid(3));
      QApplication::sendEvent(&ed, &commit);
    } else if (key.startsWith("Ctrl+")) {
      // The character sits at index 5, right after the five units of "Ctrl+".
      QTest::keyClick(&ed, key.at(5).toLatin1(), Qt::ControlModifier);
    } else {
      QTest::keyClicks(&ed, key);
    }
    QCOMPARE(doc->text(), expected);
    QCOMPARE(editorText(ed), expected);
    QCOMPARE(ed.textCursor().position(), caret);
    // Stepping over a closer and Ctrl with a character leave the text alone, so there is nothing
    // to undo. In the other rows a single undo must bring back the whole start text, any replaced
    // selection included.
    if (expected != text) {
      ed.undo();  // each aid is one undo step
      QCOMPARE(doc->text(), text);
    }
  }

  // The aids answer typing only. The caret is put after "{", where a typed line break would be
  // followed by an indent, yet the reload must insert a bare "\n".
  void programmaticChangesGetNoAid() {
    auto doc = makeDoc("    indented {");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.updateNow();
    placeCaret(ed, 14, 14);
    doc->setText("\n");
    ed.updateNow();
    QCOMPARE(editorText(ed), "\n");
    // Typed at the end of the text, "(" would gain its closer. As a request from the model it must
    // stay single, or the model would get more than it asked for.
    doc->apply(TextEdit{{1, 0}, "(", {2, 0}});
    QCOMPARE(doc->text(), "\n(");
  }

  void gutterLabels_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("numbers");
    QTest::newRow("empty text") << "" << QList<qint64>{1};
    QTest::newRow("a final line break numbers the empty line") << "a\n" << QList<qint64>{1, 2};
    QTest::newRow("no final line break") << "a" << QList<qint64>{1};
  }

  void gutterLabels() {
    QFETCH(QString, text);
    QFETCH(QList<qint64>, numbers);
    auto doc = makeDoc(text);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.resize(400, 300);
    // Labels come from the laid-out visible blocks, so the editor needs a size and must be shown
    // before they are read.
    ed.show();
    settle();
    QList<qint64> got;
    int lastY = -1000;
    for (const auto &label : ed.gutter().labels()) {
      got.append(label.number);
      // Each label must lie strictly below the one before. The start value of -1000 is lower than
      // any expected position, so the first label passes.
      QVERIFY(label.y > lastY);
      lastY = label.y;
    }
    QCOMPARE(got, numbers);
  }

  void gutterWidensAtLine800() {
    QString text;
    for (int i = 0; i < 1200; ++i) text += QStringLiteral("line\n");
    auto doc = makeDoc(text);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.resize(400, 300);
    ed.show();
    settle();
    const QFontMetricsF fm(ed.gutter().labelFont());
    qreal digit = 0;
    // Digits may differ in width, so the widest one is measured. The expected gutter width is a
    // number of such digits plus 16, rounded up.
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, fm.horizontalAdvance(QChar(c)));
    ed.verticalScrollBar()->setValue(798);
    settle();
    QCOMPARE(ed.gutter().labels().front().number, 799);
    QCOMPARE(ed.gutter().width(), int(std::ceil(digit * 3 + 16)));
    ed.verticalScrollBar()->setValue(799);
    settle();
    QCOMPARE(ed.gutter().labels().front().number, 800);
    QCOMPARE(ed.gutter().width(), int(std::ceil(digit * 4 + 16)));
  }

  // Both rows fit the editor size less 2, but at least 9, times 0.75 for points: 10 gives 9 and so
  // 6.75 points, 16 gives 14 and so 10.5 points.
  void gutterFontFollowsEditorSize_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("points");
    QTest::newRow("10 gives the floor of 9") << 10.0 << 9 * 0.75;
    QTest::newRow("16 gives 14") << 16.0 << 14 * 0.75;
  }

  void gutterFontFollowsEditorSize() {
    QFETCH(double, size);
    QFETCH(double, points);
    auto doc = makeDoc("x");
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.setFontSize(size);
    ed.updateNow();
    QCOMPARE(ed.gutter().labelFont().pointSizeF(), points);
  }

  void gutterNumbersWrappedLineOnItsVisibleRow() {
    QString text;
    for (int i = 1; i <= 20; ++i) text += i == 7 ? QStringLiteral("wwwwwwwww ").repeated(7) + u'\n' : QStringLiteral("x\n");
    auto doc = makeDoc(text);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, true);
    ed.resize(300, 200);
    ed.show();
    settle();
    QVERIFY(ed.document()->findBlockByNumber(6).layout()->lineCount() > 2);
    // The scroll value counts rows, not lines: blocks 0 to 5 take rows 0 to 5, so block 6 starts
    // at row 6 and its second row is 7.
    ed.verticalScrollBar()->setValue(7);  // block 6's second row at the top
    settle();
    QCOMPARE(ed.cursorForPosition(QPoint(2, 2)).block().blockNumber(), 6);
    const auto labels = ed.gutter().labels();
    QCOMPARE(labels.at(0).number, 7);
    QCOMPARE(labels.at(1).number, 8);
    const QTextLine row = ed.document()->findBlockByNumber(6).layout()->lineAt(1);
    // The wrapped line has at least three rows and its second is at the top, so the next label is
    // two or more row heights below. A label placed on the line's last row would be only one row
    // away.
    QVERIFY(std::abs(labels.at(0).y - labels.at(1).y) > row.height() * 1.5);  // not at the row's start
    QVERIFY(labels.at(0).y >= 0 && labels.at(0).y < row.height());
  }

  void caretIsPaintedInTheAccent() {
    auto doc = makeDoc("abc");
    CodeEditor ed(*doc, EditorTheme::dark(), 16, false);
    ed.resize(300, 200);
    ed.show();
    ed.activateWindow();
    ed.setFocus();
    // The caret is painted only while the editor has the focus, and for that its window must be
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&ed));
    settle();
    placeCaret(ed, 1, 1);
    ed.viewport()->repaint();
    const QImage image = ed.viewport()->grab().toImage();
    // cursorRect() is in viewport coordinates, the same as those of the grabbed image, so its left
    // edge and middle height give a pixel on the caret.
    const QRect r = ed.cursorRect();
    QCOMPARE(image.pixelColor(r.left(), r.center().y()).rgb(), EditorTheme::dark().accent.rgb());
  }

  void displayRowsMapBack_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    // After 999 units the emoji's two halves take indexes 999 and 1000, right across a cut after
    // 1000 units. Cutting there would leave half a character on each row.
    const QString pairs = QString(999, u'a') + QStringLiteral("\U0001F600") + QString(10, u'b');
    // Rows hold 1000 units, so 2500 are shown as 1000, 1000 and 500.
    QTest::newRow("a 2500-unit line") << QString(2500, u'x') << 3;
    QTest::newRow("a surrogate pair at the cut stays whole") << pairs << 2;
    // QTextDocument gives U+2029, U+FDD0 and U+FDD1 a structural meaning, so they cannot be shown
    // as they are. They must not add rows either: the one real "\n" makes two.
    QTest::newRow("breaking characters") << QStringLiteral("a\u2029b\uFDD0\n\uFDD1") << 2;
  }

  void displayRowsMapBack() {
    QFETCH(QString, text);
    QFETCH(int, rows);
    const DisplayRows view(text);
    QCOMPARE(view.display().count(u'\n') + 1, rows);
    QVERIFY(!view.display().contains(QChar::ParagraphSeparator));
    for (qsizetype i = 0; i < view.display().size(); ++i)
      QVERIFY(!(view.display()[i].isLowSurrogate() && view.display()[i - 1] == u'\n'));
    // Every real position, the end of the text included, must survive the trip to the display and
    // back. The breaks added for display have no position of their own in the text.
    for (qsizetype p = 0; p <= text.size(); ++p) QCOMPARE(view.realPosition(view.displayPosition(p)), p);
  }

  void readOnlyViewOfALongLine() {
    QString text = QStringLiteral("first\n") + QString(200000, u'z') + QStringLiteral("\nlast");
    auto doc = makeDoc(text);
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    QSignalSpy colour(&ed, &CodeEditor::colourRequested);
    ed.resize(400, 300);
    ed.show();
    settle();
    QVERIFY(ed.readOnlyView());
    QVERIFY(ed.isReadOnly());
    // The view shows altered text, so it must not act as the model's editor. Model edits then go
    // straight into the text.
    QVERIFY(!doc->editorAttached());
    QCOMPARE(doc->warning(), oc::model::L::t(u"readOnlyView"));
    // "first" and "last" take one block each and the 200000 units are cut into 200 rows of 1000.
    QCOMPARE(ed.document()->blockCount(), 202);
    QVERIFY(colour.isEmpty());
    QList<qint64> numbers;
    for (const auto &label : ed.gutter().labels()) numbers.append(label.number);
    QCOMPARE(numbers.mid(0, 2), (QList<qint64>{1, 2}));
    QVERIFY(!numbers.contains(3) || numbers.indexOf(3) == numbers.size() - 1);

    // A copy across a display row gives the real text.
    QTextCursor c(ed.document());
    // The long line starts at 6, so the first added break is at display position 1006. The
    // selection from 1003 to 1010 covers 7 display units, one of them this break, which leaves 6
    // real ones.
    const int rowEnd = 6 + 1000;
    c.setPosition(rowEnd - 3);
    c.setPosition(rowEnd + 4, QTextCursor::KeepAnchor);
    ed.setTextCursor(c);
    ed.copy();
    QCOMPARE(QApplication::clipboard()->text(), QString(6, u'z'));
    QCOMPARE(doc->selection(), Utf16Range(rowEnd - 3, 6));

    // A model change arrives as a reload; one without such lines brings
    // back the editable editor.
    doc->apply(TextEdit{{0, 5}, "FIRST", {0, 0}});
    ed.updateNow();
    QVERIFY(ed.readOnlyView());
    QVERIFY(editorText(ed).startsWith("FIRST\n"));
    doc->setText("short\ntext");
    ed.updateNow();
    QVERIFY(!ed.readOnlyView());
    QVERIFY(!ed.isReadOnly());
    QVERIFY(doc->editorAttached());
    QVERIFY(!doc->warning());
    QCOMPARE(editorText(ed), "short\ntext");
  }

  void readOnlyViewSavesUntouched() {
    // These separators cannot pass through a QTextDocument unchanged, so the saved bytes have to
    // come from the model and not from what is displayed.
    const QString text = QStringLiteral("a\u2029b\uFDD0c\n");
    const QString path = oc::test::uniquePath(u".txt");
    auto doc = std::make_unique<EditorDocument>(path, text, "UTF-8", false, LineEnding::Lf,
                                                QStringLiteral("Plain Text"));
    CodeEditor ed(*doc, EditorTheme::dark(), 13, false);
    ed.updateNow();
    QVERIFY(ed.readOnlyView());
    ed.selectAll();
    // In an editable editor this key would replace the whole selected text; here it must have no
    // effect on what is saved.
    QTest::keyClicks(&ed, "x");
    doc->save();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), text);
  }

  void closingClearsAttachment() {
    auto doc = makeDoc("x");
    auto ed = std::make_unique<CodeEditor>(*doc, EditorTheme::dark(), 13, false);
    QVERIFY(doc->editorAttached());
    // The editor goes first while the document lives on, so its destructor has to detach it.
    // Otherwise the next request would be sent to a destroyed editor.
    ed.reset();
    QVERIFY(!doc->editorAttached());
    doc->apply(TextEdit{{1, 0}, "y", {2, 0}});  // no editor any more: straight into the text
    QCOMPARE(doc->text(), "xy");
  }
};

// The macro supplies main() with the application object that widgets need. The generated moc code
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(CodeEditorTest)
#include "code_editor_test.moc"
