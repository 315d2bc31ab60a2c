// The sidebar over a real workspace, core and folder: the open-document
// rows, the lazy tree and its reload, the name prompt, the tree's menu
// (new items where they belong, In Folder, the compare pair) and the
// folder header.
#include "window/sidebar.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "model/editor_document.h"
#include "model/file_node.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "window/folder_tree_model.h"
#include "window/name_prompt.h"
#include "window/sidebar_tab_row.h"
#include "window/status_bar.h"
#include "window/unsaved_guard.h"
#include "window_fixture.h"

using oc::model::EditorDocument;
using oc::model::FileNode;
using oc::model::L;
using oc::model::Workspace;
using oc::window::NameRequest;
using oc::window::Sidebar;
using oc::window::UnsavedGuard;

namespace {

// Finds a menu entry by its exact text, including a trailing "…", and returns the first match. The
// result is null when there is none, so a caller that triggers it directly relies on the entry
// being there.
QAction *item(QMenu *menu, const QString &text) {
  for (QAction *action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Separators appear as "-", so one list comparison covers the order of the entries and their
// grouping.
QStringList titles(QMenu *menu) {
  QStringList out;
  for (QAction *action : menu->actions()) out.append(action->isSeparator() ? "-" : action->text());
  return out;
}

// Reads only the rows the model already holds. A folder that has not been listed yet gives an
// empty list, and nothing is fetched.
QStringList rowNames(const oc::window::FolderTreeModel &model, const QModelIndex &parent = {}) {
  QStringList out;
  for (int i = 0; i < model.rowCount(parent); ++i)
    out.append(model.data(model.index(i, 0, parent)).toString());
  return out;
}

// A folder "proj" with a few files and folders, opened in a workspace that
// keeps its preferences to itself, and the sidebar over it.
struct Fixture {
  // The order of these members matters. The root path and the preferences file are built from dir,
  // the workspace is given a pointer to prefs, and the guard and sidebar work on the workspace.
  // Members are destroyed in reverse, so the sidebar goes first and the folder on disk last.
  QTemporaryDir dir;
  QString root = dir.filePath("proj");
  // The file lies beside "proj", not in it, so it never appears as a row of the tree.
  oc::model::Prefs prefs{dir.filePath("prefs.conf")};
  std::unique_ptr<Workspace> ws;
  // Counts how often the guard asked about unsaved text, so a test can show that no question was
  // put.
  int asked = 0;
  // The guard's callback reads this when it asks, so a test may still set it after the fixture is
  // built.
  UnsavedGuard::Answer answer = UnsavedGuard::Answer::Discard;
  std::unique_ptr<UnsavedGuard> guard;
  std::unique_ptr<Sidebar> sidebar;

  // The files are written before openFolder() so that the first listing finds them, and the folder
  // is open before the sidebar is built over it.
  Fixture() {
    oc::test::write(root + "/a.txt", "alpha");
    oc::test::write(root + "/b.txt", "beta");
    oc::test::write(root + "/src/lib/code.cpp", "int x;");
    oc::test::write(root + "/src/main.cpp", "int main() {}");
    oc::model::WorkspaceConfig config;
    config.prefs = &prefs;
    ws = std::make_unique<Workspace>(config);
    // The callback stands in for the question box and replies before it returns, so closing a tab
    // is finished when trigger() returns. SaveAs is left at its default; the tests here answer
    // only Cancel or Discard.
    guard = std::make_unique<UnsavedGuard>(
        *ws,
        [this](EditorDocument &, std::function<void(UnsavedGuard::Answer)> reply) {
          ++asked;
          reply(answer);
        },
        UnsavedGuard::SaveAs{});
    ws->openFolder(root);
    sidebar = std::make_unique<Sidebar>(*ws, *guard);
    // Given a size and shown so that the rows are laid out; the click tests need real row
    // rectangles.
    sidebar->resize(300, 600);
    sidebar->show();
  }
  oc::window::FolderTreeModel &model() { return *sidebar->treeModel(); }
  QModelIndex index(const QString &relative) { return model().indexOfPath(root + "/" + relative); }
  FileNode *node(const QString &relative) { return model().node(index(relative)); }
  // Runs an item of the tree menu of that entry.
  void treeItem(const QString &relative, const QString &text) {
    // Without a parent widget the menu belongs to the unique_ptr and is deleted when this helper
    // ends.
    std::unique_ptr<QMenu> menu(sidebar->makeTreeMenu(node(relative), nullptr));
    QAction *action = item(menu.get(), text);
    // A failed QVERIFY2 returns from this helper only. The test is marked as failed, but the
    // calling function goes on.
    QVERIFY2(action, qPrintable(text));
    action->trigger();
  }
  // Needs an open prompt. Setting the text replaces whatever the field started with, and commit()
  // has the effect of OK.
  void answerPrompt(const QString &name) {
    QVERIFY(sidebar->prompt()->request());
    sidebar->prompt()->field()->setText(name);
    sidebar->prompt()->commit();
  }
};

}  // namespace

// Most tests build their own Fixture, act through the same rows, buttons and menus a user would,
// and then check up to three places: the widgets, the workspace and the disk. The menus are looked
// up by their English texts. The last two tests use the full window instead, since they check the
// sidebar's rebuilding and the status bar.
class SidebarTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // The language has to be fixed before the first Fixture, because the tests find menu entries and
  // compare labels by their English text.
  void initTestCase() {
    L::overrideSystemLanguages(QStringList{"en"});
    oc::test::dropSizeHintWarnings();
  }

  // ---- open documents

  void rowsAndDotFollowTypingAndSaving() {
    Fixture f;
    // isHidden() tells whether the widget itself was hidden and does not depend on its parents
    // being on screen, as isVisible() would.
    QVERIFY(!f.sidebar->noFileLabel()->isHidden());
    QCOMPARE(f.sidebar->noFileLabel()->text(), QStringLiteral("No file open"));
    EditorDocument *a = f.ws->open(f.root + "/a.txt");
    f.ws->open(f.root + "/b.txt");
    QVERIFY(f.sidebar->noFileLabel()->isHidden());
    // The row pointers are fetched once and used to the end, so typing, saving and switching tabs
    // must update the same widgets and not replace them.
    QList<oc::window::SidebarTabRow *> rows = f.sidebar->tabRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->title(), QStringLiteral("a.txt"));
    QCOMPARE(rows[1]->title(), QStringLiteral("b.txt"));
    // Opening b.txt made it the active tab, so the tint is on the second row.
    QVERIFY(!rows[0]->tinted() && rows[1]->tinted());
    QVERIFY(!rows[0]->dotShown());
    // Stands for typing: the document gets the new text without an editor widget. Its file still
    // holds "alpha", so the document is now unsaved.
    a->editorDidChange(QStringLiteral("alpha!"));
    QVERIFY(rows[0]->dotShown());
    QVERIFY(!rows[1]->dotShown());
    f.ws->save(a);
    QVERIFY(!rows[0]->dotShown());
    // A click activates the row's tab, and only its row is tinted.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    // The first row belongs to a.txt, so the click has to move the active tab back from b.txt.
    QCOMPARE(f.ws->activeID(), std::optional(a->id()));
    QVERIFY(rows[0]->tinted() && !rows[1]->tinted());
    // The tree row of the active file takes the tint too.
    QVERIFY(f.model().data(f.index("a.txt"), Qt::BackgroundRole).isValid());
    QVERIFY(!f.model().data(f.index("b.txt"), Qt::BackgroundRole).isValid());
  }

