// The menu bar: every item with its shortcut in menu order, every shortcut
// reaching exactly its own item (also with the focus in the code editor,
// which keeps only the clipboard, undo and select-all keys), and what the
// items do to the model, the preferences and the command bus.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "editor/code_editor.h"
#include "model/command_bus.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "window/go_to_line.h"
#include "window/main_window.h"
#include "window/menu_bar.h"
#include "window/menu_table.h"
#include "window/settings_view.h"
#include "window/unsaved_guard.h"
#include "window_fixture.h"

using oc::editor::CodeEditor;
using oc::editor::EditorTheme;
using oc::model::CommandBus;
using oc::model::EditorDocument;
using oc::model::FindTab;
using oc::model::L;
using oc::model::Prefs;
using oc::model::Workspace;
using oc::window::MenuBar;
using oc::window::MenuHost;
using oc::window::MenuRow;
using oc::window::SettingsView;
using oc::window::UnsavedGuard;

namespace {

// A window carrying the bar, with a focusable plain centre and a guard
// whose answer the test sets.
class Host final : public QMainWindow, public MenuHost {
 public:
  // The guard's question is answered on the spot with the current value of answer, without a
  // dialog, so a test can check the result right after a key press. asked counts the questions.
  explicit Host(Workspace &ws)
      : ws_(ws),
        guard_(
            ws,
            [this](EditorDocument &, std::function<void(UnsavedGuard::Answer)> reply) {
              ++asked;
              reply(answer);
            },
            {}) {
    auto *centre = new QLineEdit(this);
    setCentralWidget(centre);
    // The default values of the members below are already set when this body runs, so the bar can
    // query the host, for example for sidebarVisible(), while it is being built.
    bar = new MenuBar(*this, this);
    setMenuBar(bar);
    resize(800, 500);
  }

  Workspace &workspace() override { return ws_; }
  Prefs &prefs() override { return Prefs::instance(); }
  CommandBus &commands() override { return CommandBus::instance(); }
  UnsavedGuard &guard() override { return guard_; }
  bool sidebarVisible() const override { return sidebar; }
  void setSidebarVisible(bool visible) override { sidebar = visible; }
  void showSettings() override { ++settingsShown; }
  void quit() override { ++quits; }

  MenuBar *bar = nullptr;
  // With Cancel as the default, a tab with unsaved changes stays open unless a test chooses
  // otherwise.
  UnsavedGuard::Answer answer = UnsavedGuard::Answer::Cancel;
  int asked = 0;
  bool sidebar = true;
  int settingsShown = 0;
  int quits = 0;

 private:
  Workspace &ws_;
  UnsavedGuard guard_;
};

// The names posted on the bus while it lives.
struct Posts {
  // The receiver of the connection. Its destruction disconnects the lambda, which holds this; the
  // bus is a singleton and would otherwise call into a dead object in the next test.
  QObject context;
  QStringList names;
  Posts() {
    QObject::connect(&CommandBus::instance(), &CommandBus::command, &context,
                     [this](const QString &name) { names.append(name); });
  }
};

// The extension in the name matters more than the bytes: tests give a .pdf or .png plain text and
// still expect it to be handled as a viewer tab.
QString file(const QString &name, const QByteArray &bytes) {
  const QString path = oc::test::uniquePath(QString(QStringLiteral("-") + name));
  oc::test::write(path, bytes);
  return path;
}

// The settings file as text, as another process would read it.
QString storedRaw(const QString &key) {
  // sync() writes out pending changes first; the value is then read through a second object opened
  // on the file's path. A missing key gives an empty string.
  QSettings settings;
  settings.sync();
  return QSettings(settings.fileName(), QSettings::NativeFormat).value(key).toString();
}

bool showActive(QWidget &window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window);
}

// What the bar shows, one line per item: "menu | title | shortcut".
QStringList shownItems(const QMenuBar &bar) {
  // Reads the live actions and not the menu table, so it shows what was really built. An item
  // without a shortcut ends in an empty third part.
  QStringList lines;
  for (QAction *menuAction : bar.actions()) {
    QMenu *menu = menuAction->menu();
    if (!menu) continue;
    for (QAction *action : menu->actions()) {
      if (action->isSeparator()) {
        lines.append(menuAction->text() + " | —");
        continue;
      }
      lines.append(menuAction->text() + " | " + action->text() + " | " +
                   action->shortcut().toString(QKeySequence::PortableText));
    }
  }
  return lines;
}

// The rows the bar must carry: (menu key, title key, suffix, shortcut);
// an empty title key is a separator.
struct Expected {
  // menu and key are looked up in the string table; suffix is added to the title as it stands, as
  // in "tab" with " 1".
  const char *menu;
  const char *key;
  const char *suffix;
  const char *shortcut;
};

