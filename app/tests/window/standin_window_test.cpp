// The window applies the launch request once, after its first show, and
// keeps its editor and the active document in step.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include "model/editor_document.h"
#include "model/workspace.h"
#include "test_support.h"
#include "window/standin_window.h"

using oc::model::Workspace;
using oc::window::LaunchRequest;
using oc::window::StandInWindow;

namespace {

// Returns the full path even if the file could not be opened. The contents are flushed when the
// QFile goes out of scope, so callers can open the path at once.
QString writeFile(const QString &name, const QByteArray &bytes) {
  const QString path = oc::test::homeFolder() + "/" + name;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

}  // namespace

class StandInWindowTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void launchAppliedOnceAcrossShows() {
    Workspace workspace;
    const QString folder = oc::test::homeFolder() + "/proj";
    QDir().mkpath(folder);
    LaunchRequest request;
    // The folder is listed last and the file option is set apart, so the order checked below
    // cannot come from the list order alone.
    request.paths = {writeFile("a.txt", "alpha"), folder};
    request.openFile = writeFile("b.txt", "beta");
    StandInWindow window(workspace);
    window.setLaunchRequest(request);
    window.show();
    // The request is applied some time after show, so the tabs are waited for. The folder becomes
    // the root and adds no tab, which leaves two.
    QTRY_COMPARE(workspace.tabs().size(), 2);
    // The folder first, then the file option, then the other paths.
    QCOMPARE(workspace.rootURL(), std::optional<QString>(folder));
    QCOMPARE(workspace.tabs()[0]->title(), QStringLiteral("b.txt"));
    QCOMPARE(workspace.tabs()[1]->title(), QStringLiteral("a.txt"));
    // With b.txt closed, a second run of the request would show up as a second tab again.
    workspace.close(workspace.tabs()[0]);
    window.hide();
    window.show();
    // Gives a delayed second run time to happen; comparing right after show would pass too early.
    QTest::qWait(50);
    QCOMPARE(workspace.tabs().size(), 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("a.txt"));
  }

  void editorFollowsTheActiveDocument() {
    Workspace workspace;
    StandInWindow window(workspace);
    QCOMPARE(window.windowTitle(), QStringLiteral("Brovane"));
    QVERIFY(window.minimumSize() == QSize(760, 480));
    window.show();
    auto *doc = workspace.open(writeFile("c.txt", "one\ntwo"));
    QVERIFY(doc);
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("one\ntwo"));
    // Typing reaches the document.
    window.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.editor(), "!");
    QCOMPARE(doc->text(), QStringLiteral("one\ntwo!"));
    QVERIFY(doc->isDirty());
    // "one\ntwo" is 7 units long, so after the typed "!" the caret stands at 8.
    QCOMPARE(doc->selection().location, 8);
    // A text replaced from outside reloads the editor.
    doc->setText(QStringLiteral("new"));
    QCOMPARE(window.editor()->toPlainText(), QStringLiteral("new"));
    workspace.newTab();
    QCOMPARE(window.editor()->toPlainText(), QString());
    QCOMPARE(window.windowTitle(), workspace.active()->title());
  }

  void settingsWindowIsOneAndFixed() {
    Workspace workspace;
    StandInWindow window(workspace);
    window.show();
    // The offscreen platform has no window stacking.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    window.showSettings();
    // A QPointer turns null if the dialog is deleted, so the last comparison cannot match a
    // dangling address.
    QPointer<QDialog> first = window.settingsWindow();
    QVERIFY(first);
    QVERIFY(!first->isModal());
    QCOMPARE(first->size(), QSize(420, 340));
    // The distance is the horizontal plus the vertical offset; up to 4 pixels are allowed for
    // rounding.
    QVERIFY((first->geometry().center() - window.geometry().center()).manhattanLength() <= 4);
    // Each ignoreMessage covers a single warning, and the test fails if it does not come, so the
    // second showSettings needs its own.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    window.showSettings();
    QCOMPARE(window.settingsWindow(), first.data());
  }
};

QTEST_MAIN(StandInWindowTest)
#include "standin_window_test.moc"