  void saveFromTheMenuOfAnInactiveTab() {
    Fixture f;
    EditorDocument *a = f.ws->open(f.root + "/a.txt");
    // Opened second and therefore active, so a Save that worked on the active tab would miss a.txt
    // and fail the checks below.
    EditorDocument *b = f.ws->open(f.root + "/b.txt");
    a->editorDidChange(QStringLiteral("alpha 2"));
    std::unique_ptr<QMenu> menu(f.sidebar->tabRows()[0]->makeMenu(nullptr));
    QCOMPARE(titles(menu.get()), (QStringList{"Save", "Close Tab"}));
    item(menu.get(), "Save")->trigger();
    QCOMPARE(oc::test::read(f.root + "/a.txt"), QByteArray("alpha 2"));
    QVERIFY(!a->isDirty());
    // Saving from the menu must not switch tabs.
    QCOMPARE(f.ws->activeID(), std::optional(b->id()));
    // An untitled one asks for its own Save As, whatever tab is active.
    EditorDocument *untitled = f.ws->newTab();
    // Moves the active tab away from the untitled one, so a Save As aimed at the active tab would
    // report b.txt as its target.
    f.ws->setActiveID(b->id());
    std::unique_ptr<QMenu> third(f.sidebar->tabRows()[2]->makeMenu(nullptr));
    item(third.get(), "Save")->trigger();
    // A document without a path has nowhere to be written, so Save raises the Save As request
    // instead.
    QVERIFY(f.ws->showSaveAs());
    // The request carries its own document, which is why the target can differ from the active
    // tab.
    QCOMPARE(f.ws->takeSaveAsTarget(), untitled);
    QCOMPARE(f.ws->activeID(), std::optional(b->id()));
  }