// Written out by hand and not derived from menuTable(), so the two check each other: an item
// added, moved or given another key there must be changed here too. A command with two shortcuts
// takes two rows, such as findNext with Ctrl+G and with F3.
const Expected kExpected[] = {
    {"file", "newFile", "", "Ctrl+N"},
    {"file", "openFile", "", "Ctrl+O"},
    {"file", "openFolder", "", "Ctrl+Shift+O"},
    {"file", "reopenClosed", "", "Ctrl+Shift+T"},
    {"file", "", "", ""},
    {"file", "closeTab", "", "Ctrl+W"},
    {"file", "closeAll", "", "Ctrl+Alt+W"},
    {"file", "save", "", "Ctrl+S"},
    {"file", "saveAs", "", "Ctrl+Shift+S"},
    {"file", "saveAll", "", "Ctrl+Alt+S"},
    {"file", "reload", "", ""},
    {"file", "", "", ""},
    {"file", "quit", "", "Ctrl+Q"},
    {"edit", "undo", "", "Ctrl+Z"},
    {"edit", "redo", "", "Ctrl+Shift+Z"},
    {"edit", "", "", ""},
    {"edit", "cut", "", "Ctrl+X"},
    {"edit", "copy", "", "Ctrl+C"},
    {"edit", "paste", "", "Ctrl+V"},
    {"edit", "selectAll", "", "Ctrl+A"},
    {"edit", "", "", ""},
    {"edit", "find", "", "Ctrl+F"},
    {"edit", "replace", "", "Ctrl+Alt+H"},
    {"edit", "inFolder", "", "Ctrl+Shift+F"},
    {"edit", "mark", "", "Ctrl+Shift+M"},
    {"edit", "findNext", "", "Ctrl+G"},
    {"edit", "findPrev", "", "Ctrl+Shift+G"},
    {"edit", "findNext", " (F3)", "F3"},
    {"edit", "findPrev", " (Shift+F3)", "Shift+F3"},
    {"edit", "useSelectionForFind", "", "Ctrl+E"},
    {"edit", "goToLine", "", "Ctrl+L"},
    {"edit", "", "", ""},
    {"edit", "settings", "", "Ctrl+,"},
    {"lineMenu", "op.toggleComment", "", "Ctrl+/"},
    {"lineMenu", "op.duplicateLine", "", "Ctrl+Shift+D"},
    {"lineMenu", "op.deleteLine", "", "Ctrl+Shift+K"},
    {"lineMenu", "op.moveLineUp", "", "Alt+Up"},
    {"lineMenu", "op.moveLineDown", "", "Alt+Down"},
    {"lineMenu", "", "", ""},
    {"lineMenu", "op.indent", "", "Ctrl+]"},
    {"lineMenu", "op.outdent", "", "Ctrl+["},
    {"lineMenu", "op.joinLines", "", "Ctrl+J"},
    {"lineMenu", "op.selectLine", "", "Ctrl+Shift+L"},
    {"lineMenu", "", "", ""},
    {"lineMenu", "op.upperCase", "", "Ctrl+U"},
    {"lineMenu", "op.lowerCase", "", "Ctrl+Shift+U"},
    {"view", "goToFile", "", "Ctrl+P"},
    {"view", "commandPalette", "", "Ctrl+Shift+P"},
    {"view", "preview", "", "Ctrl+Shift+V"},
    {"view", "readerMode", "", "Ctrl+Shift+R"},
    {"view", "", "", ""},
    {"view", "zoomIn", "", "Ctrl++"},
    {"view", "zoomIn", "", "Ctrl+="},
    {"view", "zoomOut", "", "Ctrl+-"},
    {"view", "actualSize", "", "Ctrl+0"},
    {"view", "wordWrap", "", "Ctrl+Alt+Shift+W"},
    {"view", "", "", ""},
    {"view", "nextTab", "", "Ctrl+Tab"},
    {"view", "prevTab", "", "Ctrl+Shift+Tab"},
    {"view", "nextTab", "", "Ctrl+Shift+]"},
    {"view", "prevTab", "", "Ctrl+Shift+["},
    {"view", "tab", " 1", "Ctrl+1"},
    {"view", "tab", " 2", "Ctrl+2"},
    {"view", "tab", " 3", "Ctrl+3"},
    {"view", "tab", " 4", "Ctrl+4"},
    {"view", "tab", " 5", "Ctrl+5"},
    {"view", "tab", " 6", "Ctrl+6"},
    {"view", "tab", " 7", "Ctrl+7"},
    {"view", "tab", " 8", "Ctrl+8"},
    {"view", "tab", " 9", "Ctrl+9"},
    {"view", "", "", ""},
    {"view", "sidebar", "", "Ctrl+B"},
    {"compare", "compareFiles", "", "Ctrl+Alt+D"},
    {"compare", "compareFolders", "", "Ctrl+Alt+Shift+D"},
    {"compare", "", "", ""},
    {"compare", "nextDiff", " (F7)", "F7"},
    {"compare", "prevDiff", " (Shift+F7)", "Shift+F7"},
};

