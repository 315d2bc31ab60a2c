// The command palette: its entries and their order, the accent- and
// case-blind filter over title and group, the tool titles' language, and a
// pick that closes the dialog first and runs on the next turn of the loop.
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core_client.h"
#include "find/command_palette.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_files.h"
#include "platform_notes.h"
#include "test_support.h"

using oc::find::Cmd;
using oc::find::CommandPalette;
using oc::model::EditorDocument;
using oc::model::FindTab;
using oc::model::L;
using oc::model::Prefs;
using oc::model::Utf16Range;
using oc::model::Workspace;

// Makes Utf16Range usable inside a QVariant, which is how tools_data() stores its two range
// columns and how QFETCH in tools() reads them back.
Q_DECLARE_METATYPE(Utf16Range)

namespace {

// Puts a real palette into a real dialog. The dialog deletes itself on closing, so host is a
// QPointer that turns null by itself, while content is a plain pointer owned by the dialog through
// the layout. After a pick and a turn of the event loop content dangles: from then on use open(),
// finished and the workspace, not field() or titles().
struct Sheet {
  QPointer<QDialog> host = new QDialog;
  CommandPalette *content = nullptr;
  std::unique_ptr<QSignalSpy> finished;

  explicit Sheet(Workspace &ws) {
    host->setAttribute(Qt::WA_DeleteOnClose);
    // The cast is unchecked, so it holds only while makeCommandPalette() really builds a
    // CommandPalette.
    content = static_cast<CommandPalette *>(oc::find::makeCommandPalette(ws, *host));
    auto *layout = new QVBoxLayout(host);
    layout->addWidget(content);
    // Created before show() so that no finish is missed. The spy is an object of its own and keeps
    // its count after the dialog has been deleted.
    finished = std::make_unique<QSignalSpy>(host.data(), &QDialog::finished);
    host->show();
  }
  // After a pick the dialog may already be gone; host is then null and the delete does nothing.
  ~Sheet() { delete host.data(); }

  QLineEdit *field() const { return content->picker().field(); }
  bool open() const { return host && host->isVisible(); }
  QStringList titles() const {
    QStringList out;
    for (const Cmd &cmd : content->entries()) out.append(cmd.title);
    return out;
  }
  // Types the query and picks the first row with Return.
  void run(const QString &query) {
    QTest::keyClicks(field(), query);
    QTest::keyClick(field(), Qt::Key_Return);
  }
};

// Writes to the process-wide Prefs instance, so the value outlasts the test that set it; init()
// puts "en" back before the next one.
void setLanguage(const QString &language) {
  Prefs::instance().setText(Prefs::uiLanguage, language);
}

// Lets the picked command run.
void nextTurn() { QTest::qWait(20); }

}  // namespace