  void closeTabAsksAboutUnsavedText_data() {
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<UnsavedGuard::Answer>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("tabsLeft");
    // The answer is Cancel although no question is expected. If the guard did ask, the tab would
    // stay open, and both the count and tabsLeft would show it.
    QTest::newRow("clean closes at once") << false << UnsavedGuard::Answer::Cancel << 0 << 0;
    QTest::newRow("dirty, cancel keeps it") << true << UnsavedGuard::Answer::Cancel << 1 << 1;
    QTest::newRow("dirty, discard closes") << true << UnsavedGuard::Answer::Discard << 1 << 0;
  }
  void closeTabAsksAboutUnsavedText() {
    QFETCH(bool, dirty);
    Fixture f;
    QFETCH(UnsavedGuard::Answer, answer);
    f.answer = answer;
    EditorDocument *a = f.ws->open(f.root + "/a.txt");
    if (dirty) a->editorDidChange(QStringLiteral("changed"));
    std::unique_ptr<QMenu> menu(f.sidebar->tabRows()[0]->makeMenu(nullptr));
    item(menu.get(), "Close Tab")->trigger();
    QTEST(f.asked, "asked");
    QTEST(int(f.ws->tabs().size()), "tabsLeft");
    // The same expected number is checked on the sidebar, so a row left behind by a closed tab is
    // caught.
    QTEST(int(f.sidebar->tabRows().size()), "tabsLeft");
  }

  // ---- the tree

  void treeListsLazilyAndReloadKeepsItOpen() {
    Fixture f;
    // Folders come before files, and each group is in order of name.
    QCOMPARE(rowNames(f.model()), (QStringList{"src", "a.txt", "b.txt"}));
    FileNode *src = f.node("src");
    // The signal marks a finished listing of "src", so its count tells how often the folder was
    // read.
    QSignalSpy listings(src, &FileNode::childrenChanged);
    // A folder not yet read must claim to have children while it has 0 rows. Otherwise the view
    // would show no arrow, and the folder could never be opened to be listed.
    QVERIFY(f.model().hasChildren(f.index("src")));
    QCOMPARE(f.model().rowCount(f.index("src")), 0);
    f.sidebar->tree()->expand(f.index("src"));
    // The count is right as soon as expand() returns, so the listing happens within the call and
    // the rows can be read straight away.
    QCOMPARE(listings.count(), 1);
    QVERIFY(src->expanded());
    QCOMPARE(rowNames(f.model(), f.index("src")), (QStringList{"lib", "main.cpp"}));
    f.sidebar->tree()->collapse(f.index("src"));
    // The node follows the view. This matters because the open state is kept in the node, where a
    // rebuilt sidebar finds it.
    QVERIFY(!src->expanded());
    f.sidebar->tree()->expand(f.index("src"));
    // Still 1: opening the folder again shows the rows already held and does not read the disk.
    QCOMPARE(listings.count(), 1);
    f.sidebar->tree()->expand(f.index("src/lib"));
    // Started after the first listing of "src/lib", so it counts only the reload: 1 here, against
    // 2 for the spy on "src".
    QSignalSpy libListings(f.node("src/lib"), &FileNode::childrenChanged);

    // Reload from the folder menu: every folder listed before is listed
    // again and stays open; the new file comes in its place, with no reset.
    oc::test::write(f.root + "/src/extra.txt", "x");
    oc::test::write(f.root + "/0.txt", "x");
    // A model reset makes a view forget its expanded rows and current position, so the reload has
    // to insert and remove single rows.
    QSignalSpy resets(&f.model(), &QAbstractItemModel::modelReset);
    item(f.sidebar->folderMenuButton()->menu(), "Reload from Disk")->trigger();
    QCOMPARE(listings.count(), 2);
    QCOMPARE(libListings.count(), 1);
    QCOMPARE(resets.count(), 0);
    // "0.txt" sorts ahead of "a.txt" but still comes after the folder.
    QCOMPARE(rowNames(f.model()), (QStringList{"src", "0.txt", "a.txt", "b.txt"}));
    QCOMPARE(rowNames(f.model(), f.index("src")), (QStringList{"lib", "extra.txt", "main.cpp"}));
    // A fresh index is looked up for each check, because the rows may have moved during the reload
    // and a plain QModelIndex is not kept up to date.
    QVERIFY(f.sidebar->tree()->isExpanded(f.index("src")));
    QVERIFY(f.sidebar->tree()->isExpanded(f.index("src/lib")));
    QCOMPARE(f.model().data(f.index("src"), Qt::DisplayRole).toString(), QStringLiteral("src"));

    // A vanished file goes; an empty folder listed no longer offers to open.
    QVERIFY(QFile::remove(f.root + "/a.txt"));
    QVERIFY(QDir().mkpath(f.root + "/empty"));
    // Called directly on the workspace this time: the tree has to follow without the menu being
    // involved.
    f.ws->refreshTree();
    QCOMPARE(rowNames(f.model()), (QStringList{"empty", "src", "0.txt", "b.txt"}));
    f.sidebar->tree()->expand(f.index("empty"));
    // Before it was listed, "empty" had to offer an arrow like any other folder. Now it is known
    // to have 0 entries.
    QVERIFY(!f.model().hasChildren(f.index("empty")));
  }