// Titles are translated at each call, so the same rows serve as the expected result after a change
// of language.
QStringList expectedItems() {
  QStringList lines;
  for (const Expected &e : kExpected) {
    const QString menu = L::t(QString::fromLatin1(e.menu));
    if (!*e.key) {
      lines.append(menu + " | —");
      continue;
    }
    lines.append(menu + " | " + L::t(QString::fromLatin1(e.key)) + QString::fromLatin1(e.suffix) +
                 " | " + QString::fromLatin1(e.shortcut));
  }
  return lines;
}

// The first table row with that title key.
qsizetype rowOf(const char *key) {
  // The index returned is also the one that MenuBar::actionFor takes. For a key listed twice, such
  // as findNext, it is the Ctrl+G row, not the F3 one. A key not in the table gives -1.
  const auto &table = oc::window::menuTable();
  for (qsizetype i = 0; i < table.size(); ++i)
    if (table[i].key == QLatin1String(key)) return i;
  return -1;
}

// Presses a shortcut on the widget with the focus.
void press(const QString &portable) {
  // Sends the keys to the focused widget, so a test must show the window and set the focus first.
  // A failing QVERIFY here marks the test as failed but returns only from this helper; the caller
  // carries on.
  QWidget *target = QApplication::focusWidget();
  QVERIFY(target);
  QTest::keySequence(target, QKeySequence::fromString(portable, QKeySequence::PortableText));
}

// Every item's trigger count.
struct Triggers {
  // Position i belongs to table row i. The spies are held by pointer because QSignalSpy can be
  // neither copied nor moved.
  std::vector<std::unique_ptr<QSignalSpy>> spies;
  explicit Triggers(const MenuBar &bar) {
    // The spies attach to the actions that exist now. When the bar is rebuilt, as on a change of
    // language, a new Triggers is needed.
    for (qsizetype i = 0; i < oc::window::menuTable().size(); ++i)
      spies.push_back(std::make_unique<QSignalSpy>(bar.actionFor(i), &QAction::triggered));
  }
  // The rows that fired, in table order.
  QList<qsizetype> fired() const {
    // A row appears once per trigger: an item that fired twice gives its row twice, so comparing
    // with a list of one row also rules out double firing.
    QList<qsizetype> rows;
    for (size_t i = 0; i < spies.size(); ++i)
      for (qsizetype n = spies[i]->count(); n > 0; --n) rows.append(qsizetype(i));
    return rows;
  }
};

}  // namespace

