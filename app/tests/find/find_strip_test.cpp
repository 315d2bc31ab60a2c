// The find strip's widgets over a real workspace: what each tab shows, the
// history menu, Return acting once, the confirmation before Replace in
// Files, the results list's keys and the highlighted line text.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "find/find_controller.h"
#include "find/find_panel.h"
#include "find/results_highlight.h"
#include "find/results_model.h"
#include "find/results_view.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "test_files.h"
#include "scratch_dir.h"
#include "test_support.h"
#include "test_workspace.h"

using oc::find::FindController;
using oc::find::FindPanel;
using oc::model::EditorDocument;
using oc::model::FindTab;
using oc::model::Prefs;
using oc::model::Utf16Range;
using oc::model::Workspace;
using oc::test::workspaceConfig;

// Drives a FindPanel over a real Workspace and checks that the two stay in step. A test builds
// Prefs on a scratch file, then the Workspace, then the panel, so the panel is destroyed before
// the workspace it refers to. It then acts on one side, through a widget, a key or the find state,
// and reads the result from the other. Only the focus test shows its panel; elsewhere visibility
// is asked relative to the hidden panel. Folder searches are waited for by polling searching().
// The highlighting test needs no workspace and calls its function directly.
Q_DECLARE_METATYPE(FindTab)
Q_DECLARE_METATYPE(oc::SearchMode)

namespace {

// Lists the "key" property of the buttons that would show if the panel did. isVisible() would be
// false for all of them while the panel itself is hidden, hence isVisibleTo(). The order is that
// of findChildren(), and callers compare it too, so creating the buttons in another order changes
// the result.
QStringList visibleButtons(const FindPanel &panel) {
  QStringList out;
  for (QPushButton *b : panel.findChildren<QPushButton *>())
    if (b->isVisibleTo(&panel)) out << b->property("key").toString();
  return out;
}

}  // namespace

