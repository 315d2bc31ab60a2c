// The state hooks: leaving the active state writes the working state at
// once (becoming active writes nothing); the final write at quit is done
// on the spot, without waiting for the armed saves.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "model/editor_document.h"
#include "model/workspace.h"
#include "test_support.h"
#include "window/app_lifecycle.h"

using oc::model::Workspace;
using oc::model::WorkspaceConfig;

class AppLifecycleTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void leavingActiveWritesAtOnce() {
    const QString state = dir_.filePath("a/session.json");
    Workspace ws(WorkspaceConfig{state});
    oc::window::connectLifecycle(*qApp, ws);
    ws.newTab()->editorDidChange(QStringLiteral("draft"));
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QTest::qWait(200);
    QVERIFY(!QFile::exists(state));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    // Well before the armed save (0.8 s) and the typing pause (1 s).
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(state), 500);
    QVERIFY(ws.saveWork().isActive());  // the armed save is left alone
  }

  void finalWriteIsSynchronous() {
    const QString state = dir_.filePath("b/session.json");
    Workspace ws(WorkspaceConfig{state});
    ws.newTab()->editorDidChange(QStringLiteral("last keystrokes"));
    ws.saveSessionFinal();
    QVERIFY(!ws.saveWork().isActive());
    QFile file(state);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("last keystrokes"));
  }
};

QTEST_MAIN(AppLifecycleTest)
#include "app_lifecycle_test.moc"
