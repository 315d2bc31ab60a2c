// The built executable as a process: answers without a display, warns
// about unknown options, hands a second launch to the first, and quits
// through its event loop on SIGTERM, writing the working state.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "test_support.h"

namespace {

// NEROVA_PATH has to be a string literal, as QStringLiteral takes nothing else.
const QString kNerova = QStringLiteral(NEROVA_PATH);

// A home of its own, so the test's window is alone there.
QProcessEnvironment environment(const QString &home, bool display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Both variables go in either case, so the child cannot reach the desktop the tests run on. With
  // display set it draws offscreen; without, it has no platform named and must answer before it
  // needs one.
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  if (display)
    env.insert("QT_QPA_PLATFORM", "offscreen");
  else
    env.remove("QT_QPA_PLATFORM");
  // Settings, session and socket all land below home, so the child meets neither the user's own
  // files nor a copy that is already running.
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("XDG_CACHE_HOME", home + "/.cache");
  env.insert("XDG_RUNTIME_DIR", home + "/runtime");
  QDir().mkpath(home + "/runtime");
  // The XDG rules ask for a runtime folder that only its owner can enter.
  QFile::setPermissions(home + "/runtime",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return env;
}

// code stays -1 when the process did not finish in time, is -2 when it crashed, and is its exit
// code otherwise.
struct Run {
  int code = -1;
  QByteArray out, err;
};

Run runToEnd(const QStringList &arguments, const QProcessEnvironment &env,
             const QString &folder = QDir::tempPath()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(folder);
  process.start(kNerova, arguments);
  Run run;
  if (!process.waitForFinished(20000)) {
    process.kill();
    // Waits for the killed process to be gone before QProcess is destroyed.
    process.waitForFinished();
    return run;
  }
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

}  // namespace

class EntryProcessTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // out is only the beginning of the expected output, so the help text may grow behind it; err
  // must match in full.
  void answersWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("nerova 0.1.0\n")
                             << QByteArray();
    QTest::newRow("help") << QStringList{"--help"} << QByteArray("Usage: nerova [options] [paths")
                          << QByteArray();
    QTest::newRow("unknown option warned, then ignored")
        << QStringList{"-zz", "--version"} << QByteArray("nerova 0.1.0\n")
        << QByteArray("nerova: unknown option -zz\n");
  }
  void answersWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    const Run run = runToEnd(arguments, environment(home.path(), false));
    QCOMPARE(run.code, 0);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QVERIFY2(run.out.startsWith(out), run.out.constData());
    QCOMPARE(run.err, err);
  }

  void secondLaunchForwardsAndSigtermSaves() {
    QTemporaryDir home;
    // Both launches get the same environment, since they find each other through its runtime
    // folder.
    const QProcessEnvironment env = environment(home.path(), true);
    QDir().mkpath(home.path() + "/work");
    QFile file(home.path() + "/work/b.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("bee\n");
    file.close();

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(kNerova, {});
    QVERIFY(first.waitForStarted());
    const auto serving = [&] {
      // QDir lists sockets only under the System filter. Without waiting for one, the second
      // launch could come too early and become a first one itself.
      return !QDir(home.path() + "/runtime").entryList({"nerova-*.sock"}, QDir::System).isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(serving(), 20000);

    // Relative to the second launch's own folder.
    const Run second = runToEnd({"b.txt"}, env, home.path() + "/work");
    QCOMPARE(second.code, 0);

    const QString state = home.path() + "/.local/share/Brovane/OlmarisCode/session.json";
    // Gives false for a missing or half-written file, so it can be polled. The full path shows
    // that b.txt was resolved in the second launch's folder.
    const auto holdsTab = [&] {
      QFile saved(state);
      if (!saved.open(QIODevice::ReadOnly)) return false;
      const QJsonArray tabs = QJsonDocument::fromJson(saved.readAll()).object()["tabs"].toArray();
      return !tabs.isEmpty() && tabs[0].toObject()["path"].toString() == file.fileName();
    };
    QTRY_VERIFY_WITH_TIMEOUT(holdsTab(), 10000);
    // With the earlier state gone, the last check can only pass on a file written during the
    // shutdown.
    QFile::remove(state);
    ::kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(10000));
    // Quit through the event loop: a normal exit with 0, not death by signal.
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(holdsTab());
  }
};

// The windows belong to the child processes, so the test itself needs no GUI application.
QTEST_GUILESS_MAIN(EntryProcessTest)
#include "entry_process_test.moc"
