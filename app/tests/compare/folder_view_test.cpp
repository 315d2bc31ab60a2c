// The folder comparison view over real folders: the empty and identical
// cases, every toggle, the gitignore toggle as the only one that reruns,
// the truncated mark, the failure view through reloads, and what a double
// click and the context menu open.
#include <QDir>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "compare/compare_widgets.h"
#include "compare/folder_compare_view.h"
#include "compare/folder_rows.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "test_files.h"
#include "test_support.h"

using oc::compare::CompareCore;
using oc::compare::FolderCompareView;
using oc::model::DocKind;
using oc::model::Workspace;
using Content = FolderCompareView::Content;

namespace {

// Each value is the index of a button in the view's toggles(), so this order must match the order
// of the buttons there: toggles()[Same] is button 3 and toggles()[Gitignore] is button 5.
enum Toggle { Different, LeftOnly, RightOnly, Same, FilesOnly, Gitignore };

}  // namespace

// Every test gets a new workspace and two new folder paths from init(). The views refer to the
// workspace and to its active document, so each stays local to its test and is gone before
// cleanup() resets ws_.
class FolderViewTest : public oc::test::TestCase {
  Q_OBJECT

  std::unique_ptr<Workspace> ws_;
  // Roots of the compared trees, created empty by init(). A test fills them before it calls
  // view(), because the first comparison starts there.
  QString left_, right_;

  // Asking the workspace for the comparison makes its tab the active one, and the view is then
  // built on that document. It comes back once it holds a report or an error, so tests can check
  // the first outcome without waiting. The core can be replaced to feed a made-up report.
  std::unique_ptr<FolderCompareView> view(CompareCore core = CompareCore::real()) {
    ws_->compareFolders(left_, right_);
    auto v = std::make_unique<FolderCompareView>(*ws_->active(), *ws_, std::move(core));
    // QTRY_VERIFY leaves its function with a bare return when it fails, which a function returning
    // a pointer cannot do. The lambda gives it a void function to leave.
    [&] { QTRY_VERIFY(v->report() || v->error()); }();
    return v;
  }
  void put(const QString &side, const QString &rel, const QByteArray &bytes) {
    oc::test::write(side + u'/' + rel, bytes);
  }
  // The relative paths listed, in order.
  static QStringList listed(const FolderCompareView &v) {
    QStringList out;
    for (int i = 0; i < v.rowsModel()->rowCount(); ++i) out << v.rowsModel()->entry(i)->relPath;
    return out;
  }
  // Gives -1 when the path is not listed, for instance while a toggle hides it, so a test must
  // turn the right toggles on before it looks up a row.
  int position(const FolderCompareView &v, const QString &rel) {
    return int(listed(v).indexOf(rel));
  }

  // A tree of every kind: a differing folder holding a differing file, an
  // identical file, a file and a folder on one side each.
  void mixedTree() {
    put(left_, "sub/changed.txt", "left\n");
    put(right_, "sub/changed.txt", "right side\n");
    put(left_, "same.txt", "x\n");
    put(right_, "same.txt", "x\n");
    // The five bytes matter: rowsIndentAndSizes() expects this file to read "5 bytes".
    put(left_, "gone.txt", "12345");
    put(right_, "new.txt", "1");
    // This folder is made on the left only and stays empty, so it adds a single left-only entry
    // with nothing below it.
    QDir().mkpath(left_ + "/oldfolder");
  }

