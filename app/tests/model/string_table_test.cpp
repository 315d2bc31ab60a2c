// Lookups in the string table: which language answers, misses, formatting.
#include "model/string_table.h"

#include <QTest>

#include "model/prefs.h"
#include "test_support.h"

using oc::model::L;
using oc::model::Prefs;

namespace {

// "oc.uiLanguage" as stored; an empty text stands for no value at all.
void storeLanguage(const QString &value) {
  // Takes the key out, so the lookup meets a store with no value and not one holding an empty
  // text.
  if (value.isEmpty())
    Prefs::instance().remove(Prefs::uiLanguage);
  else
    Prefs::instance().setText(Prefs::uiLanguage, value);
}

}  // namespace

// Two process-wide settings steer the lookups: the stored language and the override of the
// system's list. A test sets what it depends on before it looks anything up, and cleanup resets
// both.
class StringTableTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Qt Test calls this after each row as well as after each plain test, also when one fails.
  void cleanup() {
    L::overrideSystemLanguages(std::nullopt);
    Prefs::instance().remove(Prefs::uiLanguage);
  }

  void language_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<bool>("vietnamese");
    const QList<std::pair<const char *, QStringList>> systems{
        {"vi-VN", {"vi-VN", "en-US"}}, {"en-GB", {"en-GB", "vi-VN"}}, {"none", {}}, {"C", {"C"}}};
    // "vi" and "en" decide alone; "Vi" (not exactly "vi"), "system" and no
    // value leave it to the first system language.
    const QList<std::pair<QString, std::optional<bool>>> stored{{"vi", true},
                                                                {"en", false},
                                                                {"Vi", std::nullopt},
                                                                {"system", std::nullopt},
                                                                {"", std::nullopt}};
    // Five stored values times four system lists give 20 rows.
    for (const auto &[value, decided] : stored)
      for (const auto &[label, list] : systems) {
        // Only the first entry counts: en-GB before vi-VN gives false. The empty list is ruled out
        // beforehand because first() needs an entry.
        const bool fromSystem = !list.isEmpty() && list.first() == u"vi-VN";
        // A stored vi or en wins over the system: en with a vi-VN system expects false, while Vi
        // with the same system falls through to true.
        QTest::addRow("%s, system %s", value.isEmpty() ? "absent" : qPrintable(value), label)
            << value << list << decided.value_or(fromSystem);
      }
  }

  void language() {
    QFETCH(QString, stored);
    QFETCH(QStringList, system);
    QFETCH(bool, vietnamese);
    storeLanguage(stored);
    L::overrideSystemLanguages(system);
    QCOMPARE(L::vietnamese(), vietnamese);
    QCOMPARE(L::t(u"untitled"),
             vietnamese ? QStringLiteral("Chưa đặt tên") : QStringLiteral("Untitled"));
  }

  // Both lookups use one key with nothing reset in between, so an answer kept from the first would
  // fail the second.
  void languageChangeAppliesAtNextLookup() {
    storeLanguage("en");
    QCOMPARE(L::t(u"error"), QStringLiteral("Error"));
    storeLanguage("vi");
    QCOMPARE(L::t(u"error"), QStringLiteral("Lỗi"));
  }

  void miss_data() {
    QTest::addColumn<QString>("key");
    QTest::addRow("letter case differs") << "OpenFolder";
    QTest::addRow("unknown") << "noSuchKey";
    QTest::addRow("empty") << "";
    // Several keys start with this text, so a search that accepts prefixes would find one.
    QTest::addRow("prefix of a key") << "op.";
  }

  void miss() {
    QFETCH(QString, key);
    for (const char *language : {"en", "vi"}) {
      storeLanguage(language);
      // The key itself comes back in both languages, so a missing entry shows up as its name and
      // the empty key as an empty text.
      QCOMPARE(L::t(key), key);
    }
  }

  void format_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::addRow("English") << "en"
                             << "Replaced 3";
    QTest::addRow("Vietnamese") << "vi"
                                << "Đã thay 3";
  }

  void format() {
    QFETCH(QString, language);
    QFETCH(QString, expected);
    storeLanguage(language);
    QCOMPARE(L::format(u"replacedN", 3), expected);
  }

  void formatText_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    QTest::addRow("English") << "en"
                             << "windows-1258"
                             << "Some bytes could not be decoded in windows-1258.";
    QTest::addRow("Vietnamese") << "vi"
                                << "windows-1258"
                                << "Một số byte không giải mã được với windows-1258.";
    // The inserted text is taken as it is, placeholders in it included.
    QTest::addRow("placeholders inside") << "en"
                                         << "%1 %d %@"
                                         << "Some bytes could not be decoded in %1 %d %@.";
  }

  void formatText() {
    QFETCH(QString, language);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    storeLanguage(language);
    QCOMPARE(L::format(u"decodeErrors", inserted), expected);
  }

  void formatNumber_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    QTest::addRow("zero") << 0 << "Replaced 0";
    // A conversion with English digit grouping would print 1,234,567.
    QTest::addRow("no grouping") << 1234567 << "Replaced 1234567";
    QTest::addRow("negative") << -2 << "Replaced -2";
  }

  void formatNumber() {
    QFETCH(int, number);
    QFETCH(QString, expected);
    storeLanguage("en");
    QCOMPARE(L::format(u"replacedN", number), expected);
  }

  // In the C++ literal, \\n is a backslash and the letter n. The count of 3, one each for n, t and
  // x, shows that the lookup returns them as written and makes no control characters of them.
  void backslashesAreLiteral() {
    storeLanguage("en");
    QCOMPARE(L::t(u"extended"), QStringLiteral(u"Extended (\\n \\t \\x..)"));
    QCOMPARE(L::t(u"extended").count(u'\\'), 3);
  }
};

QTEST_GUILESS_MAIN(StringTableTest)
#include "string_table_test.moc"