  void clickOnAFileOpensIt() {
    Fixture f;
    QTreeView *tree = f.sidebar->tree();
    const QRect rect = tree->visualRect(f.index("b.txt"));
    // visualRect() is empty for an index the view does not show, and its centre would then point
    // at no row.
    QVERIFY(!rect.isEmpty());
    // Sent to the viewport, because visualRect() gives viewport coordinates and the viewport
    // receives the view's mouse events.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(f.ws->tabs().size(), 1);
    QCOMPARE(f.ws->active()->title(), QStringLiteral("b.txt"));
    // A folder row has no click action of its own.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(f.index("src")).center());
    QCOMPARE(f.ws->tabs().size(), 1);
  }

  // Every row types the same name, "n.txt", so only the row and the command decide where it ends
  // up and whether it is a file or a folder.
  void newItemsGoWhereTheMenuWasOpened_data() {
    QTest::addColumn<QString>("row");  // "" for the folder menu
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("place");  // shown in the prompt; "" for the open folder's name
    QTest::newRow("file row: its folder") << "src/main.cpp"
                                          << "New File"
                                          << "src/n.txt" << "src";
    QTest::newRow("folder row: inside it") << "src"
                                           << "New File"
                                           << "src/n.txt" << "src";
    QTest::newRow("folder menu: the root") << ""
                                           << "New File"
                                           << "n.txt" << "";
    QTest::newRow("folder inside a folder row") << "src/lib"
                                                << "New Folder"
                                                << "src/lib/n.txt" << "src/lib";
    QTest::newRow("folder at the root") << ""
                                        << "New Folder"
                                        << "n.txt" << "";
  }
  void newItemsGoWhereTheMenuWasOpened() {
    QFETCH(QString, row);
    QFETCH(QString, command);
    QFETCH(QString, created);
    Fixture f;
    // Nodes below "src" exist only once it has been listed. Without this the entries
    // "src/main.cpp" and "src/lib" could not be found.
    f.sidebar->tree()->expand(f.index("src"));
    if (row.isEmpty())
      item(f.sidebar->folderMenuButton()->menu(), command)->trigger();
    else
      f.treeItem(row, command);
    QVERIFY(f.sidebar->prompt()->isVisible());
    QCOMPARE(f.sidebar->prompt()->windowTitle(), command);
    // Readable without a title bar: the same text inside, and where it goes.
    QCOMPARE(f.sidebar->prompt()->heading()->text(), command);
    QFETCH(QString, place);
    // At the root there is no relative path to show, so the prompt gives the open folder's own
    // name, "proj".
    QCOMPARE(f.sidebar->prompt()->place()->text(), place.isEmpty() ? f.ws->root()->name() : place);
    QVERIFY(f.sidebar->prompt()->place()->isVisible());
    // The field starts empty for a new item; the hint "Name" is only a placeholder and never part
    // of the text.
    QCOMPARE(f.sidebar->prompt()->field()->text(), QString());
    QCOMPARE(f.sidebar->prompt()->field()->placeholderText(), QStringLiteral("Name"));
    f.answerPrompt("n.txt");
    QVERIFY(!f.sidebar->prompt()->isVisible());
    const QFileInfo info(f.root + "/" + created);
    QVERIFY2(info.exists(), qPrintable(created));
    // The command decides the kind, not the name: New Folder makes a folder even when it is called
    // "n.txt".
    QCOMPARE(info.isDir(), command == "New Folder");
    QVERIFY(!f.ws->errorMessage());
    // A new file is opened as the active tab as well, while a new folder opens nothing.
    if (command == "New File") QCOMPARE(f.ws->active()->path(), std::optional(info.filePath()));
  }

