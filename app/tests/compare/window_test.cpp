// The compare views inside the real window: the pane builds the view of
// the shown compare tab only, anew on each activation, so only it hears a
// command; the picker is attached once and opens what it picks.
#include <QTest>

#include "compare/compare_parts.h"
#include "compare/file_compare_view.h"
#include "compare/folder_compare_view.h"
#include "model/command_bus.h"
#include "model/prefs.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "window_fixture.h"

using oc::compare::FileCompareView;
using oc::compare::FolderCompareView;
using oc::model::CommandBus;

namespace {

oc::window::WindowParts compareParts() {
  oc::window::WindowParts parts;
  parts.view = oc::compare::makeCompareView;
  parts.attach = oc::compare::attachComparePicker;
  return parts;
}

}  // namespace

class CompareWindowTest : public oc::test::TestCase {
  Q_OBJECT

  QString dir_;

  QString file(const QString &name, const QByteArray &bytes) {
    const QString path = dir_ + u'/' + name;
    oc::test::write(path, bytes);
    return path;
  }

 private slots:
  void initTestCase() {
    oc::test::dropSizeHintWarnings();
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, QStringLiteral("en"));
  }
  void init() {
    oc::test::TestCase::init();
    dir_ = oc::test::uniquePath(u"-w");
  }

  // Leaving the tab drops its view: a command then reaches nobody, and the
  // view made on return starts from its initial state.
  void onlyTheShownTabHears() {
    oc::test::WindowFixture f(compareParts());
    f.window.show();
    const QString a = file("a.txt", "x\ny\n"), b = file("b.txt", "x\nz\n"),
                  text = file("t.txt", "t\n");
    f.workspace.compareFiles(a, b);
    auto *view = f.window.findChild<FileCompareView *>();
    QVERIFY(view);
    QTRY_VERIFY(view->result());
    CommandBus::instance().post(CommandBus::nextDiff);
    QCOMPARE(view->current(), 0);
    view->setHideSame(true);
    oc::model::EditorDocument *compareTab = f.workspace.active();
    f.workspace.open(text);
    QTRY_VERIFY(!f.window.findChild<FileCompareView *>());
    CommandBus::instance().post(CommandBus::nextDiff);
    CommandBus::instance().post(CommandBus::prevDiff);
    f.workspace.setActiveID(compareTab->id());
    view = f.window.findChild<FileCompareView *>();
    QVERIFY(view);
    QCOMPARE(view->current(), -1);
    QVERIFY(!view->hideSame());
    QTRY_VERIFY(view->result());
    CommandBus::instance().post(CommandBus::prevDiff);
    QCOMPARE(view->current(), 0);
  }

  void folderTabShowsTheFolderView() {
    oc::test::WindowFixture f(compareParts());
    f.window.show();
    QDir().mkpath(dir_ + "/l");
    QDir().mkpath(dir_ + "/r");
    f.workspace.compareFolders(dir_ + "/l", dir_ + "/r");
    QVERIFY(f.window.findChild<FolderCompareView *>());
    QVERIFY(!f.window.findChild<FileCompareView *>());
  }

  // The picker is attached once: one dialog per pick, and what it picks opens.
  void pickerAttachedOnce() {
    oc::test::WindowFixture f(compareParts());
    f.window.show();
    const QString a = file("a.txt", "1\n"), b = file("b.txt", "2\n");
    f.workspace.setComparePick(oc::model::ComparePickKind::Files);
    QCOMPARE(f.dialogs->open.size(), 1);
    QCOMPARE(f.dialogs->open[0].request.acceptLabel, QStringLiteral("Choose Left"));
    f.dialogs->answer({a, b});
    QVERIFY(!f.workspace.comparePick());
    QCOMPARE(f.workspace.active()->kind(), oc::model::DocKind::compareFiles(a, b));
    QVERIFY(f.window.findChild<FileCompareView *>());
  }
};

QTEST_MAIN(CompareWindowTest)
#include "window_test.moc"
