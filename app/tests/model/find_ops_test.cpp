// The workspace's find operations against the real core: stepping through
// matches (wrapping, in a selection, in Vietnamese), the match list a
// repeated step reuses, the selection or word as the query, go to line,
// and what bad input leaves alone.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "test_workspace.h"

using oc::model::EditorDocument;
using oc::model::FindState;
using oc::model::Prefs;
using oc::model::Utf16Range;
using oc::model::Workspace;
using oc::test::TestWorkspace;

// QTest keeps data columns in QVariant, so types of this project used in addColumn and QFETCH have
// to be declared as metatypes.
Q_DECLARE_METATYPE(Utf16Range)
Q_DECLARE_METATYPE(std::optional<Utf16Range>)
Q_DECLARE_METATYPE(oc::SearchMode)

namespace {

// Each pair is a start and a length, not a start and an end: {3, 2} covers units 3 and 4.
QList<Utf16Range> ranges(std::initializer_list<std::pair<int, int>> list) {
  QList<Utf16Range> out;
  for (auto [at, length] : list) out.append(Utf16Range(at, length));
  return out;
}

}  // namespace

// Most tests build a TestWorkspace over their own Prefs object, add a document with a chosen
// selection, set up the find state and then call one workspace operation. Results are read back
// from three places: the document's selection, the status text and the signal counts. Spies are
// made after the setup, so they count what the operation itself causes.
class FindOpsTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::ScratchDir scratch_;

 private slots:
  // The language lives in the shared Prefs::instance(), not in a test's local Prefs. Removing it
  // here, which QTest does even after a failed test, keeps the Vietnamese setting from reaching
  // tests that expect English.
  void cleanup() { Prefs::instance().remove(Prefs::uiLanguage); }

  // "ab ab ab" has its matches at 0, 3 and 6. The row's "from" is the selection before the step,
  // and a length of 0 means a bare caret.
  void step_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Utf16Range>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<Utf16Range>("selected");
    QTest::addColumn<QString>("status");
    const QString t = QStringLiteral("ab ab ab");
    // A caret and a selection at the same place behave differently: the caret at 0 takes the match
    // at 0, while the selected match (0, 2) in the next row moves on to 3.
    QTest::newRow("caret at a match takes it")
        << t << "ab" << Utf16Range(0, 0) << true << true << Utf16Range(0, 2) << "1 / 3 matches";
    QTest::newRow("a selected match moves on")
        << t << "ab" << Utf16Range(0, 2) << true << true << Utf16Range(3, 2) << "2 / 3 matches";
    QTest::newRow("backward from the first wraps")
        << t << "ab" << Utf16Range(0, 2) << false << true << Utf16Range(6, 2) << "3 / 3 matches";
    // With nowhere to go the selection stays on the match, yet the status still says that nothing
    // was found.
    QTest::newRow("backward from the first without wrap")
        << t << "ab" << Utf16Range(0, 2) << false << false << Utf16Range(0, 2) << "Not found";
    QTest::newRow("backward from the last")
        << t << "ab" << Utf16Range(6, 2) << false << false << Utf16Range(3, 2) << "2 / 3 matches";
    QTest::newRow("after the last wraps")
        << t << "ab" << Utf16Range(8, 0) << true << true << Utf16Range(0, 2) << "1 / 3 matches";
    QTest::newRow("after the last without wrap")
        << t << "ab" << Utf16Range(8, 0) << true << false << Utf16Range(8, 0) << "Not found";
    // The caret at 1 is past the start of the first match, so that match is not taken and the
    // search goes on to 3.
    QTest::newRow("inside a match goes to the next")
        << t << "ab" << Utf16Range(1, 0) << true << false << Utf16Range(3, 2) << "2 / 3 matches";
    QTest::newRow("no match keeps the selection")
        << t << "zz" << Utf16Range(1, 3) << true << true << Utf16Range(1, 3) << "Not found";
    // Each emoji takes two UTF-16 units, so the matches start at 2 and 7. The caret at 3 is inside
    // the first, which leaves the second. Counting code points would give 1 and 5 instead.
    QTest::newRow("astral text counts UTF-16 units")
        << QStringLiteral("😀ab 😀ab") << "ab" << Utf16Range(3, 0) << true << true << Utf16Range(7, 2)
        << "2 / 2 matches";
  }
  void step() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Utf16Range, from);
    QFETCH(bool, forward);
    QFETCH(bool, wrap);
    QFETCH(Utf16Range, selected);
    QFETCH(QString, status);
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(text, from);
    ws.find()->setQuery(query);
    ws.find()->setWrap(wrap);
    QSignalSpy changed(doc, &EditorDocument::changed);
    ws.findStep(forward);
    QCOMPARE(ws.find()->status(), status);
    QCOMPARE(doc->selection(), selected);
    const bool moved = status != QStringLiteral("Not found");
    // The pending selection is set only when the step moves; a failed step leaves it empty.
    QCOMPARE(doc->pendingSelection(), moved ? std::optional(selected) : std::nullopt);
    QCOMPARE(changed.count(), moved ? 2 : 0);  // the selection, then one more
    // The query is remembered even when it was not found.
    QCOMPARE(ws.find()->history(), QStringList{query});
    QVERIFY(!ws.errorMessage());
  }

  // Here the steps build on each other: each starts from the match the last one selected, and the
  // fourth wraps from 6 back to 0.
  void stepsInSequence() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("ab ab ab"));
    ws.find()->setQuery(QStringLiteral("ab"));
    const QList<std::pair<Utf16Range, QString>> expected{{Utf16Range(0, 2), "1 / 3 matches"},
                                                         {Utf16Range(3, 2), "2 / 3 matches"},
                                                         {Utf16Range(6, 2), "3 / 3 matches"},
                                                         {Utf16Range(0, 2), "1 / 3 matches"}};
    for (const auto &[range, status] : expected) {
      ws.findStep(true);
      QCOMPARE(doc->selection(), range);
      QCOMPARE(ws.find()->status(), status);
    }
    // Four steps with one query leave a single history entry.
    QCOMPARE(ws.find()->history(), QStringList{"ab"});
  }

  void statusInVietnamese() {
    Prefs::instance().setText(Prefs::uiLanguage, QStringLiteral("vi"));
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    ws.addText(QStringLiteral("ab ab ab"));
    ws.find()->setQuery(QStringLiteral("ab"));
    ws.findStep(true);
    QCOMPARE(ws.find()->status(), QStringLiteral("1 / 3 kết quả"));
    ws.find()->setQuery(QStringLiteral("zz"));
    ws.findStep(true);
    QCOMPARE(ws.find()->status(), QStringLiteral("Không tìm thấy"));
  }

  // Find Next walks every match of the original selection and wraps inside it.
  void inSelectionWalksTheOriginalSelection_data() {
    // The selection (3, 8) covers units 3 to 10, which hold the matches at 3, 6 and 9. The one at
    // 0 is outside, so the total is 3 and not 4. The fourth step shows the wrap inside the scope.
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QList<Utf16Range>>("steps");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("forward") << true << ranges({{3, 2}, {6, 2}, {9, 2}, {3, 2}})
                             << QStringList{"1 / 3", "2 / 3", "3 / 3", "1 / 3"};
    QTest::newRow("backward") << false << ranges({{9, 2}, {6, 2}, {3, 2}, {9, 2}})
                              << QStringList{"3 / 3", "2 / 3", "1 / 3", "3 / 3"};
  }
  void inSelectionWalksTheOriginalSelection() {
    QFETCH(bool, forward);
    QFETCH(QList<Utf16Range>, steps);
    QFETCH(QStringList, statuses);
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("ab ab ab ab"), Utf16Range(3, 8));
    ws.find()->setQuery(QStringLiteral("ab"));
    ws.find()->setInSelection(true);
    for (qsizetype i = 0; i < steps.size(); ++i) {
      ws.findStep(forward);
      QCOMPARE(doc->selection(), steps[i]);
      QCOMPARE(ws.find()->status(), statuses[i] + " matches");
      // The step has just shrunk the selection to one match. The scope has to be kept apart from
      // it, or the next step would search only those two units.
      QCOMPARE(ws.findScope(doc), std::optional(Utf16Range(3, 8)));
    }
  }

  // The parts run in order on one document, and each relies on the selection and scope the
  // previous one left behind.
  void inSelectionScopeEnds() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("ab ab ab ab"), Utf16Range(3, 8));
    FindState *find = ws.find();
    find->setQuery(QStringLiteral("ab"));
    find->setInSelection(true);

    // A click elsewhere: the caret searches the whole text.
    ws.findStep(true);
    // The caret is neither the original selection nor the match the step chose, so the scope ends.
    // From 1 the next match is at 3, the second of all four.
    doc->setSelection(Utf16Range(1, 0));
    QVERIFY(!ws.findScope(doc));
    ws.findStep(true);
    QCOMPARE(doc->selection(), Utf16Range(3, 2));
    QCOMPARE(find->status(), QStringLiteral("2 / 4 matches"));

    // A new selection is a new scope.
    doc->setSelection(Utf16Range(0, 5));
    ws.findStep(true);
    QCOMPARE(find->status(), QStringLiteral("1 / 2 matches"));
    QCOMPARE(ws.findScope(doc), std::optional(Utf16Range(0, 5)));

    // An edit: the selected match is all that is left of the scope.
    doc->editorDidChange(11, 0, u"x");
    QVERIFY(!ws.findScope(doc));
    ws.findStep(true);
    QCOMPARE(doc->selection(), Utf16Range(0, 2));
    QCOMPARE(find->status(), QStringLiteral("1 / 1 matches"));

    // Switched off, even on again at once: the scope is gone.
    ws.findStep(true);
    QCOMPARE(ws.findScope(doc), std::optional(Utf16Range(0, 2)));
    // Both calls happen with no step between them, so the setter itself has to drop the scope; a
    // check made at the next step would see the option on, as before.
    find->setInSelection(false);
    find->setInSelection(true);
    QVERIFY(!ws.findScope(doc));
    find->setInSelection(false);
    ws.findStep(true);
    QCOMPARE(find->status(), QStringLiteral("2 / 4 matches"));
  }

  // A bare caret makes no scope even with the option on. The caret at 4 is inside the match at 3,
  // so the step goes to 6, the third of four.
  void inSelectionWithoutSelectionSearchesEverything() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("ab ab ab ab"), Utf16Range(4, 0));
    ws.find()->setQuery(QStringLiteral("ab"));
    ws.find()->setInSelection(true);
    ws.findStep(true);
    QCOMPARE(doc->selection(), Utf16Range(6, 2));
    QCOMPARE(ws.find()->status(), QStringLiteral("3 / 4 matches"));
    QVERIFY(!ws.findScope(doc));
  }

  // The panel's replacement inside the scope keeps it, its end moved.
  void shiftedScopeHolds() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("ab ab ab ab"), Utf16Range(3, 8));
    ws.find()->setQuery(QStringLiteral("ab"));
    ws.find()->setInSelection(true);
    ws.findStep(true);
    QCOMPARE(doc->selection(), Utf16Range(3, 2));
    doc->replace(Utf16Range(3, 2), QStringLiteral("abcd"));
    // The second argument is the change in length: "ab" became "abcd", so the scope (3, 8) grows
    // to (3, 10) and again ends with the text, at 13. It comes after the replacement, when the
    // text has its new length.
    ws.shiftFindScope(doc, 2);
    QCOMPARE(ws.findScope(doc), std::optional(Utf16Range(3, 10)));
    QCOMPARE(doc->text(), QStringLiteral("ab abcd ab ab"));
    // The inserted "abcd" holds a match at 3 and the later ones have moved to 8 and 11. The step
    // goes on to 8 and doesn't find the replaced place again; two more reach 11 and wrap to 3.
    ws.findStep(true);
    QCOMPARE(doc->selection(), Utf16Range(8, 2));
    QCOMPARE(ws.find()->status(), QStringLiteral("2 / 3 matches"));
    ws.findStep(true);
    ws.findStep(true);
    QCOMPARE(doc->selection(), Utf16Range(3, 2));
    QCOMPARE(ws.find()->status(), QStringLiteral("1 / 3 matches"));
  }

  // The list a repeated step reuses is the one a fresh search gives, also
  // after an edit or a change of options.
  void matchListFollowsTextAndOptions() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("Ab ab"));
    EditorDocument *other = ws.addText(QStringLiteral("ab ab ab"));
    ws.find()->setQuery(QStringLiteral("ab"));
    QCOMPARE(ws.findMatches(doc), std::optional(ranges({{0, 2}, {3, 2}})));
    // The same call again, with neither text nor options changed: a reused list has to equal the
    // fresh one.
    QCOMPARE(ws.findMatches(doc), std::optional(ranges({{0, 2}, {3, 2}})));
    // Same query, other document: a list kept for the first must not be handed out for the second.
    QCOMPARE(ws.findMatches(other), std::optional(ranges({{0, 2}, {3, 2}, {6, 2}})));
    ws.find()->setMatchCase(true);
    QCOMPARE(ws.findMatches(doc), std::optional(ranges({{3, 2}})));
    // Replaces one unit at 0, turning "Ab" into "ab". The length stays the same, so a check on
    // length alone would miss this edit and keep the old list.
    doc->editorDidChange(0, 1, u"a");
    QCOMPARE(ws.findMatches(doc), std::optional(ranges({{0, 2}, {3, 2}})));
    doc->setText(QStringLiteral("xab"));
    QCOMPARE(ws.findMatches(doc), std::optional(ranges({{1, 2}})));
    ws.find()->setQuery(QStringLiteral("b"));
    QCOMPARE(ws.findMatches(doc), std::optional(ranges({{2, 1}})));
    ws.find()->setQuery(QString());
    // An empty query gives no value at all, which differs from an empty list for a query without
    // matches.
    QCOMPARE(ws.findMatches(doc), std::nullopt);
  }

  // A refused pattern shows the core's message and changes nothing else;
  // an empty query changes nothing at all.
  void badPatternAndEmptyQuery_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<oc::SearchMode>("mode");
    QTest::addColumn<bool>("alert");
    QTest::newRow("regex (") << "(" << oc::SearchMode::Regex << true;
    QTest::newRow("empty") << "" << oc::SearchMode::Normal << false;
    QTest::newRow("empty regex") << "" << oc::SearchMode::Regex << false;
  }
  // Both directions run on the same state, so a change made by either shows up in the counts
  // below.
  void badPatternAndEmptyQuery() {
    QFETCH(QString, query);
    QFETCH(oc::SearchMode, mode);
    QFETCH(bool, alert);
    Prefs prefs(scratch_.prefsFile());
    // Stored before the workspace is built, so that the history starts with a known entry and an
    // unwanted addition would be visible.
    prefs.setList(Prefs::findHistory, {"old"});
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("a(b"), Utf16Range(1, 1));
    ws.find()->setQuery(query);
    ws.find()->setMode(mode);
    ws.find()->setStatus(QStringLiteral("before"));
    QSignalSpy status(ws.find(), &FindState::statusChanged);
    QSignalSpy history(ws.find(), &FindState::historyChanged);
    QSignalSpy changed(doc, &EditorDocument::changed);
    for (bool forward : {true, false}) ws.findStep(forward);
    QCOMPARE(status.count(), 0);
    QCOMPARE(history.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ws.find()->history(), QStringList{"old"});
    QCOMPARE(doc->selection(), Utf16Range(1, 1));
    QCOMPARE(bool(ws.errorMessage()), alert);
    // The expected message comes from calling the core with the same text and options, so the test
    // holds whatever the core's wording is.
    if (alert) {
      try {
        oc::client::findAll("a(b", ws.find()->options());
        QFAIL("the core accepted the pattern");
      } catch (const oc::client::CodeError &error) {
        QCOMPARE(*ws.errorMessage(), QString::fromStdString(error.msg()));
      }
    }
  }

  // With a bare caret the query becomes the word around it; with a selection it becomes the
  // selected text as it stands, line breaks and spaces included.
  void useSelectionForFind_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Utf16Range>("selection");
    QTest::addColumn<QString>("query");  // "keep": nothing changes
    QTest::newRow("caret between two spaces") << "a  b" << Utf16Range(2, 0) << "keep";
    QTest::newRow("inside a word") << "x foo_bar1 y" << Utf16Range(5, 0) << "foo_bar1";
    // The word fills units 2 to 9, so a caret at 10 touches its end and still counts. Underscore
    // and digit belong to the word.
    QTest::newRow("at a word's end") << "x foo_bar1 y" << Utf16Range(10, 0) << "foo_bar1";
    // The accent is a separate unit at 2. It must not end the word, or the query would be cut to
    // "ve".
    QTest::newRow("a combining mark") << "ve\u0301lo z" << Utf16Range(1, 0) << "ve\u0301lo";
    QTest::newRow("Vietnamese") << "chữ Việt" << Utf16Range(6, 0) << "Việt";
    QTest::newRow("an astral letter ends the word") << "ab😀cd" << Utf16Range(1, 0) << "ab";
    QTest::newRow("a selection over a line break") << "ab\ncd" << Utf16Range(1, 3) << "b\nc";
    QTest::newRow("a selection of spaces") << "a  b" << Utf16Range(1, 2) << "  ";
    // A range reaching past the text is refused, not clipped: clipping (1, 5) would give "b" as
    // the query.
    QTest::newRow("a selection past the end") << "ab" << Utf16Range(1, 5) << "keep";
    QTest::newRow("a caret past the end") << "ab" << Utf16Range(7, 0) << "keep";
  }
  void useSelectionForFind() {
    QFETCH(QString, text);
    QFETCH(Utf16Range, selection);
    QFETCH(QString, query);
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(text, selection);
    FindState *find = ws.find();
    // Query, mode and tab start away from their defaults, so a change and the lack of one can be
    // told apart.
    find->setQuery(QStringLiteral("keep"));
    find->setMode(oc::SearchMode::Regex);
    find->setTab(oc::model::FindTab::mark);
    QSignalSpy visible(find, &FindState::visibleChanged);
    QSignalSpy tab(find, &FindState::tabChanged);
    ws.useSelectionForFind();
    QCOMPARE(find->query(), query);
    // Taking a new query also resets the mode to Normal, so the text is searched literally. When
    // nothing usable is under the caret, the mode stays as it was.
    QCOMPARE(find->mode(), query == "keep" ? oc::SearchMode::Regex : oc::SearchMode::Normal);
    // The operation fills in the query but neither shows the panel nor switches its tab.
    QCOMPARE(visible.count() + tab.count(), 0);
    QCOMPARE(doc->selection(), selection);
  }

  // Lines count from 1, and numbers out of range are clamped to the first or last line. "caret" is
  // the expected UTF-16 offset of the line's start.
  void goToLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<int>("caret");
    // The final break opens an empty last line at 4, the end of the text. Without that break,
    // "a\nb" has its last line at 2.
    QTest::newRow("past the end after a final break") << "a\nb\n" << qint64(99) << 4;
    QTest::newRow("negative") << "a\nb\n" << qint64(-5) << 0;
    QTest::newRow("zero") << "a\nb\n" << qint64(0) << 0;
    QTest::newRow("first") << "a\nb\n" << qint64(1) << 0;
    QTest::newRow("second") << "a\nb\n" << qint64(2) << 2;
    QTest::newRow("past the end without a final break") << "a\nb" << qint64(99) << 2;
    QTest::newRow("CR LF is one break") << "a\r\nb\r\nc" << qint64(3) << 6;
    QTest::newRow("U+2028 breaks a line") << "a\u2028b" << qint64(2) << 2;
    QTest::newRow("empty text") << "" << qint64(7) << 0;
    // Guards the arithmetic: adding to this line number before clamping it would overflow.
    QTest::newRow("the largest line") << "a\nb" << std::numeric_limits<qint64>::max() << 2;
  }
  void goToLine() {
    QFETCH(QString, text);
    QFETCH(qint64, line);
    QFETCH(int, caret);
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    // The selection starts at (1, 1), so going to offset 0 is a real move in the rows that expect
    // 0.
    EditorDocument *doc = ws.addText(text, Utf16Range(1, 1));
    QSignalSpy changed(doc, &EditorDocument::changed);
    ws.goToLine(line);
    QCOMPARE(doc->selection(), Utf16Range(caret, 0));
    QCOMPARE(doc->pendingSelection(), std::optional(Utf16Range(caret, 0)));
    QCOMPARE(changed.count(), 2);
  }

  // With no document open these operations return without a signal or an error message. The counts
  // are never negative, so a sum of 0 proves that none of the spies fired.
  void noActiveDocumentDoesNothing() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    ws.find()->setQuery(QStringLiteral("ab"));
    QSignalSpy status(ws.find(), &FindState::statusChanged);
    QSignalSpy history(ws.find(), &FindState::historyChanged);
    QSignalSpy query(ws.find(), &FindState::queryChanged);
    ws.findStep(true);
    ws.findStep(false);
    ws.useSelectionForFind();
    ws.goToLine(3);
    ws.runTool(QStringLiteral("upper"));
    QCOMPARE(status.count() + history.count() + query.count(), 0);
    QVERIFY(!ws.errorMessage());
    QVERIFY(!ws.findMatches(nullptr));
  }
};

QTEST_GUILESS_MAIN(FindOpsTest)
#include "find_ops_test.moc"