  void promptNames_data() {
    QTest::addColumn<QString>("typed");    // into a New File prompt at the root
    QTest::addColumn<QString>("created");  // "" for nothing
    QTest::addColumn<bool>("alert");
    QTest::newRow("spaces around are trimmed") << "  b2.txt "
                                               << "b2.txt" << false;
    // Trimming goes by Unicode white space: the ideographic space U+3000 and the no-break space
    // U+00A0 are removed along with the tab.
    QTest::newRow("tabs and wide spaces too") << "\t\u3000c.txt\u00a0"
                                              << "c.txt" << false;
    QTest::newRow("blank does nothing") << "   "
                                        << "" << false;
    QTest::newRow("a line break stays, refused by the core or kept") << "d\n"
                                                                     << "?" << false;
    // Followed as a path, "../x" would create "x" beside "proj", outside the open folder. The test
    // looks for it there as well.
    QTest::newRow("a path is refused") << "../x"
                                       << "" << true;
    // Trimming comes before the check, so the blanks around it do not hide the "..".
    QTest::newRow("dot dot is refused") << " .. "
                                        << "" << true;
  }
  void promptNames() {
    QFETCH(QString, typed);
    QFETCH(QString, created);
    Fixture f;
    // Taken before the prompt is answered, so a refused or blank name can be shown to leave the
    // folder exactly as it was.
    const QStringList before = QDir(f.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    item(f.sidebar->folderMenuButton()->menu(), "New File")->trigger();
    f.answerPrompt(typed);
    // The prompt gives up its request even when the name is refused. The refusal is reported
    // through the workspace's message, not by keeping the prompt open.
    QVERIFY(!f.sidebar->prompt()->request());
    QTEST(f.ws->errorMessage().has_value(), "alert");
    // Read only when there is a message, since dereferencing an empty optional is undefined.
    if (f.ws->errorMessage()) QCOMPARE(*f.ws->errorMessage(), L::t(u"invalidName"));
    const QStringList after = QDir(f.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    if (created == "?") {
      // The name keeps its line break: whatever the file system does with
      // it, no name without the break is made.
      QVERIFY(!after.contains("d"));
    } else if (created.isEmpty()) {
      QCOMPARE(after, before);
      QVERIFY(!QFileInfo::exists(f.dir.filePath("x")));
    } else {
      QVERIFY(after.contains(created));
    }
  }

  void renamePromptStartsWithTheCurrentName() {
    Fixture f;
    f.treeItem("a.txt", "Rename…");
    QCOMPARE(f.sidebar->prompt()->windowTitle(), QStringLiteral("Rename…"));
    QCOMPARE(f.sidebar->prompt()->heading()->text(), QStringLiteral("Rename…"));
    // The place is shown only for new items; a rename stays in the same folder.
    QVERIFY(!f.sidebar->prompt()->place()->isVisible());
    QCOMPARE(f.sidebar->prompt()->field()->text(), QStringLiteral("a.txt"));
    // Cancelled after typing, then Rename again: the current name, not
    // what was typed.
    f.treeItem("b.txt", "New Folder");
    f.sidebar->prompt()->field()->setText("typed");
    // The typed text is abandoned without a commit. The prompt is one widget used again and again,
    // so each opening has to fill the field anew.
    f.sidebar->prompt()->reject();
    QVERIFY(!f.sidebar->prompt()->request());
    f.treeItem("b.txt", "Rename…");
    QCOMPARE(f.sidebar->prompt()->field()->text(), QStringLiteral("b.txt"));
    // OK with the name unchanged changes nothing and says nothing.
    f.sidebar->prompt()->commit();
    QVERIFY(!f.ws->errorMessage());
    QVERIFY(QFileInfo::exists(f.root + "/b.txt"));
    // A name that leaves the folder is refused and moves nothing.
    f.treeItem("b.txt", "Rename…");
    f.answerPrompt("../x");
    // The same message a new item gets for such a name.
    QCOMPARE(f.ws->errorMessage(), std::optional(L::t(u"invalidName")));
    QVERIFY(QFileInfo::exists(f.root + "/b.txt"));
    QVERIFY(!QFileInfo::exists(f.dir.filePath("x")));
    // Clears the refusal, so no old message is pending when the valid rename starts.
    f.ws->setErrorMessage(std::nullopt);
    // A rename moves the file and its open tab.
    EditorDocument *a = f.ws->open(f.root + "/a.txt");
    f.treeItem("a.txt", "Rename…");
    f.answerPrompt("z.txt");
    QVERIFY(QFileInfo::exists(f.root + "/z.txt"));
    // The same document object now has the new path, so a later save goes to z.txt and does not
    // bring a.txt back.
    QCOMPARE(a->path(), std::optional<QString>(f.root + "/z.txt"));
    // The row moves to its sorted place: "z.txt" comes after "b.txt", where "a.txt" stood before
    // it.
    QCOMPARE(rowNames(f.model()), (QStringList{"src", "b.txt", "z.txt"}));
  }

  // ---- In Folder

  void inFolderAimsTheFolderSearch_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("include");  // "" with alert: unchanged
    QTest::addColumn<bool>("alert");
    QTest::newRow("nested") << "src/lib"
                            << "src/lib/**" << false;
    QTest::newRow("glob characters escaped") << "a[1]"
                                             << "a\\[1\\]/**" << false;
    QTest::newRow("a comma cannot be held") << "a,b"
                                            << "" << true;
    QTest::newRow("nor a semicolon") << "c;d"
                                     << "" << true;
  }
  void inFolderAimsTheFolderSearch() {
    QFETCH(QString, folder);
    QFETCH(bool, alert);
    Fixture f;
    QVERIFY(QDir().mkpath(f.root + "/" + folder));
    // The folder was made after the fixture listed the root, so the tree has to be refreshed
    // before a node for it exists.
    f.ws->refreshTree();
    // Needed for the "src/lib" row, whose node appears once "src" is listed. The other rows do not
    // depend on it.
    f.sidebar->tree()->expand(f.index("src"));
    oc::model::FindState &find = *f.ws->find();
    // A known earlier filter makes both outcomes visible: it has to be replaced on success and
    // left alone on refusal.
    find.setInclude("*.md");
    QSignalSpy searching(&find, &oc::model::FindState::searchingChanged);
    f.treeItem(folder, "In Folder");
    QCOMPARE(f.ws->errorMessage().has_value(), alert);
    // A refused folder must leave the search panel wholly as it was: same filter, same tab, still
    // hidden. Changing it halfway would let a search run over the wrong files.
    if (alert) {
      QCOMPARE(*f.ws->errorMessage(), L::t(u"unusableFilter"));
      QCOMPARE(find.include(), QStringLiteral("*.md"));
      QCOMPARE(find.tab(), oc::model::FindTab::find);
      QVERIFY(!find.visible());
    } else {
      QTEST(find.include(), "include");
      QCOMPARE(find.tab(), oc::model::FindTab::inFolder);
      QVERIFY(find.visible());
    }
    // In Folder only prepares the search. Nothing is started and no report appears, whichever way
    // the command ends.
    QCOMPARE(searching.count(), 0);
    QVERIFY(!find.folderReport());
  }

  void menusByKind() {
    Fixture f;
    std::unique_ptr<QMenu> file(f.sidebar->makeTreeMenu(f.node("a.txt"), nullptr));
    QCOMPARE(titles(file.get()),
             (QStringList{"New File", "New Folder", "Rename…", "-", "Select for Compare"}));
    std::unique_ptr<QMenu> folder(f.sidebar->makeTreeMenu(f.node("src"), nullptr));
    // Only a folder offers In Folder; the rest of its menu is the same as a file's.
    QCOMPARE(titles(folder.get()), (QStringList{"New File", "New Folder", "Rename…", "-",
                                                "In Folder", "-", "Select for Compare"}));
    // The menu of the open folder has no Rename and no compare entry. It offers reloading, opening
    // another folder and closing instead.
    QCOMPARE(
        titles(f.sidebar->folderMenuButton()->menu()),
        (QStringList{"New File", "New Folder", "Reload from Disk", "-", "Open Folder…", "Close"}));
    // The root folder itself searches everything.
    f.sidebar->findInFolder(f.root);
    // The root leaves the filter empty instead of producing a pattern.
    QCOMPARE(f.ws->find()->include(), QString());
  }

  // ---- compare pair

  void selectForCompareThenCompare() {
    Fixture f;
    f.treeItem("a.txt", "Select for Compare");
    // The entry quotes the candidate's name in curly quotes, so a lookup has to use the same
    // characters.
    const QString withA = QStringLiteral("Compare with \u201ca.txt\u201d");
    {
      std::unique_ptr<QMenu> own(f.sidebar->makeTreeMenu(f.node("a.txt"), nullptr));
      // A file is not offered for comparison with itself, so the candidate's own menu lacks the
      // entry.
      QVERIFY(!titles(own.get()).join('|').contains("Compare with"));
      std::unique_ptr<QMenu> other(f.sidebar->makeTreeMenu(f.node("b.txt"), nullptr));
      QVERIFY(titles(other.get()).contains(withA));
    }
    // Two picks in turn: the second is the candidate.
    f.treeItem("b.txt", "Select for Compare");
    // The second pick replaces the first; there is only ever one candidate.
    QCOMPARE(f.ws->compareCandidate(), std::optional<QString>(f.root + "/b.txt"));
    // Run from a.txt against the candidate b.txt. The comparison opens as a single tab, and
    // neither file gets one of its own.
    f.treeItem("a.txt", QStringLiteral("Compare with \u201cb.txt\u201d"));
    QCOMPARE(f.ws->tabs().size(), 1);
    QVERIFY(f.ws->tabs()[0]->kind().kind() == oc::model::DocKind::Case::compareFiles);
    // Using the candidate clears it, so the next comparison starts with a new pick and the menus
    // lose their Compare entry.
    QVERIFY(!f.ws->compareCandidate());
    std::unique_ptr<QMenu> after(f.sidebar->makeTreeMenu(f.node("b.txt"), nullptr));
    QVERIFY(!titles(after.get()).join('|').contains("Compare with"));
  }

  // ---- folder header and the panel without a folder

  void headerAndRecentFolders() {
    Fixture f;
    QCOMPARE(f.sidebar->folderHeader()->text(), QStringLiteral("FOLDER \u00b7 proj"));
    QVERIFY(!f.sidebar->folderMenuButton()->isHidden());
    QVERIFY(f.sidebar->noFolderPanel()->isHidden());
    item(f.sidebar->folderMenuButton()->menu(), "Close")->trigger();
    QCOMPARE(f.sidebar->folderHeader()->text(), QStringLiteral("FOLDER"));
    // The menu's commands act on an open folder, so its button goes away with the folder and the
    // panel takes its place.
    QVERIFY(f.sidebar->folderMenuButton()->isHidden());
    QVERIFY(!f.sidebar->noFolderPanel()->isHidden());
    QList<QToolButton *> recent = f.sidebar->recentButtons();
    QVERIFY(!recent.isEmpty());
    // The list comes from the fixture's own preferences, so the folder just closed is first
    // whatever the user opened before.
    QCOMPARE(recent[0]->text(), QStringLiteral("proj"));
    // The button shows only the name, and the tooltip the full path, which tells apart two folders
    // of the same name.
    QCOMPARE(recent[0]->toolTip(), f.root);
    // A recent folder opens again from its button.
    recent[0]->click();
    // Opening from the button has to undo all that Close did: the root, the rows and the hidden
    // panel.
    QCOMPARE(f.ws->rootURL(), std::optional<QString>(f.root));
    QCOMPARE(rowNames(f.model()), (QStringList{"src", "a.txt", "b.txt"}));
    QVERIFY(f.sidebar->noFolderPanel()->isHidden());
  }

  void openFolderButtonRaisesThePicker() {
    Fixture f;
    f.ws->closeFolder();
    auto buttons = f.sidebar->noFolderPanel()->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0]->text(), QStringLiteral("Open Folder…"));
    buttons[0]->click();
    // The button raises a request on the workspace and does not open a dialog itself, which is why
    // the test can read the result directly.
    QVERIFY(f.ws->showFolderPicker());
  }

  // ---- in the window

  void languageChangeRebuildsWithoutThePrompt() {
    // The full window is needed here, as it is the window that replaces its sidebar when the
    // language changes.
    oc::test::WindowFixture f;
    QTemporaryDir dir;
    const QString root = dir.filePath("proj");
    oc::test::write(root + "/sub/inner.txt", "x");
    oc::test::write(root + "/a.txt", "alpha");
    f.workspace.openFolder(root);
    f.window.show();
    // Turns null once the old sidebar is destroyed, which is how the test notices the rebuild.
    QPointer<Sidebar> sidebar = f.window.findChild<Sidebar *>();
    QVERIFY(sidebar);
    sidebar->tree()->expand(sidebar->treeModel()->indexOfPath(root + "/sub"));
    std::unique_ptr<QMenu> menu(sidebar->makeTreeMenu(
        sidebar->treeModel()->node(sidebar->treeModel()->indexOfPath(root + "/a.txt")), nullptr));
    item(menu.get(), "New File")->trigger();
    QVERIFY(sidebar->prompt()->isVisible());

    // This changes the shared preferences, which the window follows, and not a private set like
    // the one in Fixture.
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, "vi");
    // Waiting for the old sidebar to go also makes the next lookup certain: findChild() could
    // otherwise return the one about to be deleted.
    QTRY_VERIFY(!sidebar);
    Sidebar *rebuilt = f.window.findChild<Sidebar *>();
    QVERIFY(rebuilt);
    // L::t() is called after the change, so the expected word is in the new language and does not
    // need to be spelled out here.
    QCOMPARE(rebuilt->folderHeader()->text(), L::t(u"folder") + QStringLiteral(" \u00b7 proj"));
    // The prompt was open before the change. Its half-finished request is dropped with the old
    // sidebar and not carried over.
    QVERIFY(!rebuilt->prompt()->isVisible());
    // The expansion lives in the tree's nodes and comes back with the view.
    QVERIFY(rebuilt->tree()->isExpanded(rebuilt->treeModel()->indexOfPath(root + "/sub")));
    // The shared preferences outlive this test, and the tests after it should find the interface
    // in English again.
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, "en");
  }

  void windowStatusBarFollowsTheActiveTextTab() {
    oc::test::WindowFixture f;
    QTemporaryDir dir;
    oc::test::write(dir.filePath("a.txt"), "one two");
    oc::test::write(dir.filePath("b.txt"), "three");
    f.window.show();
    auto *bar = f.window.findChild<oc::window::StatusBar *>();
    QVERIFY(bar);
    // With no tab open the bar has no document, so code reading it has to allow for null.
    QVERIFY(!bar->document());
    EditorDocument *a = f.workspace.open(dir.filePath("a.txt"));
    QCOMPARE(bar->document(), a);
    EditorDocument *b = f.workspace.open(dir.filePath("b.txt"));
    QCOMPARE(bar->document(), b);
    f.workspace.close(b);
    // Closing the active tab makes the remaining one active, and the bar has to move with it
    // rather than keep the closed document.
    QCOMPARE(bar->document(), a);
    f.workspace.close(a);
    // After the last tab is closed the bar has to let go of its document, or it would be left
    // pointing at one that has been closed.
    QVERIFY(!bar->document());
  }
};

QTEST_MAIN(SidebarTest)
#include "sidebar_test.moc"