// QTest runs the slots and their rows on one object, so scratch_ is shared. Tests that depend on
// file contents write them again before use.
class FindStripTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::ScratchDir scratch_;

 private slots:
  // The options and buttons lists are compared in order. The two regex rows are the ones that
  // expect "dotNewline", and the folder row has neither "wrap" nor "inSelection".
  void widgetsPerTab_data() {
    QTest::addColumn<FindTab>("tab");
    QTest::addColumn<oc::SearchMode>("mode");
    QTest::addColumn<bool>("replacement");
    QTest::addColumn<bool>("filters");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultKey");
    const auto N = oc::SearchMode::Normal;
    QTest::newRow("find") << FindTab::find << N << false << false
                          << QStringList{"matchCase", "wholeWord", "wrap", "inSelection"}
                          << QStringList{"findPrev", "findNext", "count"} << "findNext";
    QTest::newRow("replace") << FindTab::replace << N << true << false
                             << QStringList{"matchCase", "wholeWord", "wrap", "inSelection"}
                             << QStringList{"findNext", "replaceOne", "replaceAll"} << "replaceOne";
    QTest::newRow("in folder, regex")
        << FindTab::inFolder << oc::SearchMode::Regex << true << true
        << QStringList{"matchCase", "wholeWord", "gitignore", "hidden", "dotNewline"}
        << QStringList{"findAll", "replaceInFiles"} << "findAll";
    QTest::newRow("mark, regex") << FindTab::mark << oc::SearchMode::Regex << false << false
                                 << QStringList{"matchCase", "wholeWord", "wrap", "inSelection",
                                                "dotNewline"}
                                 << QStringList{"markAll", "clearMarks"} << "markAll";
  }
  // Sets up one tab and mode, compares the shown widgets with the row, then checks the bindings in
  // both directions on the same panel.
  void widgetsPerTab() {
    QFETCH(FindTab, tab);
    QFETCH(oc::SearchMode, mode);
    QFETCH(bool, replacement);
    QFETCH(bool, filters);
    QFETCH(QStringList, options);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultKey);
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    // Set before the panel exists, so the later comparison covers building the panel, changing the
    // mode and switching the tab.
    ws.find()->setStatus(QStringLiteral("kept"));
    FindPanel panel(ws);
    ws.find()->setMode(mode);
    // The enum value is used as the tab bar's index, so the order of FindTab and the order of the
    // tabs must change together.
    panel.tabs()->setCurrentIndex(int(tab));  // the user's choice reaches the state
    QCOMPARE(ws.find()->tab(), tab);
    QCOMPARE(panel.replacementField()->isVisibleTo(&panel), replacement);
    QCOMPARE(panel.includeField()->isVisibleTo(&panel), filters);
    QStringList shown;
    for (QCheckBox *box : panel.findChildren<QCheckBox *>())
      if (box->isVisibleTo(&panel)) shown << box->property("key").toString();
    QCOMPARE(shown, options);
    QCOMPARE(visibleButtons(panel), buttons);
    QCOMPARE(panel.defaultButton()->property("key").toString(), defaultKey);
    // Switching tabs changes nothing else.
    QCOMPARE(ws.find()->status(), QStringLiteral("kept"));
    // The document's status is not the folder's.
    QCOMPARE(panel.statusLabel()->isVisibleTo(&panel), tab != FindTab::inFolder);
    // The history is still empty here, and the button stays hidden until there is an entry;
    // historyMenu() checks the other half.
    QVERIFY(!panel.historyButton()->isVisibleTo(&panel));
    // Bound both ways.
    panel.option("matchCase")->setChecked(true);
    QVERIFY(ws.find()->matchCase());
    // Now the other direction: the state changes and the widget has to follow.
    ws.find()->setMatchCase(false);
    QVERIFY(!panel.option("matchCase")->isChecked());
    ws.find()->setQuery(QStringLiteral("from the menu"));
    QCOMPARE(panel.queryField()->text(), QStringLiteral("from the menu"));
    // Text set by the program leaves the cursor at its end, so the typed character is appended.
    // The state must receive the whole text, not just the new key.
    QTest::keyClicks(panel.queryField(), QStringLiteral("!"));
    QCOMPARE(ws.find()->query(), QStringLiteral("from the menu!"));
  }

  // Each tab shows the status told while it was current: the document's
  // tabs share one, the folder tab has its own.
  void statusBelongsToItsTab_data() {
    QTest::addColumn<QList<FindTab>>("told");  // a status told on each of these in turn
    QTest::addColumn<FindTab>("shownOn");
    QTest::addColumn<QString>("shown");
    const QList<FindTab> docThenFolder{FindTab::find, FindTab::inFolder};
    // Nothing is told to the folder tab here, so its text is empty and the label must be hidden as
    // well.
    QTest::newRow("a document count is not the folder's") << QList<FindTab>{FindTab::find}
                                                          << FindTab::inFolder << "";
    QTest::newRow("the folder keeps its summary") << docThenFolder << FindTab::inFolder
                                                  << "status 2";
    QTest::newRow("the document keeps its count") << docThenFolder << FindTab::find
                                                  << "status 1";
    // "status 1" goes to find and "status 2" to the folder. Mark was never told anything itself,
    // yet shows "status 1" because it shares the document's status.
    QTest::newRow("the document tabs share one") << docThenFolder << FindTab::mark
                                                 << "status 1";
    QTest::newRow("the newest of the document") << QList<FindTab>{FindTab::find, FindTab::replace}
                                                << FindTab::find << "status 2";
  }
  // Tells a status on each tab of the row in turn, then switches to the tab under test and reads
  // the label.
  void statusBelongsToItsTab() {
    QFETCH(QList<FindTab>, told);
    QFETCH(FindTab, shownOn);
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    FindPanel panel(ws);
    const QStringList texts{QStringLiteral("status 1"), QStringLiteral("status 2")};
    for (qsizetype i = 0; i < told.size(); ++i) {
      // The tab has to be switched before the status is set, since a status belongs to the tab
      // current at that moment.
      panel.tabs()->setCurrentIndex(int(told[i]));
      ws.find()->setStatus(texts[i]);
    }
    panel.tabs()->setCurrentIndex(int(shownOn));
    // QTEST reads the expected value from the row's "shown" column, which is why that column is
    // not fetched above.
    QTEST(panel.statusLabel()->text(), "shown");
    QCOMPARE(panel.statusLabel()->isVisibleTo(&panel), !panel.statusLabel()->text().isEmpty());
  }

  // Every assignment of true, also to a strip already shown, brings the
  // keyboard back to the query with its text selected.
  void queryTakesTheFocus() {
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.find()->setQuery(QStringLiteral("abc"));
    FindPanel panel(ws);
    // The offscreen platform prints this warning when the window is shown. An ignored message is
    // also an expected one: the test fails if it never arrives.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    panel.show();
    QApplication::setActiveWindow(&panel);
    // focusWidget() is null unless a window of the application is active, so the focus can be
    // checked only after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QCOMPARE(QApplication::focusWidget(), panel.queryField());
    panel.replacementField()->setFocus();
    ws.find()->setVisible(true);
    QCOMPARE(QApplication::focusWidget(), panel.queryField());
    // The whole query is selected, so the next key typed replaces it.
    QCOMPARE(panel.queryField()->selectedText(), QStringLiteral("abc"));
  }

  void historyMenu() {
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    FindPanel panel(ws);
    QVERIFY(!panel.historyButton()->isVisibleTo(&panel));
    const QStringList history{QStringLiteral("a&b"), QStringLiteral("x\ty\nz")};
    ws.find()->setHistory(history);
    ws.find()->setStatus(QStringLiteral("kept"));
    QVERIFY(panel.historyButton()->isVisibleTo(&panel));
    // The menu is not popped up here, so its actions must be in place as soon as it is asked for.
    const QList<QAction *> items = panel.historyMenu()->actions();
    QCOMPARE(items.size(), 2);
    // A single & in an action's text marks a shortcut letter and is not drawn; doubled, it shows
    // as one.
    QCOMPARE(items[0]->text(), QStringLiteral("a&&b"));
    // The tab and the line break each become one space in the label. Triggering the item must
    // still give back the original entry, as checked next.
    QCOMPARE(items[1]->text(), QStringLiteral("x y z"));
    items[1]->trigger();
    QCOMPARE(ws.find()->query(), QStringLiteral("x\ty\nz"));
    QCOMPARE(ws.find()->history(), history);  // choosing searches nothing
    QCOMPARE(ws.find()->status(), QStringLiteral("kept"));
  }

  // On the replace tab Return in the query finds; the default button
  // replaces. Each acts once.
  void returnActsOnce_data() {
    QTest::addColumn<bool>("inQuery");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Utf16Range>("selected");
    // The first "ab" starts out selected. One find moves to the match at 3 and leaves the text
    // alone; a second would have moved on to 6.
    QTest::newRow("in the query: find only") << true << "ab ab ab" << Utf16Range(3, 2);
    // One replacement gives "X ab ab" and selects the next match at 2. Acting twice would give "X
    // X ab" with the selection at 4.
    QTest::newRow("in the replacement: replace, then find") << false << "X ab ab" << Utf16Range(2, 2);
  }
  void returnActsOnce() {
    QFETCH(bool, inQuery);
    QFETCH(QString, text);
    QFETCH(Utf16Range, selected);
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    EditorDocument *doc = ws.newTab();
    doc->editorDidChange(QStringLiteral("ab ab ab"));
    // Selecting the first match gives the replacement something to replace, and gives the search a
    // place to go on from.
    doc->setSelection(Utf16Range(0, 2));
    ws.find()->setQuery(QStringLiteral("ab"));
    ws.find()->setReplacement(QStringLiteral("X"));
    ws.find()->setTab(FindTab::replace);
    FindPanel panel(ws);
    QTest::keyClick(inQuery ? panel.queryField() : panel.replacementField(), Qt::Key_Return);
    QCOMPARE(doc->text(), text);
    QCOMPARE(doc->selection(), selected);
  }

  void noFolderDisablesTheFolderButtons() {
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.find()->setTab(FindTab::inFolder);
    // With a query present, the missing folder is the one reason left for the buttons to be
    // disabled.
    ws.find()->setQuery(QStringLiteral("needle"));
    FindPanel panel(ws);
    QVERIFY(!panel.button("findAll")->isEnabled());
    QVERIFY(!panel.button("replaceInFiles")->isEnabled());
    // Return must not get round the disabled default button: no search starts and no status
    // appears.
    QTest::keyClick(panel.queryField(), Qt::Key_Return);
    QVERIFY(!ws.find()->searching());
    QVERIFY(ws.find()->status().isEmpty());
    // The folder is opened after the panel was built, so the buttons must follow the workspace and
    // not only read it once.
    ws.openFolder(scratch_.folder());
    QVERIFY(panel.button("findAll")->isEnabled());
    QVERIFY(panel.button("replaceInFiles")->isEnabled());
  }

  void replaceInFilesAsksFirst_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("cancel changes nothing") << false << QByteArray("the needle\n");
    QTest::newRow("replace all rewrites") << true << QByteArray("the pin\n");
  }
  void replaceInFilesAsksFirst() {
    QFETCH(bool, confirmed);
    QFETCH(QByteArray, after);
    const QString f = scratch_.folder();
    // Written for each row, so both start from the same contents.
    oc::test::write(f + "/b.txt", "the needle\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    ws.find()->setTab(FindTab::inFolder);
    ws.find()->setQuery(QStringLiteral("needle"));
    ws.find()->setReplacement(QStringLiteral("pin"));
    // A marker: if the question is declined, this status must survive, which shows that nothing
    // ran.
    ws.find()->setStatus(QStringLiteral("before"));
    FindPanel panel(ws);
    int asked = 0;
    // Takes the place of the question to the user, so nothing waits for an answer, and counts how
    // often it is asked.
    panel.setConfirm([&](QWidget *) {
      ++asked;
      return confirmed;
    });
    // click() does nothing on a disabled button, so the count of 1 also shows that the button was
    // enabled.
    panel.button("replaceInFiles")->click();
    QCOMPARE(asked, 1);
    // After a confirmation the work has to end before the file is read. After a refusal the
    // condition already holds and there is no wait.
    QTRY_VERIFY_WITH_TIMEOUT(!ws.find()->searching(), 20000);
    QCOMPARE(oc::test::read(f + "/b.txt"), after);
    QCOMPARE(ws.find()->status(),
             confirmed ? QStringLiteral("Replaced 1 · 1 in files") : QStringLiteral("before"));
  }

  // The results list: Down from the query enters the first match; Up and
  // Down skip the file rows; Return opens the match selected.
  void resultsKeys() {
    const QString f = scratch_.folder();
    oc::test::write(f + "/a.txt", "x needle\nneedle two\n");
    oc::test::write(f + "/b.txt", "one\n\tneedle\n");
    Prefs prefs(scratch_.prefsFile());
    Workspace ws(workspaceConfig(prefs));
    ws.openFolder(f);
    ws.find()->setTab(FindTab::inFolder);
    ws.find()->setQuery(QStringLiteral("needle"));
    FindPanel panel(ws);
    // Starts the search through the controller, so this test does not depend on a button or on
    // Return.
    FindController::of(ws).searchFolder();
    QTRY_VERIFY_WITH_TIMEOUT(!ws.find()->searching(), 20000);
    QVERIFY(panel.results()->isVisibleTo(&panel));
    QTest::keyClick(panel.queryField(), Qt::Key_Down);
    // Packs the current match into one number, line * 10 + start, which is unambiguous because the
    // starts here are below 10. A row without a match, such as a file row, gives -1.
    auto current = [&] {
      const QModelIndex i = panel.results()->currentIndex();
      const auto *m = FindController::of(ws).results().matchAt(i);
      return m ? int(m->line) * 10 + int(m->start) : -1;
    };
    QCOMPARE(current(), 12);  // a.txt line 1 at 2
    QTest::keyClick(panel.results(), Qt::Key_Down);
    QCOMPARE(current(), 20);
    QTest::keyClick(panel.results(), Qt::Key_Down);  // over b.txt's header
    QCOMPARE(current(), 21);
    QTest::keyClick(panel.results(), Qt::Key_Down);  // the last stays
    QCOMPARE(current(), 21);
    // Up crosses b.txt's file row again and lands on the second match of a.txt.
    QTest::keyClick(panel.results(), Qt::Key_Up);
    QCOMPARE(current(), 20);
    QTest::keyClick(panel.results(), Qt::Key_Down);
    QTest::keyClick(panel.results(), Qt::Key_Return);
    EditorDocument *doc = ws.active();
    QVERIFY(doc);
    QCOMPARE(*doc->path(), QDir(f).filePath("b.txt"));
    QCOMPARE(doc->selection(), Utf16Range(5, 6));  // "one\n" then the tab
  }

  // start and end are UTF-16 offsets into the full line; at and length refer to the text shown.
  // Leading blanks are cut, but never past the start of the match, and at is reduced by the number
  // cut.
  void highlightedLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::newRow("tabs before the match go") << "\t\tfoo(bar)" << 2 << 5 << "foo(bar)" << 0 << 3;
    QTest::newRow("blanks inside the match stay") << "    x = 1" << 0 << 5 << "    x = 1" << 0 << 5;
    // Two leading blanks go, so the match at 5 moves to 3; the blanks between a and b stay.
    QTest::newRow("only leading blanks go") << "  a  b" << 5 << 6 << "a  b" << 3 << 1;
    QTest::newRow("an empty match at 0 keeps the line") << "  x" << 0 << 0 << "  x" << 0 << 0;
    // The start 9 is limited to the line's length, 4. Less the two blanks cut, that is 2, the end
    // of "ab".
    QTest::newRow("a start past the end emphasises nothing") << "  ab" << 9 << 12 << "ab" << 2 << 0;
    QTest::newRow("an end past the end stops at it") << "ab" << 1 << 9 << "ab" << 1 << 1;
    QTest::newRow("a surrogate pair counts two units")
        << QStringLiteral("😀é!") << 2 << 3 << QStringLiteral("😀é!") << 2 << 1;
    // One blank is cut, so the start 3 becomes 2. The length is 0, where subtracting 3 from 1
    // unsigned would wrap to a huge number.
    QTest::newRow("an end before the start emphasises nothing") << " abc" << 3 << 1 << "abc" << 2 << 0;
  }
  void highlightedLine() {
    QFETCH(QString, line);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, length);
    // The line is stored as UTF-8 while the offsets count UTF-16 units: in the emoji row é is at
    // unit 2 but at byte 4. The line number plays no part in what is compared.
    oc::LineMatch m{1, uint32_t(start), uint32_t(end), line.toStdString()};
    const oc::find::HighlightedLine h = oc::find::highlighted(m);
    QCOMPARE(h.text, text);
    QCOMPARE(int(h.matchStart), at);
    QCOMPARE(int(h.matchLength), length);
  }
};

// Widgets need a QApplication, which this macro creates when the test is built with Qt Widgets.
QTEST_MAIN(FindStripTest)
#include "find_strip_test.moc"
