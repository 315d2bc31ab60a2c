// What every application test shares. Test classes derive from TestCase and
// use QTEST_GUILESS_MAIN (or QTEST_MAIN): before the application object
// exists, initMain() points HOME and the XDG folders into a fresh temporary
// folder, turns on QStandardPaths' test mode, sets the application's names
// and registers the web page views' scheme, so no test reads or writes the
// user's settings, data or Documents.
// Each test function then fails on any Qt warning it does not expect
// (expected ones are declared with QTest::ignoreMessage).
#pragma once

#include <QObject>
#include <QString>

namespace oc::test {

// The temporary home folder of this test process.
QString homeFolder();

// A number in decimal, for test names and messages.
QString decimal(long long number);

// A path in the home folder that no other call returns, ending in suffix.
QString uniquePath(QStringView suffix);

class TestCase : public QObject {
  Q_OBJECT

 public:
  static void initMain();

 protected slots:
  // A test class with its own init() calls this one first.
  void init();
};

}  // namespace oc::test
