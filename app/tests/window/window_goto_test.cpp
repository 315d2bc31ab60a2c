// The go-to-line dialog: what each typed text does to the caret, that every
// way out closes it, its placeholder, and a fresh empty field each time.
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "model/editor_document.h"
#include "model/workspace.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "window/go_to_line.h"

using oc::model::EditorDocument;
using oc::model::Utf16Range;
using oc::model::Workspace;
using oc::window::GoToLineView;

namespace {

// "l1\n" ... "l50" with no break at the end: line n starts at offsets[n-1].
QString fiftyLines() {
  QStringList lines;
  for (int i = 1; i <= 50; ++i) lines.append(QStringLiteral("l") + oc::test::decimal(i));
  return lines.join(u'\n');
}

qsizetype startOfLine(const QString &text, int line) {
  qsizetype at = 0;
  for (int i = 1; i < line; ++i) at = text.indexOf(u'\n', at) + 1;
  return at;
}

// A sheet as the window makes one: a dialog deleted on close, holding the view.
GoToLineView *openSheet(Workspace &ws, QWidget &owner, QPointer<QDialog> &sheet) {
  auto *host = new QDialog(&owner);
  host->setAttribute(Qt::WA_DeleteOnClose);
  auto *layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *view = new GoToLineView(ws, *host);
  layout->addWidget(view);
  // The guarded pointer turns null when the dialog is destroyed, which is how the tests see that a
  // sheet has closed.
  sheet = host;
  // open() returns at once, unlike exec(), so the caller can type and click while the sheet is up.
  host->open();
  return view;
}

// Key events and focus need an active window. The result is false on a timeout, so callers wrap it
// in QVERIFY.
bool showActive(QWidget &window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named with _data supplies the rows for its
// namesake.
class GoToLineTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  // The caret starts on line 5; 0 in "line" means it stays there.
  void typedText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("line");
    QTest::newRow("spaces around") << "  42 " << 42;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-3" << 1;
    QTest::newRow("past the end") << "999999" << 50;
    // The largest signed 64-bit value still parses and is clamped. One more, in "just past the
    // range", does not parse and leaves the caret alone.
    QTest::newRow("largest") << "9223372036854775807" << 50;
    QTest::newRow("smallest") << "-9223372036854775808" << 1;
    QTest::newRow("other space separators and tabs")
        << QStringLiteral("\u00a0\t12\u3000\u2009") << 12;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("decimal point") << "4.2" << 0;
    QTest::newRow("grouping comma") << "1,000" << 0;
    QTest::newRow("inner space") << "1 000" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("only spaces") << "   " << 0;
    QTest::newRow("sign alone") << "+" << 0;
    QTest::newRow("minus alone") << "-" << 0;
    QTest::newRow("two signs") << "+-3" << 0;
    QTest::newRow("digits then letter") << "12a" << 0;
    QTest::newRow("twenty digits") << "12345678901234567890" << 0;
    QTest::newRow("just past the range") << "9223372036854775808" << 0;
    // Line breaks are not trimmed as spaces and tabs are, so this is refused although "5" alone
    // would be valid.
    QTest::newRow("line break before") << "\n5" << 0;
    QTest::newRow("carriage return after") << "5\r" << 0;
    QTest::newRow("other script's digits") << QStringLiteral("\u0663") << 0;
    QTest::newRow("full-width digits") << QStringLiteral("\uff14\uff12") << 0;
  }

