// Crossing to the core: texts both ways, and the message a failure shows.
#include "model/core_text.h"

#include <QTest>
#include <stdexcept>

#include "test_support.h"

using namespace oc::model;

// Checks texts crossing between QString and the core's UTF-8 strings, the optional forms that also
// carry an absent text, and the message made from an exception. The message rows call errorText()
// while the table is built, so message() merely compares; coreFailure() has the core throw and
// inspects the result.
class CoreTextTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("Vietnamese") << "Tiếng Việt";
    QTest::newRow("outside the BMP") << "a\U0001F600b";
    // The length is passed because reading up to the NUL would leave only "a". All three units
    // must survive.
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a\0b", 3);
  }

  void roundTrip() {
    QFETCH(QString, text);
    const std::string utf8 = toCore(text);
    QCOMPARE(utf8, text.toUtf8().toStdString());
    QCOMPARE(fromCore(utf8), text);
    // For the empty row this means a present, empty text: it must not come back as absent.
    QCOMPARE(optionalFromCore(optionalToCore(text)), std::optional<QString>(text));
  }

  void absentStaysAbsent() {
    QCOMPARE(optionalFromCore(optionalToCore(std::nullopt)), std::nullopt);
  }

  void message_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("invalid, no prefix")
        << oc::model::errorText(oc::client::CodeError::Invalid("already exists"))
        << "already exists";
    QTest::newRow("I/O, no prefix")
        << oc::model::errorText(oc::client::CodeError::Io("Permission denied"))
        << "Permission denied";
    QTest::newRow("another exception")
        << oc::model::errorText(std::runtime_error("disk gone")) << "disk gone";
  }

  void message() {
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
  }

  // A real failure of the core shows the core's message alone.
  void coreFailure() {
    try {
      oc::client::createFile(toCore(oc::test::homeFolder() + "/no/such/folder/x.txt"));
      QFAIL("creating a file in a missing folder succeeded");
    } catch (const std::exception &e) {
      const QString shown = oc::model::errorText(e);
      // An empty message would pass both checks below, so it is ruled out first.
      QVERIFY(!shown.isEmpty());
      QVERIFY2(!shown.contains("I/O error"), qPrintable(shown));
      QVERIFY2(!shown.startsWith("Io("), qPrintable(shown));
    }
  }
};

QTEST_GUILESS_MAIN(CoreTextTest)
#include "core_text_test.moc"