 private slots:
  void initTestCase() {
    // The tests compare shown texts and menu items in English, so the language is fixed before the
    // first view exists.
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, QStringLiteral("en"));
  }
  void init() {
    oc::test::TestCase::init();
    ws_ = std::make_unique<Workspace>();
    left_ = oc::test::uniquePath(u"-l");
    right_ = oc::test::uniquePath(u"-r");
    // Both roots must exist even when a test puts nothing in them. A missing root is a failure, as
    // in reloadAfterAFailure(), not an empty comparison.
    QDir().mkpath(left_);
    QDir().mkpath(right_);
  }
  void cleanup() { ws_.reset(); }

  void twoEmptyFolders() {
    auto v = view();
    QCOMPARE(v->content(), Content::Empty);
    QCOMPARE(v->emptyText(), QStringLiteral("The folders are identical"));
    QCOMPARE(v->countsLabel()->text(), QStringLiteral("= 0  \u2260 0  \u2190 0  \u2192 0"));
    QVERIFY(!v->truncatedMark()->isVisibleTo(v.get()));
    QCOMPARE(v->leftLabel()->toolTip(), left_);
  }

  void identicalThenIdenticalOn() {
    put(left_, "a.txt", "a");
    put(right_, "a.txt", "a");
    put(left_, "d/b.txt", "b");
    put(right_, "d/b.txt", "b");
    auto v = view();
    QCOMPARE(v->content(), Content::Empty);
    QCOMPARE(v->emptyText(), QStringLiteral("The folders are identical"));
    const int loads = v->loadsStarted();
    v->toggles()[Same]->click();
    QCOMPARE(v->content(), Content::List);
    // The three rows are a.txt, d and d/b.txt. A folder is an entry of its own, and d is identical
    // because everything in it is.
    QCOMPARE(v->rowsModel()->rowCount(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(v->rowsModel()->entry(i)->status, oc::CompareStatus::Same);
    QCOMPARE(v->loadsStarted(), loads);
  }

  // The four status toggles and Files only narrow the list at once and
  // never rerun the comparison.
  void toggles_data() {
    // The numbers are Toggle values, clicked in order from the initial state. A click flips a
    // toggle, so Different turns off while Same turns on.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("initial") << QList<int>{}
                             << QStringList{"gone.txt", "new.txt", "oldfolder", "sub",
                                            "sub/changed.txt"};
    QTest::newRow("files only hides the differing folder too")
        << QList<int>{FilesOnly} << QStringList{"gone.txt", "new.txt", "sub/changed.txt"};
    // Both sub and sub/changed.txt go, since a folder holding a difference has the differing
    // status itself.
    QTest::newRow("different off")
        << QList<int>{Different} << QStringList{"gone.txt", "new.txt", "oldfolder"};
    QTest::newRow("left only off")
        << QList<int>{LeftOnly} << QStringList{"new.txt", "sub", "sub/changed.txt"};
    // new.txt leaves with the right-only entries and same.txt joins, which the initial state
    // hides.
    QTest::newRow("right only off, identical on")
        << QList<int>{RightOnly, Same}
        << QStringList{"gone.txt", "oldfolder", "same.txt", "sub", "sub/changed.txt"};
    // Three clicks are enough, because the toggle for identical entries starts off.
    QTest::newRow("every toggle off")
        << QList<int>{Different, LeftOnly, RightOnly} << QStringList{};
  }
  void toggles() {
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, expected);
    mixedTree();
    auto v = view();
    const int loads = v->loadsStarted();
    for (int t : clicks) v->toggles()[t]->click();
    QStringList got = listed(*v);
    // Sorting leaves the order of the rows out of this test; the expected lists are alphabetical.
    got.sort();
    QCOMPARE(got, expected);
    QCOMPARE(v->loadsStarted(), loads);
    if (expected.isEmpty()) {
      // The tree does have differences, so the empty list must blame the filters and not call the
      // folders identical.
      QCOMPARE(v->content(), Content::Empty);
      QCOMPARE(v->emptyText(), QStringLiteral("Nothing matches the filters"));
    }
  }

  void gitignoreReruns() {
    QDir().mkpath(left_ + "/.git");
    put(left_, ".gitignore", "ignored.txt\n");
    put(left_, "ignored.txt", "x");
    put(left_, "kept.txt", "x");
    auto v = view();
    // With the toggle on, kept.txt is the only row: .git and .gitignore are left out of the list
    // as well as the ignored file.
    QCOMPARE(listed(*v), QStringList{"kept.txt"});
    const int loads = v->loadsStarted();
    v->toggles()[Gitignore]->click();
    QVERIFY(!v->respectGitignore());
    // The new load is counted within the click itself, so no wait is needed here. The wait below
    // relies on report() being empty until the rerun ends; a former report still held would
    // satisfy it at once.
    QCOMPARE(v->loadsStarted(), loads + 1);
    QTRY_VERIFY(v->report());
    QVERIFY(listed(*v).contains("ignored.txt"));
  }

  void truncatedMark() {
    CompareCore core = CompareCore::real();
    // The made-up report has no entries and only the flag set, so the mark is shown to depend on
    // the flag alone and no huge tree is needed.
    core.compareFolders = [](std::string_view, std::string_view, const oc::FolderFilter &) {
      oc::FolderCompareReport r;
      r.truncated = true;
      return r;
    };
    auto v = view(core);
    QVERIFY(v->truncatedMark()->isVisibleTo(v.get()));
    QCOMPARE(v->truncatedMark()->toolTip(),
             QStringLiteral("Too many files: the list was cut short."));
  }

  // A missing folder shows in place; reloads keep the failure up until one
  // succeeds.
  void reloadAfterAFailure() {
    // The folder goes before the view is built, so the very first load fails and view() returns on
    // the error.
    QDir(right_).removeRecursively();
    auto v = view();
    QCOMPARE(v->content(), Content::Failure);
    QVERIFY2(v->error()->startsWith(QStringLiteral("Io(msg: \"")), qPrintable(*v->error()));
    QCOMPARE(v->failureView()->title(), *v->error());
    QVERIFY(!ws_->errorMessage());  // in place, never the window's alert
    v->reloadButton()->click();
    QCOMPARE(v->content(), Content::Failure);
    // The load inside view() was the first, so this reload is the second. The pause after it gives
    // the second failure time to arrive, and the failure must still be up then.
    QTRY_COMPARE(v->loadsStarted(), 2);
    QTest::qWait(50);
    QCOMPARE(v->content(), Content::Failure);
    // The toggles still work while it is up.
    v->toggles()[Same]->click();
    QDir().mkpath(right_);
    // A right-only file is listed by default, so the successful reload ends in a list and not in
    // the empty state.
    put(right_, "r.txt", "r");
    v->reloadButton()->click();
    QTRY_COMPARE(v->content(), Content::List);
    QVERIFY(!v->error());
    QCOMPARE(listed(*v), QStringList{"r.txt"});
  }

  // Asking again for the shown comparison reruns it and keeps the toggles.
  void askedAgainKeepsToggles() {
    mixedTree();
    auto v = view();
    v->toggles()[FilesOnly]->click();
    const auto first = v->report();
    ws_->compareFolders(left_, right_);
    // The trees have not changed, so a rerun finds the same entries. The wait ends only because
    // the new report is another object than the first.
    QTRY_VERIFY(v->report() && v->report() != first);
    QVERIFY(v->filters().filesOnly);
  }

  void doubleClick_data() {
    // The path column is the part below the root. The test adds left_ or right_ itself, since the
    // folders are new for every row.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("kind");      // DocKind::Case, or -1 for no new tab
    QTest::addColumn<QString>("path");  // the opened path, or the compared left path
    QTest::newRow("differing folder: nested comparison")
        << "sub" << int(DocKind::Case::compareFolders) << "/sub";
    QTest::newRow("differing file: file comparison")
        << "sub/changed.txt" << int(DocKind::Case::compareFiles) << "/sub/changed.txt";
    QTest::newRow("left-only file: opened")
        << "gone.txt" << int(DocKind::Case::text) << "/gone.txt";
    QTest::newRow("right-only file: opened") << "new.txt" << int(DocKind::Case::text) << "/new.txt";
    QTest::newRow("left-only folder: nothing") << "oldfolder" << -1 << "";
  }
  void doubleClick() {
    QFETCH(QString, entry);
    QFETCH(int, kind);
    QFETCH(QString, path);
    mixedTree();
    auto v = view();
    // Counted after view(), which already opened the tab of the folder comparison, so only a tab
    // opened by the entry makes a difference.
    const qsizetype tabs = ws_->tabs().size();
    v->open(position(*v, entry));
    if (kind < 0) {
      QCOMPARE(ws_->tabs().size(), tabs);
      return;
    }
    QCOMPARE(ws_->tabs().size(), tabs + 1);
    const oc::model::EditorDocument *doc = ws_->active();
    QCOMPARE(int(doc->kind().kind()), kind);
    // Only new.txt exists on the right alone, so it is the one file expected under the right root.
    // A comparison tab is checked against both roots instead.
    const QString root = entry == u"new.txt" ? right_ : left_;
    if (doc->kind().isCompare()) {
      QCOMPARE(doc->kind().left(), left_ + path);
      QCOMPARE(doc->kind().right(), right_ + path);
    } else {
      QCOMPARE(doc->path(), std::optional(root + path));
    }
  }

  void identicalFileOpensAComparison() {
    mixedTree();
    auto v = view();
    // same.txt is hidden at first; without this click position() would give -1 and there would be
    // no row to open.
    v->toggles()[Same]->click();
    v->open(position(*v, "same.txt"));
    QCOMPARE(ws_->active()->kind(),
             DocKind::compareFiles(left_ + "/same.txt", right_ + "/same.txt"));
  }

  void contextMenu_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("differing file")
        << "sub/changed.txt"
        << QStringList{"Compare Two Files\u2026", "Open Left File", "Open Right File"};
    QTest::newRow("right-only file") << "new.txt" << QStringList{"Open Right File"};
    QTest::newRow("differing folder") << "sub" << QStringList{"Compare Two Folders\u2026"};
    // An entry with nothing to offer still gets a menu, just one without items; the test reads its
    // actions without a null check.
    QTest::newRow("left-only folder") << "oldfolder" << QStringList{};
  }
  void contextMenu() {
    QFETCH(QString, entry);
    QFETCH(QStringList, items);
    mixedTree();
    auto v = view();
    // No parent is passed, so the test owns the menu and deletes it.
    std::unique_ptr<QMenu> menu(v->menuFor(position(*v, entry), nullptr));
    QStringList got;
    for (QAction *a : menu->actions()) got << a->text();
    QCOMPARE(got, items);
  }

  // A menu item acts once the menu is done, on that entry's side paths.
  void menuOpensTheRightSide() {
    mixedTree();
    auto v = view();
    std::unique_ptr<QMenu> menu(v->menuFor(position(*v, "sub/changed.txt"), nullptr));
    // The last item for a differing file is "Open Right File", as contextMenu() checks. The tab
    // opens later, from the event loop, hence the retrying comparison after it.
    menu->actions().last()->trigger();
    QTRY_COMPARE(ws_->active()->path(), std::optional(right_ + "/sub/changed.txt"));
  }

  void rowsIndentAndSizes() {
    mixedTree();
    // Eleven folders and the file name make the twelve components checked below.
    put(left_, "a/b/c/d/e/f/g/h/i/j/k/deep.txt", "x");
    auto v = view();
    const oc::compare::FolderEntry *deep =
        v->rowsModel()->entry(position(*v, "a/b/c/d/e/f/g/h/i/j/k/deep.txt"));
    QVERIFY(deep);
    QCOMPARE(deep->components, 12);
    QCOMPARE(oc::compare::sizeColumns(*v->rowsModel()->entry(position(*v, "gone.txt"))),
             std::optional(std::pair{QStringLiteral("5 bytes"), QStringLiteral("\u2014")}));
  }
};

// The views are widgets, so this test needs the full application object that QTEST_MAIN creates.
QTEST_MAIN(FolderViewTest)
#include "folder_view_test.moc"
