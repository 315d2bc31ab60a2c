// The main window over a real workspace: the launch request, the editor of
// the active text tab, the title, the sidebar column and the splitter.
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QWindow>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "test_files.h"
#include "test_support.h"
#include "window/editor_area.h"
#include "window_fixture.h"

using oc::model::EditorDocument;
using oc::test::WindowFixture;
using oc::window::LaunchRequest;
using oc::window::MainWindow;

// The fixture supplies a workspace and the window over it. The tests mostly act on the workspace
// and read the result from the window, polling with QTRY where the change may need the event loop
// to run. Focus checks also need the window to be active, and title checks need its native handle,
// so the window is shown first.
class MainWindowTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Pins the interface language before any window is built, so shown texts do not depend on the
  // machine's settings.
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }

  void launchAppliedOnceAcrossShows() {
    QTemporaryDir dir;
    oc::test::write(dir.filePath("a.txt"), "alpha");
    oc::test::write(dir.filePath("b.txt"), "beta");
    QDir().mkpath(dir.filePath("proj"));
    WindowFixture f;
    LaunchRequest request;
    // A folder and a file are mixed on purpose: the folder becomes the workspace root and only the
    // file becomes a tab. With openFile that makes two tabs, b.txt and then a.txt.
    request.paths = {dir.filePath("a.txt"), dir.filePath("proj")};
    request.openFile = dir.filePath("b.txt");
    f.window.setLaunchRequest(request);
    f.window.show();
    QTRY_COMPARE(f.workspace.tabs().size(), 2);
    // The folder first, then the file option, then the other paths.
    QCOMPARE(f.workspace.rootURL(), std::optional<QString>(dir.filePath("proj")));
    QCOMPARE(f.workspace.tabs()[0]->title(), QStringLiteral("b.txt"));
    QCOMPARE(f.window.sidebarHeader()->text(), QStringLiteral("proj"));
    // Leaves a trace to check: if showing the window again applied the request again, b.txt would
    // reopen and the count would go back to 2.
    f.workspace.close(f.workspace.tabs()[0]);
    f.window.hide();
    f.window.show();
    // A plain wait, because the test is for something that must not happen. QTRY_COMPARE would
    // succeed at once and miss a late second run.
    QTest::qWait(50);
    QCOMPARE(f.workspace.tabs().size(), 1);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("a.txt"));
  }

  void activeTextTabHasItsOwnFocusedEditor() {
    QTemporaryDir dir;
    oc::test::write(dir.filePath("c.txt"), "one\ntwo");
    WindowFixture f;
    f.window.show();
    // A widget has keyboard focus only while its window is active, so the focus checks below
    // depend on this.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    EditorDocument *doc = f.workspace.open(dir.filePath("c.txt"));
    oc::editor::CodeEditor *editor = f.window.editorFor(doc);
    QVERIFY(editor);
    QTRY_COMPARE(editor->toPlainText(), QStringLiteral("one\ntwo"));
    QTRY_VERIFY(editor->hasFocus());
    // keyClicks types at the cursor, so it is moved to the end first and "!" lands after "two".
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "!");
    QCOMPARE(doc->text(), QStringLiteral("one\ntwo!"));
    // Another tab gets another editor; coming back finds the first one.
    EditorDocument *other = f.workspace.newTab();
    QVERIFY(f.window.editorFor(other) && f.window.editorFor(other) != editor);
    QTRY_VERIFY(f.window.editorFor(other)->hasFocus());
    f.workspace.setActiveID(doc->id());
    QCOMPARE(f.window.editorFor(doc), editor);
    // The undo history lives in the editor's own document. Still having it shows that switching
    // tabs kept the editor and did not refill a new one.
    QVERIFY(editor->document()->isUndoAvailable());
    // A closed tab's editor goes with it.
    QPointer<oc::editor::CodeEditor> gone = f.window.editorFor(other);
    f.workspace.close(other);
    // A QPointer turns null when its object is destroyed. It is checked without running the event
    // loop, so the editor has to be gone by the time close() returns.
    QVERIFY(!gone);
  }

  void titleFollowsTheActiveTab_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "notes.txt" << "notes.txt";
    // Qt's modified marker, written literally in a file name.
    QTest::newRow("marker") << "x[*].txt" << "x[*].txt";
    // setWindowTitle() treats "[*]" as the place for the modified mark and a doubled "[*][*]" as
    // one literal marker. A file name passed on unescaped would therefore lose characters.
    QTest::newRow("two markers") << "[*][*]" << "[*][*]";
  }
  void titleFollowsTheActiveTab() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    oc::test::write(dir.filePath(name), "x");
    WindowFixture f;
    f.window.show();
    // Reads the native window's title, where Qt has already replaced its markers. windowTitle()
    // would return the raw string and hide an escaping mistake.
    QCOMPARE(f.window.windowHandle()->title(), QStringLiteral("Brovane"));
    EditorDocument *doc = f.workspace.open(dir.filePath(name));
    QVERIFY(doc);
    QCOMPARE(f.window.windowHandle()->title(), shown);
    f.workspace.close(doc);
    QCOMPARE(f.window.windowHandle()->title(), QStringLiteral("Brovane"));
  }

  void columnsKeepTheirBounds() {
    WindowFixture f;
    f.window.show();
    QCOMPARE(f.window.minimumSize(), QSize(760, 480));
    QSplitter *splitter = f.window.splitter();
    // A collapsible child can be dragged down to zero width in spite of its minimum, which would
    // defeat the lower bound.
    QVERIFY(!splitter->childrenCollapsible());
    QCOMPARE(splitter->sizes().first(), MainWindow::kSidebarStart);
    // Dragging the divider past the bounds stops at them.
    QWidget *column = splitter->widget(0);
    // setSizes() keeps to each widget's minimum and maximum: asking for 1000 yields
    // kSidebarMaximum, and asking for 10 further down yields kSidebarMinimum.
    splitter->setSizes({1000, 100});
    QTRY_COMPARE(column->width(), MainWindow::kSidebarMaximum);
    splitter->setSizes({10, 1000});
    QTRY_COMPARE(column->width(), MainWindow::kSidebarMinimum);
    // Both columns fit the smallest window.
    f.window.resize(f.window.minimumSize());
    QTRY_COMPARE(f.window.width(), 760);
    QVERIFY(f.window.sidebar()->isVisible());
    QVERIFY(f.window.editorArea()->isVisible());
    f.window.setSidebarVisible(false);
    QVERIFY(!f.window.sidebarVisible());
    f.window.setSidebarVisible(true);
    QVERIFY(f.window.sidebarVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
