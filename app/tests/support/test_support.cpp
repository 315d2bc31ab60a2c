/*
 * Builds the temporary home a test process runs in and makes paths and number strings for it. One
 * function-local folder backs homeFolder(), uniquePath() and initMain(), so the three agree on the
 * root. initMain() has to run before the application object exists, while init() runs ahead of
 * each test function.
 */
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <charconv>

#include "model/app_names.h"
#include "viewers/web_scheme.h"

namespace oc::test {
namespace {

QTemporaryDir &home() {
  static QTemporaryDir dir;
  return dir;
}

void pointAt(const char *variable, const QString &folder, bool privateToUser) {
  QDir().mkpath(folder);
  if (privateToUser)  // Qt warns about a runtime folder others can read.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv(variable, QFile::encodeName(folder));
}

}  // namespace

QString homeFolder() { return home().path(); }

QString decimal(long long number) {
  // The longest value, -9223372036854775808, takes 20 characters, so 24 are enough. to_chars
  // writes no terminator, hence the explicit length below.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return QString::fromLatin1(digits, end - digits);
}

QString uniquePath(QStringView suffix) {
  // Raised before use, so a first call with ".conf" gives "item-1.conf".
  static long long counter = 0;
  return home().path() + "/item-" + decimal(++counter) + suffix.toString();
}

void TestCase::initMain() {
  if (!home().isValid())
    qFatal("no temporary folder for the test home: %s", qPrintable(home().errorString()));
  const QString root = home().path();
  pointAt("HOME", root, false);
  pointAt("XDG_CONFIG_HOME", root + "/.config", false);
  pointAt("XDG_DATA_HOME", root + "/.local/share", false);
  pointAt("XDG_CACHE_HOME", root + "/.cache", false);
  pointAt("XDG_STATE_HOME", root + "/.local/state", false);
  pointAt("XDG_RUNTIME_DIR", root + "/runtime", true);
  // Set after the variables, so both ways of finding a user folder are redirected.
  QStandardPaths::setTestModeEnabled(true);
  oc::model::applyApplicationNames();
  // Web page views serve their text on this scheme; it exists only when
  // registered before the application object.
  oc::viewers::registerPageScheme();
}

void TestCase::init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

}  // namespace oc::test
