// The find strip's actions on the active document, against the real core:
// replace by exact range, replace all inside a selection or the walked
// scope, counts and marks, what bad input leaves alone, and undo through an
// attached editor.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "editor/code_editor.h"
#include "editor/theme.h"
#include "find/find_controller.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "test_workspace.h"

using oc::find::FindController;
using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::model::Utf16Range;
using oc::model::Workspace;
using oc::test::TestWorkspace;

// Drives FindController through a test workspace and reads the outcome back from the document and
// the find state. A table covers single actions; the later slots cover a walk through a scope,
// rejected input, a replace without a match, a workspace without a tab, and undo. Each test builds
// its own Prefs and workspace, and sets the document and the query before it calls the controller,
// because the actions read both at the time of the call. The metatype declarations let ranges and
// modes travel through the test tables.
Q_DECLARE_METATYPE(Utf16Range)
Q_DECLARE_METATYPE(oc::SearchMode)

namespace {

// Names the controller call a table row wants, so one test body can serve four actions.
enum class Action { replace, replaceAll, count, mark };

}  // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template and must be
// used at global scope.
Q_DECLARE_METATYPE(Action)

class FindDocumentTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::ScratchDir scratch_;

 private slots:
  // Ranges are a start and a length in UTF-16 units. The first seven columns with the action are
  // the input; after, selected and status are what the action must leave behind.
  void actions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<oc::SearchMode>("mode");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("inSelection");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<Utf16Range>("selection");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("after");
    QTest::addColumn<Utf16Range>("selected");
    QTest::addColumn<QString>("status");
    const auto N = oc::SearchMode::Normal;
    const auto R = oc::SearchMode::Regex;
    // The matches of "ab" start at 0, 3 and 6, which the ranges below rely on.
    const QString t = QStringLiteral("ab ab ab");
    // The replacement is one unit shorter than the match, so the next match moves from 6 to 5. Two
    // matches remain and this is the second.
    QTest::newRow("replace the selected match, select the next")
        << t << "ab" << N << "X" << false << true << Utf16Range(3, 2) << Action::replace
        << "ab X ab" << Utf16Range(5, 2) << "2 / 2 matches";
    // The selection "ab " is not exactly a match, so nothing is replaced. The search goes on from
    // its end at 6, not from its start, and so lands on the third match.
    QTest::newRow("one unit more than a match: only find")
        << t << "ab" << N << "X" << false << true << Utf16Range(3, 3) << Action::replace << t
        << Utf16Range(6, 2) << "3 / 3 matches";
    QTest::newRow("a caret: only find")
        << t << "ab" << N << "X" << false << true << Utf16Range(1, 0) << Action::replace << t
        << Utf16Range(3, 2) << "2 / 3 matches";
    // Two matches remain before the caret, but without wrap they are not reached. The caret rests
    // at 7, just behind the inserted X.
    QTest::newRow("the last match without wrap: replaced, then not found")
        << t << "ab" << N << "X" << false << false << Utf16Range(6, 2) << Action::replace
        << "ab ab X" << Utf16Range(7, 0) << "Not found";
    // The selected "a=b" becomes "b=a", which matches the pattern again, hence the total of 2. The
    // search then wraps from the end of the text to "k=v" at 0.
    QTest::newRow("groups expand against the selected match alone")
        << "k=v a=b" << "(\\w)=(\\w)" << R << "$2=$1" << false << true << Utf16Range(4, 3)
        << Action::replace << "k=v b=a" << Utf16Range(0, 3) << "1 / 2 matches";
    // Units 2 to 4 hold the second and third a. Afterwards the selection collapses to a caret at
    // its old start.
    QTest::newRow("replace all inside a selection of two of five")
        << "a a a a a" << "a" << N << "b" << true << true << Utf16Range(2, 3) << Action::replaceAll
        << "a b b a a" << Utf16Range(2, 0) << "Replaced 2";
    QTest::newRow("replace all without in selection takes the whole text")
        << "a a a a a" << "a" << N << "bb" << false << true << Utf16Range(2, 3)
        << Action::replaceAll << "bb bb bb bb bb" << Utf16Range(2, 0) << "Replaced 5";
    // Each emoji takes two UTF-16 units, so the x's stand at 2 and 5. Offsets counted in code
    // points would be 1 and 3 and would cut a surrogate pair.
    QTest::newRow("replace all of astral text")
        << QStringLiteral("😀x😀x") << "x" << N << "😀" << false << true << Utf16Range(0, 0)
        << Action::replaceAll << QStringLiteral("😀😀😀😀") << Utf16Range(0, 0) << "Replaced 2";
    QTest::newRow("count ignores in selection")
        << t << "ab" << N << "" << true << true << Utf16Range(0, 2) << Action::count << t
        << Utf16Range(0, 2) << "3 matches";
    // Even without a match the action runs: it reports 0 and drops the mark that actions() set
    // beforehand.
    QTest::newRow("mark all without a match") << t << "zz" << N << "" << false << true
                                              << Utf16Range(0, 0) << Action::mark << t
                                              << Utf16Range(0, 0) << "0 matches";
  }
  void actions() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(oc::SearchMode, mode);
    QFETCH(QString, replacement);
    QFETCH(bool, inSelection);
    QFETCH(bool, wrap);
    QFETCH(Utf16Range, selection);
    QFETCH(Action, action);
    QFETCH(QString, after);
    QFETCH(Utf16Range, selected);
    QFETCH(QString, status);
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(text, selection);
    // A mark set beforehand shows which actions touch marks; without it, clearing and leaving
    // alone would look the same.
    doc->setMarks({Utf16Range(0, 1)});
    auto &find = *ws.find();
    find.setQuery(query);
    find.setMode(mode);
    find.setReplacement(replacement);
    find.setInSelection(inSelection);
    find.setWrap(wrap);
    FindController &c = FindController::of(ws);
    switch (action) {
      case Action::replace: c.replaceOne(); break;
      case Action::replaceAll: c.replaceAll(); break;
      case Action::count: c.count(); break;
      case Action::mark: c.markAll(); break;
    }
    QCOMPARE(doc->text(), after);
    QCOMPARE(doc->selection(), selected);
    QCOMPARE(find.status(), status);
    // The query is remembered once, even by a replace that also searches for the next match, and
    // even when nothing was found.
    QCOMPARE(find.history(), QStringList{query});
    QVERIFY(!ws.errorMessage());
    if (action == Action::mark) QVERIFY(doc->marks().isEmpty());
    if (action == Action::count) QCOMPARE(doc->marks().size(), 1);
    // The pending selection: the inserted text after a replace that found
    // nothing more.
    if (status == u"Not found") QCOMPARE(doc->pendingSelection(), std::optional(Utf16Range(6, 1)));
  }

  // Units 2 to 6 hold three of the five a's. The scope has to outlive the selection, which shrinks
  // to a single match at the first step, and it has to grow by one unit with each "bb".
  void replaceWalksTheWholeScope() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("a a a a a"), Utf16Range(2, 5));
    auto &find = *ws.find();
    find.setQuery(QStringLiteral("a"));
    find.setReplacement(QStringLiteral("bb"));
    find.setInSelection(true);
    find.setWrap(false);
    FindController &c = FindController::of(ws);
    // Each entry is the state after one more replaceOne(). The counts cover the scope alone, so
    // they run 3, 2, 1 although the text has more matches.
    const QList<std::tuple<QString, Utf16Range, QString>> steps{
        {"a a a a a", Utf16Range(2, 1), "1 / 3 matches"},  // the selection is no match: find
        {"a bb a a a", Utf16Range(5, 1), "1 / 2 matches"},
        {"a bb bb a a", Utf16Range(8, 1), "1 / 1 matches"},
        {"a bb bb bb a", Utf16Range(10, 0), "Not found"},  // the last a lies outside
    };
    for (const auto &[text, selected, status] : steps) {
      c.replaceOne();
      QCOMPARE(doc->text(), text);
      QCOMPARE(doc->selection(), selected);
      QCOMPARE(find.status(), status);
    }
    // Replace All stays inside the scope as well.
    doc->setText(QStringLiteral("a a a a a"));
    // A fresh selection starts a second scope. findNext() then narrows the selection to one match,
    // so the replaceAll() below can reach all three only through the remembered scope.
    doc->setSelection(Utf16Range(2, 5));
    c.findNext();
    QCOMPARE(doc->selection(), Utf16Range(2, 1));
    c.replaceAll();
    QCOMPARE(doc->text(), QStringLiteral("a bb bb bb a"));
    QCOMPARE(find.status(), QStringLiteral("Replaced 3"));
    QVERIFY(ws.findScope(doc).has_value());
    // Three replacements added one unit each, so the length goes from 5 to 8 while the start stays
    // at 2.
    QCOMPARE(*ws.findScope(doc), Utf16Range(2, 8));
  }

  void badInputChangesNothing_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<bool>("alert");
    QTest::newRow("an invalid pattern heads the history") << "(" << true << true;
    QTest::newRow("an empty query does nothing") << "" << false << false;
  }
  // The text holds a literal "(", so a fallback from the broken pattern to a plain search would
  // find a match and show up as a changed text or status.
  void badInputChangesNothing() {
    QFETCH(QString, query);
    QFETCH(bool, remembered);
    QFETCH(bool, alert);
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("a(b"), Utf16Range(0, 3));
    auto &find = *ws.find();
    find.setHistory({QStringLiteral("older")});
    find.setQuery(query);
    find.setMode(oc::SearchMode::Regex);
    find.setInSelection(true);
    find.setStatus(QStringLiteral("before"));
    const qint64 revision = doc->revision();
    FindController &c = FindController::of(ws);
    // The three calls share one workspace, so the checks after the loop see their combined effect
    // on the history and the alert.
    for (auto act : {&FindController::replaceAll, &FindController::count, &FindController::markAll}) {
      (c.*act)();
      QCOMPARE(doc->text(), QStringLiteral("a(b"));
      QCOMPARE(doc->revision(), revision);
      QCOMPARE(find.status(), QStringLiteral("before"));
    }
    QCOMPARE(find.history().first(), remembered ? query : QStringLiteral("older"));
    QCOMPARE(ws.errorMessage().has_value(), alert);
  }

  // Zero replacements still write a status, but they must not count as an edit. The state is
  // compared with that before the call, so the test does not depend on how addText() leaves the
  // document.
  void replacedZeroStaysClean() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("abc"));
    const bool dirty = doc->isDirty();
    const qint64 revision = doc->revision();
    ws.find()->setQuery(QStringLiteral("zz"));
    FindController::of(ws).replaceAll();
    QCOMPARE(ws.find()->status(), QStringLiteral("Replaced 0"));
    QCOMPARE(doc->isDirty(), dirty);
    QCOMPARE(doc->revision(), revision);
  }

  void noActiveTabChangesNothing() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    auto &find = *ws.find();
    find.setQuery(QStringLiteral("a"));
    find.setStatus(QStringLiteral("before"));
    FindController &c = FindController::of(ws);
    c.replaceOne();
    c.replaceAll();
    c.count();
    c.markAll();
    QCOMPARE(find.status(), QStringLiteral("before"));
    QVERIFY(find.history().isEmpty());
    // Unlike the four actions above, clearing marks empties the status even without a document.
    c.clearMarks();
    QCOMPARE(find.status(), QString());
  }

  // Through an attached editor each replace is one undo step, and the
  // editor keeps its history (a whole-text reload would drop it).
  void undoAfterEachReplace() {
    Prefs prefs(scratch_.prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(QStringLiteral("one ab two ab"), Utf16Range(4, 2));
    oc::editor::CodeEditor ed(*doc, oc::editor::EditorTheme::dark(), 13, false);
    ed.updateNow();
    QVERIFY(doc->editorAttached());
    // Selects the match again once the editor is attached, and updateNow() follows before the
    // replace. replaceOne() needs the exact match selected; otherwise it would only find.
    doc->select(Utf16Range(4, 2));
    ed.updateNow();
    auto &find = *ws.find();
    find.setQuery(QStringLiteral("ab"));
    find.setReplacement(QStringLiteral("XY"));
    FindController &c = FindController::of(ws);
    c.replaceOne();
    QCOMPARE(doc->text(), QStringLiteral("one XY two ab"));
    // Only the second "ab", now at 11, is left to replace, so this edit is separate from the one
    // before and must be undone on its own.
    c.replaceAll();
    QCOMPARE(doc->text(), QStringLiteral("one XY two XY"));
    QCOMPARE(ed.toPlainText(), doc->text());
    // The newest edit goes first: one undo brings back the second "ab" and keeps the first XY. The
    // document is read rather than the editor, so this also shows that undo reaches it.
    ed.undo();
    QCOMPARE(doc->text(), QStringLiteral("one XY two ab"));
    ed.undo();
    QCOMPARE(doc->text(), QStringLiteral("one ab two ab"));
  }
};

// An attached editor needs a GUI application, which this macro creates before the tests run.
QTEST_MAIN(FindDocumentTest)
#include "find_document_test.moc"