  void typedText() {
    QFETCH(QString, typed);
    QFETCH(int, line);
    Workspace ws;
    EditorDocument *doc = ws.newTab();
    const QString text = fiftyLines();
    doc->setText(text);
    doc->select(Utf16Range(startOfLine(text, 5), 0));
    QWidget owner;
    QVERIFY(showActive(owner));
    // Return in the field and a click on OK are one run each.
    for (const bool byReturn : {true, false}) {
      // The first run may have moved the caret. This is done before the spy exists, so it is not
      // counted as a move.
      doc->select(Utf16Range(startOfLine(text, 5), 0));
      QPointer<QDialog> alive;
      GoToLineView *dialog = openSheet(ws, owner, alive);
      QSignalSpy moves(doc, &EditorDocument::selectionChanged);
      dialog->field()->setText(typed);
      if (byReturn)
        QTest::keyClick(dialog->field(), Qt::Key_Return);
      else
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
      // The dialog is deleted from the event loop after closing, so the check has to poll.
      QTRY_VERIFY(!alive);
      const int expected = line ? line : 5;
      QCOMPARE(doc->selection(), Utf16Range(startOfLine(text, expected), 0));
      QCOMPARE(moves.count(), line ? 1 : 0);
    }
  }

  void escapeKeepsTheCaret() {
    Workspace ws;
    EditorDocument *doc = ws.newTab();
    doc->setText(QStringLiteral("a\nb\nc\nd"));
    // Offset 2 is the start of "b". The typed 4 is a valid line and would move the caret to 6, so
    // an accepted entry would show.
    doc->select(Utf16Range(2, 0));
    QWidget owner;
    QVERIFY(showActive(owner));
    for (const bool byEscape : {true, false}) {
      QPointer<QDialog> alive;
      GoToLineView *dialog = openSheet(ws, owner, alive);
      dialog->field()->setText("4");
      if (byEscape)
        QTest::keyClick(dialog->field(), Qt::Key_Escape);
      else
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
      QTRY_VERIFY(!alive);
      QCOMPARE(doc->selection(), Utf16Range(2, 0));
    }
  }

  void placeholder_data() {
    QTest::addColumn<QString>("name");  // "" for no tab
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three lines") << "t.txt" << "a\nb\nc" << QStringLiteral("1 \u2013 3");
    // A break at the end opens one more, empty line, so "a\n" counts two.
    QTest::newRow("break at the end") << "t.txt" << "a\n" << QStringLiteral("1 \u2013 2");
    QTest::newRow("empty text") << "t.txt" << "" << QStringLiteral("1 \u2013 1");
    QTest::newRow("no tab") << "" << "" << QStringLiteral("1 \u2013 1");
    QTest::newRow("pdf tab") << "t.pdf" << "" << QStringLiteral("1 \u2013 1");
  }

  void placeholder() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Workspace ws;
    if (!name.isEmpty()) {
      const QString path = oc::test::uniquePath(QString(QStringLiteral("-") + name));
      oc::test::write(path, text.toUtf8());
      QVERIFY(ws.open(path));
    }
    // The host is declared first so that it outlives the view, which holds on to it.
    QDialog host;
    GoToLineView view(ws, host);
    QCOMPARE(view.field()->placeholderText(), expected);
  }

  void eachOpeningStartsEmptyAndFocused() {
    Workspace ws;
    ws.newTab()->setText(QStringLiteral("x\ny"));
    QWidget owner;
    QVERIFY(showActive(owner));
    // The second round shows that the "12" typed in the first is not carried over.
    for (int round = 0; round < 2; ++round) {
      QPointer<QDialog> alive;
      GoToLineView *dialog = openSheet(ws, owner, alive);
      QCOMPARE(alive->windowModality(), Qt::WindowModal);
      QVERIFY(alive->minimumSizeHint().width() >= 280);
      QCOMPARE(alive->windowTitle(), QStringLiteral("Go to Line…"));
      QVERIFY(dialog->okButton()->isDefault());
      QTRY_VERIFY(dialog->field()->hasFocus());
      QCOMPARE(dialog->field()->text(), QString());
      QTest::keyClicks(dialog->field(), "12");
      QTest::keyClick(dialog->field(), Qt::Key_Escape);
      QTRY_VERIFY(!alive);
    }
  }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(GoToLineTest)
#include "window_goto_test.moc"