// Each test builds its own Workspace and declares it before the Sheet. Locals die in reverse
// order, so the palette is gone before the workspace it was given. Keep that order in new tests.
class PaletteTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void initTestCase() { oc::test::ignorePlatformNotes(); }

  // Qt Test calls this before every test function and every data row. It hides the base class's
  // init(), which therefore has to be called by name.
  void init() {
    oc::test::TestCase::init();
    setLanguage("en");
    // toolTitleLanguage() replaces this process-wide list, so it has to be set again here or its
    // last row would leak into later tests.
    L::overrideSystemLanguages(QStringList{"en-US"});
  }

  void entriesInOrder() {
    Workspace ws;
    Sheet sheet(ws);
    const QList<Cmd> entries = sheet.content->entries();
    const std::vector<oc::ToolInfo> tools = oc::client::textTools();
    QCOMPARE(entries.size(), qsizetype(7 + tools.size()));
    // Pins the total: 7 commands plus 49 tools. Adding or removing a text tool means changing this
    // number and the one in blanksShowEverything().
    QCOMPARE(entries.size(), qsizetype(56));
    QCOMPARE(sheet.titles().first(7),
             (QStringList{"Open Folder…", "New File", "Save", "Find", "In Folder", "Go to File…",
                          "Preview"}));
    QCOMPARE(entries[0].id, QStringLiteral("@openFolder"));
    QCOMPARE(entries[6].id, QStringLiteral("@preview"));
    for (qsizetype i = 0; i < 7; ++i) QVERIFY(entries[i].group.isEmpty());
    // Tools follow the commands in the order textTools() gives them, so tools[0] is entry 7 and
    // tools[48] is entry 55.
    for (size_t i = 0; i < tools.size(); ++i) {
      const Cmd &cmd = entries[qsizetype(7 + i)];
      QCOMPARE(cmd.id, QString::fromStdString(tools[i].id));
      QCOMPARE(cmd.title, QString::fromStdString(tools[i].name_en));
      QCOMPARE(cmd.group, QString::fromStdString(tools[i].group));
    }
  }

  void filter_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Each word has to be found, in whatever order: "Open Folder…" holds both "folder" and "open",
    // while "In Folder" lacks "open" and drops out.
    QTest::newRow("two words in either order") << "en" << "folder open"
                                               << QStringList{"Open Folder…"}
                                               << QStringList{"New File", "In Folder"};
    QTest::newRow("case blind") << "en" << "NEW file" << QStringList{"New File"}
                                << QStringList{"Open Folder…"};
    QTest::newRow("accent blind in Vietnamese") << "vi" << "xem truoc"
                                                << QStringList{"Xem trước"}
                                                << QStringList{"Tệp mới"};
    // The query reaches "CHỮ HOA" only if both case and accents are folded. "UPPERCASE" being
    // absent shows that the row carries the Vietnamese title instead of the English one.
    QTest::newRow("Vietnamese tool names") << "vi" << "chu hoa" << QStringList{"CHỮ HOA"}
                                           << QStringList{"UPPERCASE"};
    QTest::newRow("no match") << "en" << "qqqq" << QStringList() << QStringList{"Save"};
  }

  void filter() {
    QFETCH(QString, language);
    QFETCH(QString, query);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    setLanguage(language);
    Workspace ws;
    Sheet sheet(ws);
    QTest::keyClicks(sheet.field(), query);
    const QStringList titles = sheet.titles();
    for (const QString &title : present) QVERIFY2(titles.contains(title), qPrintable(title));
    for (const QString &title : absent) QVERIFY2(!titles.contains(title), qPrintable(title));
    // An empty expected list stands for no rows whatsoever, which is stricter than the absent
    // list: "qqqq" must hide every entry, not just "Save".
    if (present.isEmpty()) QVERIFY(titles.isEmpty());
  }

  // No title has to contain "case" for a tool to be listed; a matching group is enough. Further
  // rows are allowed, since the word may also occur in the title of a tool from another group.
  void groupNameListsTheWholeGroup() {
    Workspace ws;
    Sheet sheet(ws);
    QTest::keyClicks(sheet.field(), "case");
    QStringList expected;
    for (const oc::ToolInfo &tool : oc::client::textTools())
      if (tool.group == "case") expected.append(QString::fromStdString(tool.id));
    // Without this check a renamed group would leave expected empty, and the loop below would pass
    // without comparing anything.
    QVERIFY(expected.size() >= 2);
    QStringList seen;
    for (const Cmd &cmd : sheet.content->entries()) seen.append(cmd.id);
    for (const QString &id : expected) QVERIFY2(seen.contains(id), qPrintable(id));
  }

  void blanksShowEverything() {
    Workspace ws;
    Sheet sheet(ws);
    // Two blanks contain no word to look for, so nothing is filtered out.
    QTest::keyClicks(sheet.field(), "  ");
    QCOMPARE(sheet.content->entries().size(), qsizetype(56));
  }

  // An explicit "en" or "vi" wins over the system's list. "system" follows that list and falls
  // back to English when it is empty.
  void toolTitleLanguage_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<bool>("vietnamese");
    QTest::newRow("en on a Vietnamese system") << "en" << QStringList{"vi-VN"} << false;
    QTest::newRow("system on a Vietnamese system") << "system" << QStringList{"vi-VN"} << true;
    QTest::newRow("system on an English system") << "system" << QStringList{"en-GB"} << false;
    QTest::newRow("system with no language listed") << "system" << QStringList() << false;
    QTest::newRow("vi on an English system") << "vi" << QStringList{"en-US"} << true;
  }

  void toolTitleLanguage() {
    QFETCH(QString, setting);
    QFETCH(QStringList, system);
    QFETCH(bool, vietnamese);
    setLanguage(setting);
    L::overrideSystemLanguages(system);
    const oc::ToolInfo upper = oc::client::textTools().front();
    const QList<Cmd> entries = oc::find::paletteCommands();
    // Entry 7 is the first tool, right after the seven commands, so it must correspond to
    // textTools().front().
    QCOMPARE(entries[7].title, QString::fromStdString(vietnamese ? upper.name_vi : upper.name_en));
  }

  void languageChangeShowsAtTheNextKeystroke() {
    Workspace ws;
    Sheet sheet(ws);
    QCOMPARE(sheet.titles().value(1), QStringLiteral("New File"));
    setLanguage("vi");
    // A blank changes the query without narrowing it. The entries are built again, now in
    // Vietnamese, and index 1 is still the same command.
    QTest::keyClicks(sheet.field(), " ");
    QCOMPARE(sheet.titles().value(1), QStringLiteral("Tệp mới"));
  }

  void pickClosesFirstThenRuns() {
    Workspace ws;
    Sheet sheet(ws);
    sheet.run("new file");
    // This check and the next must follow run() with no turn of the event loop between them: the
    // dialog has finished, but the command is still queued and no tab exists. QTRY_COMPARE then
    // spins the loop until the tab appears.
    QCOMPARE(sheet.finished->size(), 1);
    QVERIFY(ws.tabs().isEmpty());
    QTRY_COMPARE(ws.tabs().size(), 1);
  }

  void previewFlipsTheActiveDocument() {
    Workspace ws;
    {
      // With no document open the command must do nothing: no tab, no alert. The inner scope
      // destroys this sheet before the tab is made.
      Sheet sheet(ws);
      sheet.run("preview");
      nextTurn();
      QVERIFY(!sheet.open());
      QVERIFY(ws.tabs().isEmpty());
      QVERIFY(!ws.errorMessage());
    }
    EditorDocument *doc = ws.newTab();
    // Every pick closes its dialog, so each flip needs a new Sheet: the first turns the preview
    // on, the second turns it off again.
    for (bool expected : {true, false}) {
      Sheet sheet(ws);
      sheet.run("preview");
      nextTurn();
      QCOMPARE(doc->preview(), expected);
    }
  }

  void findCommandsShowTheStripOnTheirTab_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<FindTab>("tab");
    QTest::newRow("In Folder") << "in folder" << FindTab::inFolder;
    QTest::newRow("Find") << "find" << FindTab::find;
  }

  void findCommandsShowTheStripOnTheirTab() {
    QFETCH(QString, query);
    QFETCH(FindTab, tab);
    Workspace ws;
    // Starts on a tab that neither row expects, so a command that merely showed the strip without
    // switching tabs would fail.
    ws.find()->setTab(FindTab::replace);
    QVERIFY(!ws.find()->visible());
    Sheet sheet(ws);
    sheet.run(query);
    nextTurn();
    QCOMPARE(ws.find()->tab(), tab);
    QVERIFY(ws.find()->visible());
  }

  void flagCommands_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("flag");
    QTest::newRow("Open Folder") << "open folder" << "showFolderPicker";
    QTest::newRow("Go to File") << "go to file" << "showQuickOpen";
    QTest::newRow("Save of an untitled tab") << "save" << "showSaveAs";
  }

  void flagCommands() {
    QFETCH(QString, query);
    QFETCH(QString, flag);
    Workspace ws;
    // The Save row needs this tab: it has no path, so saving has to ask for a name through
    // showSaveAs.
    ws.newTab();
    Sheet sheet(ws);
    sheet.run(query);
    // Still false, because the pick has closed the dialog but the command waits for the next turn.
    // The flag is read by property name; a misspelt name would read as false and fail the final
    // check.
    QVERIFY(!ws.property(flag.toLatin1()).toBool());
    nextTurn();
    QVERIFY(ws.property(flag.toLatin1()).toBool());
  }

  void saveWritesTheActiveDocument() {
    const QString path = dir_.filePath("saved.txt");
    oc::test::write(path, "old\n");
    Workspace ws;
    EditorDocument *doc = ws.open(path);
    QVERIFY(doc);
    doc->setText("new\n");
    Sheet sheet(ws);
    sheet.run("save");
    // Waits for the queued save to run. Reading the file afterwards proves that the text reached
    // the disk and not just that the dirty flag was cleared.
    QTRY_VERIFY(!doc->isDirty());
    QCOMPARE(oc::test::read(path), QByteArray("new\n"));
  }

  void tools_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Utf16Range>("selection");
    QTest::addColumn<QString>("result");
    QTest::addColumn<Utf16Range>("selected");
    // A range is a start and a length: (3, 2) covers "cd" in "ab cd ef". The result has the same
    // length, so the same range selects "CD".
    QTest::newRow("a selection: only it, left selected")
        << "ab cd ef" << Utf16Range(3, 2) << "ab CD ef" << Utf16Range(3, 2);
    // Length 0 at offset 1 is a bare caret. The tool then takes the whole text and the caret goes
    // to the start.
    QTest::newRow("no selection: the whole text") << "ab cd" << Utf16Range(1, 0) << "AB CD"
                                                  << Utf16Range(0, 0);
  }

  void tools() {
    QFETCH(QString, text);
    QFETCH(Utf16Range, selection);
    QFETCH(QString, result);
    QFETCH(Utf16Range, selected);
    Workspace ws;
    EditorDocument *doc = ws.newTab();
    doc->setText(text);
    doc->setSelection(selection);
    Sheet sheet(ws);
    sheet.run("upper");
    QTRY_COMPARE(doc->text(), result);
    // The expected range is wrapped in an optional, so a pending selection that was not set fails
    // the comparison too.
    QCOMPARE(doc->pendingSelection(), std::optional<Utf16Range>(selected));
  }

  void failingToolAlerts() {
    Workspace ws;
    EditorDocument *doc = ws.newTab();
    // The blanks and the "!" lie outside the Base64 alphabet, so decoding must fail. The document
    // keeps its text and the error goes to the workspace.
    doc->setText("not base64 at all!");
    Sheet sheet(ws);
    sheet.run("base64 decode");
    QTRY_VERIFY(ws.errorMessage().has_value());
    QCOMPARE(doc->text(), QStringLiteral("not base64 at all!"));
  }

  void unknownIdGoesToTheTools() {
    Workspace ws;
    ws.newTab()->setText("x");
    // Calls runCommand() directly, without a palette, so the error is there on return and no turn
    // of the loop is needed.
    oc::find::runCommand(ws, "@nothing");
    QVERIFY(ws.errorMessage().has_value());
  }

  void entriesHashAndCompareByAllThreeFields() {
    const Cmd a{"upper", "UPPERCASE", "case"};
    // The first two values are equal and collapse into one; the third differs in its title alone
    // and stays, which gives 2. Comparison is exact, unlike the filter: "case" and "Case" differ.
    QSet<Cmd> set{a, Cmd{"upper", "UPPERCASE", "case"}, Cmd{"upper", "CHỮ HOA", "case"}};
    QCOMPARE(set.size(), qsizetype(2));
    QVERIFY(a != (Cmd{"upper", "UPPERCASE", "Case"}));
  }
};

QTEST_MAIN(PaletteTest)
#include "find_palette_test.moc"