// In each test the workspace is declared before the host, and the host before the spies, so that
// everything is destroyed ahead of what it refers to.
class MenusTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  // Runs before every test and every data row. It hides the base class's init(), which therefore
  // has to be called by hand.
  void init() {
    TestCase::init();
    // Two spellings of one key would be ambiguous under X11; one sequence
    // twice is ambiguous everywhere, and then neither item fires.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut overload")));
    // Prefs is one instance for the whole process, so a size, wrap setting or language left by one
    // test would change the next one's results.
    for (const QString &key : {Prefs::fontSize, Prefs::wordWrap, Prefs::uiLanguage})
      Prefs::instance().remove(key);
  }

  void barShowsEveryItemInOrder() {
    Workspace ws;
    Host host(ws);
    QCOMPARE(shownItems(*host.bar), expectedItems());
    // Every title is in the string table, and nothing is ever disabled.
    QStringList shortcuts;
    for (const MenuRow &row : oc::window::menuTable()) {
      if (row.separator()) continue;
      // A title that comes back equal to its key is taken as missing from the string table.
      QVERIFY2(L::t(row.key) != row.key, qPrintable(row.key));
      if (!row.shortcut.isEmpty()) shortcuts.append(row.shortcut);
    }
    for (QAction *menuAction : host.bar->actions())
      for (QAction *action : menuAction->menu()->actions()) QVERIFY(action->isEnabled());
    // No sequence twice.
    QStringList unique = shortcuts;
    // If two rows shared a sequence, the list without duplicates would be one shorter.
    unique.removeDuplicates();
    QCOMPARE(unique.size(), shortcuts.size());
  }

  void languageChangeRebuildsTheBar() {
    Workspace ws;
    ws.newTab();
    Host host(ws);
    QVERIFY(showActive(host));
    // The bar is rebuilt within this call: the next line reads the new title without running the
    // event loop.
    Prefs::instance().setText(Prefs::uiLanguage, "vi");
    QCOMPARE(host.bar->actions().first()->text(), QStringLiteral("Tệp"));
    QCOMPARE(shownItems(*host.bar), expectedItems());
    // The old items are gone: the key fires the new one, once.
    Triggers triggers(*host.bar);
    press("Ctrl+L");
    // Had an old action kept Ctrl+L, the sequence would be ambiguous and the new item would not
    // fire.
    QCOMPARE(triggers.fired(), QList<qsizetype>{rowOf("goToLine")});
    QVERIFY(ws.showGoToLine());
  }

  // Each shortcut with the focus inside a code editor: an item the editor
  // does not keep fires, and only that item; the editor's own keys fire none.
  void shortcutsFromTheEditor_data() {
    QTest::addColumn<qsizetype>("row");
    QTest::addColumn<QString>("keys");
    const auto &table = oc::window::menuTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
      // Separators have no shortcut to press, and neither does the reload item.
      if (table[i].shortcut.isEmpty()) continue;
      // The shortcut doubles as the name of the data row, which works because no shortcut occurs
      // twice.
      QTest::addRow("%s", qPrintable(table[i].shortcut)) << i << table[i].shortcut;
    }
  }

  void shortcutsFromTheEditor() {
    QFETCH(qsizetype, row);
    QFETCH(QString, keys);
    Workspace ws;
    EditorDocument *doc = ws.open(file("edit.txt", "one\ntwo\n"));
    QVERIFY(doc);
    // For Ctrl+W the host answers Cancel, so the tab and the editor showing it survive the key
    // press.
    doc->editorDidChange(QStringLiteral("one\ntwo\nthree"));  // dirty: closing asks
    Host host(ws);
    auto *editor = new CodeEditor(*doc, EditorTheme::light(), 13, false);
    // Takes the place of the line edit from Host's constructor, which the window deletes.
    host.setCentralWidget(editor);
    QVERIFY(showActive(host));
    editor->setFocus();
    QVERIFY(editor->hasFocus());
    Triggers triggers(*host.bar);
    press(keys);
    const MenuRow &item = oc::window::menuTable()[row];
    // Rows with this route are the keys the editor handles itself. There the menu item must stay
    // silent, or the action would run twice.
    if (item.route == MenuRow::Route::focused)
      QCOMPARE(triggers.fired(), QList<qsizetype>{});
    else
      QCOMPARE(triggers.fired(), QList<qsizetype>{row});
  }

  // Away from an editor the same keys reach the Edit items, which hand them
  // to the focused widget.
  void editItemsReachTheFocusedWidget() {
    Workspace ws;
    Host host(ws);
    // A bare widget does not claim Ctrl+A for itself, so the key gets through to the menu. A line
    // edit would take it.
    auto *plain = new QWidget;
    plain->setFocusPolicy(Qt::StrongFocus);
    host.setCentralWidget(plain);
    QVERIFY(showActive(host));
    plain->setFocus();
    Triggers triggers(*host.bar);
    press("Ctrl+A");
    QCOMPARE(triggers.fired().size(), 1);
    // Chosen from the menu while a line edit has the focus: it acts on it.
    auto *field = new QLineEdit("some text");
    host.setCentralWidget(field);
    // A widget put into a window already on screen may stay hidden until the event loop runs, and
    // a hidden widget cannot take the focus; hence the explicit show().
    field->show();
    field->setFocus();
    QVERIFY(field->hasFocus());
    field->deselect();
    // Triggered directly, because a pressed Ctrl+A would be handled by the line edit and prove
    // nothing about the item. The deselect() before it makes sure the selection comes from here.
    host.bar->actionFor(rowOf("selectAll"))->trigger();
    QCOMPARE(field->selectedText(), QStringLiteral("some text"));
  }

  void backtabStillSelectsThePreviousTab() {
    Workspace ws;
    ws.newTab();
    EditorDocument *second = ws.newTab();
    EditorDocument *third = ws.newTab();
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    // Qt reports Shift+Tab as Key_Backtab, while the menu row is written Ctrl+Shift+Tab. This
    // sends the form a keyboard produces. The third tab is active as the newest, so one step back
    // is the second.
    QTest::keyClick(host.centralWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ws.active(), second);
    QTest::keyClick(host.centralWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(ws.active(), third);
  }

  // The zoom items from a stored size: bounds 8 and 40, 13 for no number.
  void zoom_data() {
    QTest::addColumn<QString>("stored");  // "" for none
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    // "big" is no number, so the size counts as 13 and one step out gives 12.
    QTest::newRow("text then out") << "big" << QStringList{"Ctrl+-"} << "12";
    // The step comes before the clamp: 3 + 1 = 4 is raised to 8. Clamping first would have given
    // 9.
    QTest::newRow("below the floor") << "3" << QStringList{"Ctrl++"} << "8";
    QTest::newRow("at the ceiling") << "40" << QStringList{"Ctrl++"} << "40";
    // 8.5 - 1 = 7.5 falls below the lower bound and becomes 8.
    QTest::newRow("fraction out") << "8.5" << QStringList{"Ctrl+-"} << "8";
    // The keys run in order: Ctrl+0 sets 13, then one step in makes 14. The stored 20 no longer
    // counts.
    QTest::newRow("reset then in") << "20" << QStringList{"Ctrl+0", "Ctrl++"} << "14";
    QTest::newRow("none, equals key") << "" << QStringList{"Ctrl+="} << "14";
    QTest::newRow("reset") << "31.5" << QStringList{"Ctrl+0"} << "13";
  }

  void zoom() {
    QFETCH(QString, stored);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    // Only the row without a number is stored as text; the others are stored as real numbers.
    if (stored == "big")
      Prefs::instance().setText(Prefs::fontSize, stored);
    else if (!stored.isEmpty())
      Prefs::instance().setReal(Prefs::fontSize, stored.toDouble());
    Workspace ws;
    ws.newTab();
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    Posts posts;
    for (const QString &k : keys) press(k);
    QCOMPARE(storedRaw(Prefs::fontSize), expected);
    // With a text tab, zoom changes the stored font size and posts nothing on the bus.
    QCOMPARE(posts.names, QStringList{});
  }

  // A viewer, or Markdown read in reader mode, gets the command instead.
  void zoomPostsForViewers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("posted");
    QTest::newRow("markdown reader in") << "r.md" << true << "Ctrl++" << "zoomIn";
    QTest::newRow("pdf out") << "p.pdf" << false << "Ctrl+-" << "zoomOut";
    // The command is named zoomReset, although the menu item's key is actualSize.
    QTest::newRow("image reset") << "i.png" << false << "Ctrl+0" << "zoomReset";
    // Without a tab the command is posted as well, and the stored size is left alone.
    QTest::newRow("no tab") << "" << false << "Ctrl+=" << "zoomIn";
  }

  void zoomPostsForViewers() {
    QFETCH(QString, name);
    QFETCH(bool, reader);
    QFETCH(QString, keys);
    QFETCH(QString, posted);
    // A known size that no row may touch: had an item changed the preference, the last check would
    // find 21, 19 or 13 and not 20.
    Prefs::instance().setReal(Prefs::fontSize, 20);
    Workspace ws;
    if (!name.isEmpty()) {
      EditorDocument *doc = ws.open(file(name, "# Title\n"));
      QVERIFY(doc);
      if (reader) {
        QVERIFY(doc->isMarkdown());
        // Markdown counts as a viewer here only while reader mode is on, so it has to be switched
        // on before the key is pressed.
        doc->setReaderMode(true);
      }
    }
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    Posts posts;
    press(keys);
    QCOMPARE(posts.names, QStringList{posted});
    QCOMPARE(storedRaw(Prefs::fontSize), QStringLiteral("20"));
  }

  void closeSavedLeavesTheDirtyTab() {
    Workspace ws;
    EditorDocument *a = ws.open(file("a.txt", "a"));
    EditorDocument *b = ws.open(file("b.txt", "b"));
    EditorDocument *c = ws.open(file("c.txt", "c"));
    QVERIFY(a && b && c);
    // The middle tab gets the unsaved change, so the command has to close tabs on both sides of
    // one it keeps.
    b->editorDidChange(QStringLiteral("b changed"));
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    press("Ctrl+Alt+W");
    QCOMPARE(ws.tabs(), QList<EditorDocument *>{b});
    // Unsaved tabs are skipped, not asked about.
    QCOMPARE(host.asked, 0);
  }

  void closeTabAsksForADirtyTab() {
    Workspace ws;
    EditorDocument *clean = ws.open(file("clean.txt", "c"));
    EditorDocument *dirty = ws.open(file("dirty.txt", "d"));
    // This tab was opened last and is the active one, so the first Ctrl+W meets it.
    dirty->editorDidChange(QStringLiteral("d!"));
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    host.answer = UnsavedGuard::Answer::Cancel;
    press("Ctrl+W");
    QCOMPARE(host.asked, 1);
    QCOMPARE(ws.tabs().size(), 2);
    // The guard reads answer when it asks, so changing it between two presses is enough.
    host.answer = UnsavedGuard::Answer::Discard;
    press("Ctrl+W");
    QCOMPARE(host.asked, 2);
    QCOMPARE(ws.tabs(), QList<EditorDocument *>{clean});
    // A clean tab closes without a question.
    press("Ctrl+W");
    QCOMPARE(host.asked, 2);
    QVERIFY(ws.tabs().isEmpty());
    press("Ctrl+W");  // no tab: nothing
  }

  void numberedTabs() {
    Workspace ws;
    QList<EditorDocument *> tabs;
    // Four tabs, fewer than the nine numbered items, so that numbers without a tab can be tried
    // too.
    for (int i = 0; i < 4; ++i) tabs.append(ws.newTab());
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    press("Ctrl+2");
    QCOMPARE(ws.active(), tabs[1]);
    // Ctrl+9 means the last tab, whatever the count: with four tabs it selects index 3.
    press("Ctrl+9");
    QCOMPARE(ws.active(), tabs[3]);
    // There is no fifth tab, so the selection stays where it is.
    press("Ctrl+5");
    QCOMPARE(ws.active(), tabs[3]);
    press("Ctrl+1");
    QCOMPARE(ws.active(), tabs[0]);
    // Previous wraps round from the first tab to the last, and next below wraps back.
    press("Ctrl+Shift+[");
    QCOMPARE(ws.active(), tabs[3]);
    press("Ctrl+Shift+]");
    QCOMPARE(ws.active(), tabs[0]);
  }

  void saveByKind() {
    Workspace ws;
    const QString pdfPath = file("s.pdf", "%PDF-1.4 not really");
    const QString pngPath = file("s.png", "not an image");
    EditorDocument *pdf = ws.open(pdfPath);
    EditorDocument *png = ws.open(pngPath);
    // The comparison opens as a tab of its own at the end of the list, where the loop picks it up
    // as tabs().last().
    ws.compareFiles(file("l.txt", "l"), file("r.txt", "r"));
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    // Saving a viewer tab does nothing: no Save As, no error, and further down the bytes on disk
    // are unchanged.
    for (EditorDocument *viewer : {pdf, png, ws.tabs().last()}) {
      ws.setActiveID(viewer->id());
      press("Ctrl+S");
      QVERIFY(!ws.showSaveAs());
      QVERIFY(!ws.errorMessage());
    }
    QCOMPARE(oc::test::read(pdfPath), QByteArray("%PDF-1.4 not really"));
    QCOMPARE(oc::test::read(pngPath), QByteArray("not an image"));
    // Untitled: Save As is asked for.
    ws.newTab();
    press("Ctrl+S");
    QVERIFY(ws.showSaveAs());
    // A clean file with a path is written again.
    const QString path = file("clean.txt", "kept");
    QVERIFY(ws.open(path));
    // The file now differs from the tab's text while the tab itself has no changes. Getting "kept"
    // back shows that save writes even then.
    oc::test::write(path, "changed behind our back");
    press("Ctrl+S");
    QCOMPARE(oc::test::read(path), QByteArray("kept"));
  }

  void findItemsByKind_data() {
    QTest::addColumn<QString>("name");  // "" for no tab
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("posted");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("tab");
    // A tab value of -1 stands for "the find panel's tab must not change".
    const int none = -1, inFolder = int(FindTab::inFolder);
    QTest::newRow("pdf find") << "f.pdf" << "Ctrl+F" << QStringList{"find"} << false << none;
    // For a viewer, replace and mark come down to a plain "find" command, and the find panel stays
    // hidden.
    QTest::newRow("pdf replace") << "f.pdf" << "Ctrl+Alt+H" << QStringList{"find"} << false << none;
    QTest::newRow("pdf mark") << "f.pdf" << "Ctrl+Shift+M" << QStringList{"find"} << false << none;
    // Searching in a folder does not depend on the active tab, so it opens the panel even over a
    // PDF.
    QTest::newRow("pdf in folder") << "f.pdf" << "Ctrl+Shift+F" << QStringList{} << true << inFolder;
    QTest::newRow("pdf next") << "f.pdf" << "Ctrl+G" << QStringList{"findNext"} << false << none;
    QTest::newRow("pdf F3") << "f.pdf" << "F3" << QStringList{"findNext"} << false << none;
    QTest::newRow("pdf prev") << "f.pdf" << "Shift+F3" << QStringList{"findPrev"} << false << none;
    QTest::newRow("image prev") << "f.png" << "Ctrl+Shift+G" << QStringList{"findPrev"} << false
                                << none;
    QTest::newRow("text replace") << "f.txt" << "Ctrl+Alt+H" << QStringList{} << true
                                  << int(FindTab::replace);
    QTest::newRow("text mark") << "f.txt" << "Ctrl+Shift+M" << QStringList{} << true
                               << int(FindTab::mark);
    QTest::newRow("no tab find") << "" << "Ctrl+F" << QStringList{} << true << int(FindTab::find);
    // Find next without a tab does nothing at all: no command is posted and the panel stays
    // closed.
    QTest::newRow("no tab next") << "" << "F3" << QStringList{} << false << none;
  }

  void findItemsByKind() {
    QFETCH(QString, name);
    QFETCH(QString, keys);
    QFETCH(QStringList, posted);
    QFETCH(bool, visible);
    QFETCH(int, tab);
    Workspace ws;
    if (!name.isEmpty()) QVERIFY(ws.open(file(name, "text")));
    // Starts on a tab other than the expected one, so that a match at the end can only come from
    // the item. Where no change is expected, it starts on inFolder and has to stay there.
    ws.find()->setTab(FindTab::inFolder == FindTab(tab) ? FindTab::find : FindTab::inFolder);
    const FindTab before = ws.find()->tab();
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    Posts posts;
    press(keys);
    QCOMPARE(posts.names, posted);
    QCOMPARE(ws.find()->visible(), visible);
    QCOMPARE(ws.find()->tab(), tab < 0 ? before : FindTab(tab));
  }

  void otherPostsAndToggles() {
    Workspace ws;
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    Posts posts;
    // Word wrap with no tab; the differences with none, then with a viewer.
    press("Ctrl+Alt+Shift+W");
    QVERIFY(Prefs::instance().flag(Prefs::wordWrap));
    press("Ctrl+Alt+Shift+W");
    QVERIFY(!Prefs::instance().flag(Prefs::wordWrap));
    // The three presses meet no tab, a PDF and a text file in turn. Each one posts its command, so
    // the list below has three names.
    press("F7");
    QVERIFY(ws.open(file("d.pdf", "")));
    press("Shift+F7");
    QVERIFY(ws.open(file("d.txt", "x")));
    press("F7");
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    QCOMPARE(posts.names, (QStringList{"nextDiff", "prevDiff", "nextDiff"}));
    // Go to line raises the flag whatever the tab.
    ws.setActiveID(ws.tabs().first()->id());
    press("Ctrl+L");
    QVERIFY(ws.showGoToLine());
    // The compare picks.
    press("Ctrl+Alt+D");
    QCOMPARE(ws.comparePick(), std::optional(oc::model::ComparePickKind::Files));
    // The second pick replaces the first, although that one was never completed.
    press("Ctrl+Alt+Shift+D");
    QCOMPARE(ws.comparePick(), std::optional(oc::model::ComparePickKind::Folders));
    // Settings, quit and the sidebar go to the window; the item shows its state.
    press("Ctrl+,");
    press("Ctrl+Q");
    QCOMPARE(host.settingsShown, 1);
    QCOMPARE(host.quits, 1);
    press("Ctrl+B");
    QVERIFY(!host.sidebar);
    // The check mark has to follow the host's state, which changes in setSidebarVisible() and not
    // in the action alone.
    QVERIFY(!host.bar->actionFor(rowOf("sidebar"))->isChecked());
    press("Ctrl+B");
    QVERIFY(host.sidebar);
    QVERIFY(host.bar->actionFor(rowOf("sidebar"))->isChecked());
  }

  void lineAndViewItemsByKind() {
    Workspace ws;
    EditorDocument *pdf = ws.open(file("l.pdf", ""));
    Host host(ws);
    QVERIFY(showActive(host));
    host.centralWidget()->setFocus();
    // Taken before the presses. An equal revision afterwards shows that no edit was made, which
    // comparing the empty text alone could miss.
    const qint64 revision = pdf->revision();
    for (const char *keys : {"Ctrl+Shift+D", "Ctrl+U", "Ctrl+]", "Ctrl+Shift+K", "Ctrl+Shift+R"})
      press(keys);
    QCOMPARE(pdf->revision(), revision);
    QCOMPARE(pdf->text(), QString());
    QVERIFY(!pdf->readerMode());
    // Preview flips on any tab.
    press("Ctrl+Shift+V");
    QVERIFY(pdf->preview());
    // Reader only on Markdown.
    EditorDocument *text = ws.open(file("t.txt", "abc"));
    press("Ctrl+Shift+R");
    QVERIFY(!text->readerMode());
    press("Ctrl+Shift+D");
    // The line has no break at its end, so duplicating it adds one between the two copies and none
    // after them.
    QCOMPARE(text->text(), QStringLiteral("abc\nabc"));
    EditorDocument *md = ws.open(file("m.md", "# M\n"));
    press("Ctrl+Shift+R");
    QVERIFY(md->readerMode());
    press("Ctrl+Shift+R");
    QVERIFY(!md->readerMode());
  }

  // ---- in the main window

  void goToLineInTheWindow() {
    oc::test::WindowFixture f;
    EditorDocument *doc = f.workspace.open(file("g.txt", "one\ntwo\nthree\n"));
    QVERIFY(doc);
    QVERIFY(showActive(f.window));
    // The window may create the editor and give it the focus only after events have run, so both
    // conditions are polled. The pointer is tested first because editorFor() can still be null.
    QTRY_VERIFY(f.window.editorFor(doc) && f.window.editorFor(doc)->hasFocus());
    press("Ctrl+L");
    QVERIFY(f.workspace.showGoToLine());
    // The sheet is already there when the key press returns, so no polling is needed.
    QPointer<QDialog> sheet = f.window.openSheet();
    QVERIFY(sheet);
    auto *view = sheet->findChild<oc::window::GoToLineView *>();
    QVERIFY(view);
    QTRY_VERIFY(view->field()->hasFocus());
    QTest::keyClicks(view->field(), "3");
    QTest::keyClick(view->field(), Qt::Key_Return);
    QTRY_VERIFY(!sheet);
    // The request flag has to be lowered when the sheet closes, and the second Ctrl+L below
    // depends on a fresh request.
    QVERIFY(!f.workspace.showGoToLine());
    QCOMPARE(doc->selection(), oc::model::Utf16Range(8, 0));
    // A second opening is a new, empty sheet.
    QVERIFY(showActive(f.window));
    f.window.editorFor(doc)->setFocus();
    press("Ctrl+L");
    QTRY_VERIFY(f.window.openSheet());
    view = f.window.openSheet()->findChild<oc::window::GoToLineView *>();
    QCOMPARE(view->field()->text(), QString());
  }

  void settingsWindowSurvivesALanguageChange() {
    oc::test::WindowFixture f;
    QVERIFY(showActive(f.window));
    f.window.centralWidget()->setFocus();
    // Opening the window logs this warning on the platform plugin used for the tests. It has to be
    // announced before the key press, and the test fails if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    press("Ctrl+,");
    QPointer<oc::window::SettingsWindow> settings =
        f.window.findChild<oc::window::SettingsWindow *>();
    QVERIFY(settings);
    QCOMPARE(settings->size(), QSize(420, 340));
    // The form changes the language: the window builds its menus again,
    // and the new Settings item finds the open window.
    settings->view()->languageBox()->setCurrentIndex(2);  // English
    QCOMPARE(Prefs::instance().text(Prefs::uiLanguage), QStringLiteral("en"));
    // A bar put into a shown window is shown one turn later.
    QTRY_VERIFY(f.window.menuBar()->isVisible());
    QVERIFY(showActive(f.window));
    f.window.centralWidget()->setFocus();
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    press("Ctrl+,");
    // One window, not two: the rebuilt menu item brought the open one forward.
    QCOMPARE(f.window.findChildren<oc::window::SettingsWindow *>().size(), 1);
    // OK closes and deletes the settings window only; the main window has to stay on screen.
    QTest::mouseClick(settings->view()->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!settings);
    QVERIFY(f.window.isVisible());
  }

  void settingsSheetHoldsTheForm() {
    oc::test::WindowFixture f;
    QVERIFY(showActive(f.window));
    // The same form as in the separate window, here inside a sheet; its OK button has to close
    // this host as well.
    f.window.showSettingsSheet();
    QPointer<QDialog> sheet = f.window.openSheet();
    QVERIFY(sheet);
    auto *form = sheet->findChild<SettingsView *>();
    QVERIFY(form);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!sheet);
  }

  // otherPostsAndToggles() checks the item against the stub host; this one checks that the real
  // window answers the same key.
  void sidebarToggleInTheWindow() {
    oc::test::WindowFixture f;
    QVERIFY(showActive(f.window));
    f.window.centralWidget()->setFocus();
    QVERIFY(f.window.sidebarVisible());
    press("Ctrl+B");
    QVERIFY(!f.window.sidebarVisible());
    press("Ctrl+B");
    QVERIFY(f.window.sidebarVisible());
  }
};

QTEST_MAIN(MenusTest)
#include "window_menus_test.moc"
