// The editor area over a real workspace: the empty state, the toolbar's
// toggles, the more menu, the pane's rules and side preview, the sheets,
// the look pushed to every editor, and the rebuild for a new language.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/string_table.h"
#include "test_files.h"
#include "test_support.h"
#include "window/document_pane.h"
#include "window/editor_area.h"
#include "window/empty_state.h"
#include "window/tab_bar.h"
#include "window_fixture.h"

using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::test::WindowFixture;
using oc::test::write;
using oc::window::DocumentPane;
using oc::window::EditorArea;

namespace {

// A hidden action gives an empty string, so one comparison checks both whether the toggle is shown
// and which symbol it carries.
QString symbolOf(const QAction *action) {
  return action->isVisible() ? action->property("symbol").toString() : QString();
}

// Entries are named by their key property, not by their label, so the expected order holds in any
// interface language. Separators become "-".
QStringList moreKeys(EditorArea *area) {
  QStringList keys;
  for (QAction *action : area->moreMenu()->actions())
    keys.append(action->isSeparator() ? QStringLiteral("-") : action->property("key").toString());
  return keys;
}

}  // namespace

// Each case builds its own window and workspace through WindowFixture, but the preferences are one
// instance for the whole process. Declare what a fixture's callbacks capture before the fixture,
// so that it outlives the window.
class EditorAreaTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // With no interface language in the preferences the system's decides, so it is fixed to English
  // here; the labels compared below would otherwise depend on the machine.
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }
  void init() {
    oc::test::failOnWarningsButSizeHints();
    Prefs &prefs = Prefs::instance();
    // Runs before every case and every data row. A theme, size, wrap or language left by an
    // earlier one would otherwise change what the next one sees.
    for (const QString &key : {Prefs::theme, Prefs::fontSize, Prefs::wordWrap, Prefs::uiLanguage})
      prefs.remove(key);
  }

  void noTabShowsTheEmptyState() {
    WindowFixture f;
    f.window.show();
    EditorArea *area = f.window.editorArea();
    QVERIFY(area->emptyState()->isVisible());
    QVERIFY(!area->pane()->isVisible());
    QVERIFY(!area->statusBar()->isVisible());
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Brovane"));
    QVERIFY(!area->previewAction()->isVisible());
    QVERIFY(!area->readerAction()->isVisible());
    QVERIFY(area->findAction()->isVisible());
    // The entries' states are brought up to date by prepareMoreMenu(), so a test calls it before
    // reading them and again after the workspace has changed.
    area->prepareMoreMenu();
    // Four of these need an open tab; goToFile needs an open folder instead.
    for (const char *key : {"save", "saveAs", "goToLine", "lineMenu", "goToFile"})
      QVERIFY2(!area->moreEntry(key)->isEnabled(), key);
    // Unlike the entries above, this one is hidden without a tab, not just disabled.
    QVERIFY(!area->moreEntry("closeTab")->isVisible());
    for (const char *key : {"newFile", "openFile", "openFolder", "compare", "commandPalette",
                            "wordWrap", "settings"})
      QVERIFY2(area->moreEntry(key)->isEnabled(), key);
    QVERIFY(area->tabBar()->items().isEmpty());
    // The empty state's buttons only raise the flags the window answers.
    QVERIFY(area->emptyState()->openFolderButton()->isDefault());
    area->emptyState()->openFolderButton()->click();
    // The click leaves one request waiting in the fixture's dialogs. The empty answer stands for a
    // cancelled dialog, after which the workspace's flag must be down again.
    QCOMPARE(f.dialogs->open.size(), 1);
    f.dialogs->answer({});
    QVERIFY(!f.workspace.showFolderPicker());
    area->emptyState()->openFileButton()->click();
    // Again one and not two: the answered request has left the list.
    QCOMPARE(f.dialogs->open.size(), 1);
    f.dialogs->answer({});
    // No dialog is involved here. The new tab alone swaps the empty state for the pane and the
    // status bar.
    area->emptyState()->newFileButton()->click();
    QCOMPARE(f.workspace.tabs().size(), 1);
    QVERIFY(!area->emptyState()->isVisible());
    QVERIFY(area->pane()->isVisible());
    QVERIFY(area->statusBar()->isVisible());
    area->prepareMoreMenu();
    QVERIFY(area->moreEntry("closeTab")->isVisible());
  }

  void moreMenuListsItsEntriesInOrder() {
    WindowFixture f;
    QCOMPARE(moreKeys(f.window.editorArea()),
             (QStringList{"newFile", "openFile", "openFolder", "-", "save", "saveAs", "closeTab",
                          "-", "goToFile", "goToLine", "lineMenu", "compare", "commandPalette",
                          "wordWrap", "settings"}));
    // This entry carries a submenu. Its number of operations and the two ends are pinned, but not
    // the order between them, so a new operation needs the count changed here.
    QAction *lines = f.window.editorArea()->moreEntry("lineMenu");
    QStringList ops;
    for (QAction *op : lines->menu()->actions()) ops.append(op->property("key").toString());
    QCOMPARE(ops.size(), 11);
    QCOMPARE(ops.first(), QStringLiteral("op.toggleComment"));
    QCOMPARE(ops.last(), QStringLiteral("op.selectLine"));
  }

  // An empty preview or reader column means that the toggle is hidden. CSV and TSV get a table
  // symbol, and only Markdown has a reader as well.
  void toolbarTogglesFollowTheDocument_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("language");  // empty: the core's
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("reader");
    QTest::newRow("csv") << "t.csv" << "" << "tablecells" << "";
    QTest::newRow("tsv") << "t.tsv" << "" << "tablecells" << "";
    QTest::newRow("markdown") << "r.md" << "" << "eye" << "book";
    QTest::newRow("html") << "p.html" << "" << "eye" << "";
    // The same file name as the row above but with the language set to "html", and the toggle
    // goes: it follows the exact spelling of the document's language, not the file's suffix.
    QTest::newRow("lower-case html language") << "p.html" << "html" << "" << "";
    QTest::newRow("source") << "m.cpp" << "" << "" << "";
    QTest::newRow("plain") << "n.txt" << "" << "" << "";
  }
  void toolbarTogglesFollowTheDocument() {
    QFETCH(QString, name);
    QFETCH(QString, language);
    QFETCH(QString, preview);
    QFETCH(QString, reader);
    QTemporaryDir dir;
    // The content is the same in every row, so the name and the language alone make the
    // difference.
    write(dir.filePath(name), "a,b\n");
    WindowFixture f;
    f.window.show();
    EditorDocument *doc = f.workspace.open(dir.filePath(name));
    if (!language.isEmpty()) doc->setLanguage(language);
    EditorArea *area = f.window.editorArea();
    QCOMPARE(symbolOf(area->previewAction()), preview);
    QCOMPARE(symbolOf(area->readerAction()), reader);
    QCOMPARE(area->previewAction()->toolTip(), QStringLiteral("Preview"));
    // Rows without a preview have no toggle to press and end here.
    if (preview.isEmpty()) return;
    // The toggle turns the side preview on: the same editor beside it.
    oc::editor::CodeEditor *editor = f.window.editorFor(doc);
    area->previewAction()->trigger();
    QVERIFY(doc->preview());
    QCOMPARE(area->pane()->mode(), DocumentPane::Mode::EditorWithPreview);
    QCOMPARE(area->pane()->split()->widget(0), editor);
    QVERIFY(editor->isVisible());
    QVERIFY(area->pane()->preview()->isVisible());
    // A second press takes the preview away. The pane must give back the very same editor object,
    // not a new one with the same text.
    area->previewAction()->trigger();
    QCOMPARE(area->pane()->mode(), DocumentPane::Mode::Editor);
    QCOMPARE(f.window.editorFor(doc), editor);
    QVERIFY(editor->isVisible());
  }

  void readerModeHidesStatusBarAndPreviewToggle() {
    QTemporaryDir dir;
    write(dir.filePath("r.md"), "# Title\n");
    int views = 0;
    oc::window::WindowParts parts;
    // Counts how often the window asks for a view, which tells a rebuilt reader from a kept one.
    // The lambda holds views by reference, so views is declared before the fixture.
    parts.view = [&views](oc::window::MainWindow &, EditorDocument &, QWidget *parent) {
      ++views;
      return new QLabel(QStringLiteral("reader"), parent);
    };
    WindowFixture f(parts);
    f.window.show();
    EditorDocument *doc = f.workspace.open(dir.filePath("r.md"));
    EditorArea *area = f.window.editorArea();
    // Turned on before reader mode to show which of the two wins: the pane goes to View, and the
    // preview setting waits underneath until the reader is left.
    doc->setPreview(true);
    area->readerAction()->trigger();
    QVERIFY(doc->readerMode());
    QCOMPARE(views, 1);
    QCOMPARE(area->pane()->mode(), DocumentPane::Mode::View);
    QVERIFY(!area->statusBar()->isVisible());
    QVERIFY(!area->previewAction()->isVisible());
    // In reader mode the same action offers the way back to editing, so its symbol changes from
    // book to pencil.
    QCOMPARE(symbolOf(area->readerAction()), QStringLiteral("pencil"));
    // Another tab and back: the reader is built anew.
    EditorDocument *other = f.workspace.newTab();
    // The status bar follows the active tab: hidden for the reader, back as soon as a text tab is
    // in front.
    QVERIFY(area->statusBar()->isVisible());
    f.workspace.setActiveID(doc->id());
    // One view from entering reader mode and one from coming back to the tab make two.
    QCOMPARE(views, 2);
    f.workspace.close(other);
    // Leaving reader mode with the preview still on: editor and preview.
    area->readerAction()->trigger();
    QCOMPARE(area->pane()->mode(), DocumentPane::Mode::EditorWithPreview);
    QVERIFY(area->statusBar()->isVisible());
    QCOMPARE(symbolOf(area->readerAction()), QStringLiteral("book"));
  }

  void otherKindsGetAViewAndNoTextEntries() {
    QTemporaryDir dir;
    write(dir.filePath("p.pdf"), "%PDF");
    WindowFixture f;
    f.window.show();
    EditorDocument *pdf = f.workspace.open(dir.filePath("p.pdf"));
    EditorArea *area = f.window.editorArea();
    QCOMPARE(area->pane()->mode(), DocumentPane::Mode::View);
    // Without a viewer plugged in, a placeholder names kind and path.
    auto *label = qobject_cast<QLabel *>(area->pane()->view());
    QVERIFY(label && label->text().contains(dir.filePath("p.pdf")));
    // A document shown in a view has no text editor, so callers of editorFor() must expect null.
    QVERIFY(!f.window.editorFor(pdf));
    QVERIFY(!area->statusBar()->isVisible());
    QVERIFY(!area->previewAction()->isVisible());
    area->prepareMoreMenu();
    // Saving stays possible for a document without text, while the entries that work on text are
    // off.
    QVERIFY(area->moreEntry("save")->isEnabled());
    for (const char *key : {"saveAs", "goToLine", "lineMenu"})
      QVERIFY2(!area->moreEntry(key)->isEnabled(), key);
  }

  void goToFileWaitsForAFolder() {
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "a");
    WindowFixture f;
    f.workspace.open(dir.filePath("a.txt"));
    EditorArea *area = f.window.editorArea();
    area->prepareMoreMenu();
    // An open file is not enough; the entry is enabled only once a folder is open.
    QVERIFY(!area->moreEntry("goToFile")->isEnabled());
    f.workspace.openFolder(dir.path());
    area->prepareMoreMenu();
    QVERIFY(area->moreEntry("goToFile")->isEnabled());
    // Chosen, it raises the flag, and the window's sheet lowers it on close.
    f.window.show();
    area->moreEntry("goToFile")->trigger();
    QVERIFY(f.workspace.showQuickOpen());
    QDialog *sheet = f.window.openSheet();
    QVERIFY(sheet && sheet->isVisible());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // Closes the sheet without a choice. The flag must go down on this path too, and the window
    // must let go of the sheet.
    sheet->reject();
    QVERIFY(!f.workspace.showQuickOpen());
    QVERIFY(!f.window.openSheet());
  }

  // The second tab is made last and the first is then brought to the front. An entry tied to the
  // newest tab, or to the one active when the menu was built, would change the wrong text.
  void lineEntryActsOnTheTabActiveWhenChosen() {
    WindowFixture f;
    EditorDocument *first = f.workspace.newTab();
    first->setText(QStringLiteral("first"));
    EditorDocument *second = f.workspace.newTab();
    second->setText(QStringLiteral("second"));
    EditorArea *area = f.window.editorArea();
    f.window.show();
    f.workspace.setActiveID(first->id());
    // The operation works on a selection, so the test first waits until the editor shows the text
    // that the selection refers to.
    QTRY_COMPARE(f.window.editorFor(first)->toPlainText(), QStringLiteral("first"));
    area->prepareMoreMenu();
    // Covers all five letters of "first", so the whole text turns into capitals.
    first->select({0, 5});
    area->moreEntry("op.upperCase")->trigger();
    QTRY_COMPARE(first->text(), QStringLiteral("FIRST"));
    QCOMPARE(second->text(), QStringLiteral("second"));
  }

  // shown is the name of the theme that the editors must end up with. A named theme wins over the
  // system's palette, light or dark; "system" takes the palette's side.
  void lookReachesEveryEditor_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("shown");
    QTest::newRow("midnight over a light system") << "midnight" << false << "midnight";
    QTest::newRow("sepia over a dark system") << "sepia" << true << "sepia";
    QTest::newRow("system, light") << "system" << false << "light";
    QTest::newRow("forced dark") << "dark" << false << "dark";
    QTest::newRow("forced light over dark") << "light" << true << "light";
  }
  void lookReachesEveryEditor() {
    QFETCH(QString, theme);
    QFETCH(bool, dark);
    QFETCH(QString, shown);
    WindowFixture f;
    EditorDocument *first = f.workspace.newTab();
    EditorDocument *second = f.workspace.newTab();
    // The second tab stays in the background, so the loop below also checks an editor that is not
    // in front.
    f.workspace.setActiveID(first->id());
    // The system's palette as the provider found it decides "system".
    const QPalette before = QApplication::palette();
    // The application's palette plays the part of a dark system.
    if (dark) QApplication::setPalette(oc::editor::Appearance::darkPalette());
    Prefs::instance().setText(Prefs::theme, theme);
    Prefs::instance().setReal(Prefs::fontSize, 20);
    Prefs::instance().setFlag(Prefs::wordWrap, true);
    for (EditorDocument *doc : {first, second}) {
      oc::editor::CodeEditor *editor = f.window.editorFor(doc);
      QVERIFY(editor);
      editor->updateNow();
      if (theme != u"system" || !dark) QCOMPARE(editor->theme().name, shown);
      // WidgetWidth is the wrapping mode of QPlainTextEdit that breaks lines at the editor's edge,
      // so it shows that the wrap preference has arrived.
      QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }
    Prefs::instance().setText(Prefs::theme, QStringLiteral("system"));
    // init() clears the preferences but not the palette, which belongs to the application and
    // would carry over into the following cases.
    QApplication::setPalette(before);
  }

  void findToggleOpensTheStrip() {
    WindowFixture f;
    f.window.show();
    EditorArea *area = f.window.editorArea();
    QVERIFY(!area->findStrip()->isVisible());
    area->findAction()->trigger();
    // The workspace's find state and the strip on screen are checked together, on opening and on
    // closing, since either could change without the other.
    QVERIFY(f.workspace.find()->visible());
    QVERIFY(area->findStrip()->isVisible());
    // Until the find strip is plugged in, its stand-in closes itself.
    auto *close = area->findStrip()->findChild<QToolButton *>();
    close->click();
    QVERIFY(!f.workspace.find()->visible());
    QVERIFY(!area->findStrip()->isVisible());
  }

  void sheetsAndPicksWithNothingPluggedIn() {
    WindowFixture f;
    f.window.show();
    f.workspace.setShowGoToLine(true);
    // The sheet is read right after the flag is raised, so it must open within that call and not
    // on a later event.
    QDialog *sheet = f.window.openSheet();
    QVERIFY(sheet);
    // findChild() returns the first push button it meets; a click on it must close the sheet and
    // lower the flag.
    sheet->findChild<QPushButton *>()->click();
    QVERIFY(!f.workspace.showGoToLine());
    f.window.showSettingsSheet();
    QVERIFY(f.window.openSheet()->minimumWidth() >= 360);
    QVERIFY(f.window.openSheet()->minimumHeight() >= 360);
    f.window.openSheet()->reject();
    // No compare picker: the request is answered with none at once.
    f.workspace.setComparePick(oc::model::ComparePickKind::Files);
    QVERIFY(!f.workspace.comparePick());
  }

  void languageSwitchRelabelsAndKeepsEditors() {
    WindowFixture f;
    f.window.show();
    EditorDocument *doc = f.workspace.newTab();
    oc::editor::CodeEditor *editor = f.window.editorFor(doc);
    // Typed as keys and not set as text, so that the editor has an undo history for the check near
    // the end.
    QTest::keyClicks(editor, "abc");
    QCOMPARE(doc->text(), QStringLiteral("abc"));
    f.workspace.setShowPalette(true);
    // A QPointer turns null when its object is deleted, so the test can see the sheet go without
    // touching freed memory.
    QPointer<QDialog> sheet = f.window.openSheet();
    QVERIFY(sheet);
    QCOMPARE(f.window.editorArea()->moreEntry("save")->text(), QStringLiteral("Save"));
    // Also guards the comparison below: should the old bar be gone by then, its pointer is null
    // and cannot match a new bar that happens to get the same address.
    QPointer<oc::window::TabBar> oldBar = f.window.editorArea()->tabBar();
    // Hidden before the switch, because a visible column could not be told from one rebuilt in its
    // default state.
    f.window.setSidebarVisible(false);

    // The rebuild must happen within this call, as the labels are read on the next line without
    // waiting.
    Prefs::instance().setText(Prefs::uiLanguage, QStringLiteral("vi"));
    QCOMPARE(f.window.editorArea()->moreEntry("save")->text(), QString::fromUtf8("Lưu"));
    QCOMPARE(f.window.editorArea()->previewAction()->toolTip(), oc::model::L::t(u"preview"));
    QVERIFY(f.window.editorArea()->tabBar() != oldBar.data());
    QCOMPARE(f.window.editorArea()->tabBar()->items().size(), 1);
    QCOMPARE(f.window.windowTitle(), doc->title());
    // An unsaved document's title is translated as well, so the window must no longer show the
    // English one.
    QVERIFY(f.window.windowTitle() != QStringLiteral("Untitled"));
    // The column's state lives outside what is rebuilt.
    QVERIFY(!f.window.sidebarVisible());
    // The open sheet closed and its flag went back.
    QVERIFY(!f.workspace.showPalette());
    // The flag is down at once, but the dialog itself may be deleted later from the event loop, so
    // this check polls.
    QTRY_VERIFY(!sheet);
    // The same editor, with its undo history.
    QCOMPARE(f.window.editorFor(doc), editor);
    QVERIFY(editor->isVisible());
    editor->undo();
    // The three keys were typed in one go and count as one undo step, so a single undo leaves the
    // text empty.
    QCOMPARE(doc->text(), QString());
    // With its last tab closed the area falls back to the empty state, whose hint must be in the
    // new language too.
    f.workspace.close(doc);
    QCOMPARE(f.window.editorArea()->emptyState()->hintLabel()->text(), oc::model::L::t(u"noFolderHint"));
    // Switches once more, this time with no tab open, so the empty state itself is what gets new
    // texts.
    Prefs::instance().setText(Prefs::uiLanguage, QStringLiteral("en"));
    QCOMPARE(f.window.editorArea()->emptyState()->hintLabel()->text(),
             QStringLiteral("Open a folder to browse and search its files."));
  }

  void sideBySideKeepsBothPanesWide() {
    QTemporaryDir dir;
    write(dir.filePath("r.md"), "# T\n");
    WindowFixture f;
    // At the window's smallest size the two panes have the least room to share, which is where a
    // minimum width matters most.
    f.window.resize(f.window.minimumSize());
    f.window.show();
    EditorDocument *doc = f.workspace.open(dir.filePath("r.md"));
    doc->setPreview(true);
    QSplitter *split = f.window.editorArea()->pane()->split();
    QVERIFY(split);
    // A collapsible child could be pushed down to nothing in spite of its minimum width.
    QVERIFY(!split->childrenCollapsible());
    // Asks for far less than the minimum on the left; the splitter must stop at kSplitMinimum. The
    // reverse below checks the preview's side.
    split->setSizes({10, 2000});
    QTRY_COMPARE(split->widget(0)->width(), DocumentPane::kSplitMinimum);
    split->setSizes({2000, 10});
    QTRY_COMPARE(split->widget(1)->width(), DocumentPane::kSplitMinimum);
  }
};

QTEST_MAIN(EditorAreaTest)
#include "editor_area_test.moc"
