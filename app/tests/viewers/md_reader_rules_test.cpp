// The Markdown reader's pure rules: the text-scale steps in doubles, the
// stored value's repair, its label and key text, and the escaping that
// carries an anchor into the scroll script.
#include <QTest>

#include "model/prefs.h"
#include "test_support.h"
#include "viewers/md_reader_scale.h"
#include "viewers/md_reader_script.h"

using namespace oc::viewers;

// These rules work on plain doubles and strings, apart from the stored value, which is read from a
// settings file of its own for each row.
class MdReaderRulesTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // 's' smaller, 'l' larger; the results are exact doubles.
  void scaleSteps_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("label");
    QTest::newRow("one larger") << "l" << 1.1 << "110%";
    QTest::newRow("three smaller: just above the floor") << "sss" << 0.7000000000000001 << "70%";
    // A further 0.1 off 0.7000000000000001 would pass the floor, so the value is clamped to
    // exactly 0.7. The label is 70% both times; only the double differs.
    QTest::newRow("a fourth lands on the floor") << "ssss" << 0.7 << "70%";
    QTest::newRow("further steps stay") << "ssssss" << 0.7 << "70%";
    // Repeated additions of 0.1 drift away from round decimals, so the exact 2.0 comes from the
    // ceiling and not from the sum.
    QTest::newRow("ten larger end on the ceiling") << "llllllllll" << 2.0 << "200%";
    QTest::newRow("an eleventh stays") << "lllllllllll" << 2.0 << "200%";
    // Presses at the ceiling are not saved up: a single smaller step leads to 1.9 at once.
    QTest::newRow("down from the ceiling") << "lllllllllllls" << 1.9 << "190%";
  }
  void scaleSteps() {
    QFETCH(QString, steps);
    QFETCH(double, scale);
    QFETCH(QString, label);
    double value = 1.0;
    // Any letter other than 's' counts as a larger step.
    for (QChar step : steps) value = step == u's' ? smallerReaderScale(value) : largerReaderScale(value);
    // QCOMPARE treats nearly equal doubles as equal and would accept 0.7 for 0.7000000000000001;
    // their texts differ.
    QCOMPARE(shortestDecimal(value), shortestDecimal(scale));  // bit for bit, readably
    QCOMPARE(readerScaleLabel(value), label);
  }

  // Halves exact in binary: rounding half to even would give 62 % and 112 %.
  void labelsRoundHalfAway_data() {
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("label");
    QTest::newRow("exact") << 1.0 << "100%";
    QTest::newRow("a half below even") << 0.625 << "63%";
    QTest::newRow("a half above even") << 1.125 << "113%";
    QTest::newRow("just below a half") << 0.704 << "70%";
  }
  void labelsRoundHalfAway() {
    QFETCH(double, scale);
    QFETCH(QString, label);
    QCOMPARE(readerScaleLabel(scale), label);
  }

  void keyTextIsShortestRoundTrip_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("one step up") << 1.1 << "1.1";
    // The shorter "0.7" would read back as a different double, so the digits cannot be cut.
    QTest::newRow("three steps down") << 0.7000000000000001 << "0.7000000000000001";
  }
  void keyTextIsShortestRoundTrip() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(shortestDecimal(value), text);
  }

  // What a hand-edited settings file may hold.
  void storedValueIsRepaired_data() {
    QTest::addColumn<QString>("stored");  // empty: absent
    QTest::addColumn<double>("scale");
    QTest::newRow("absent") << "" << 1.0;
    QTest::newRow("not a number") << "abc" << 1.0;
    QTest::newRow("nan") << "nan" << 1.0;
    // Infinity is repaired to the default like other unusable values, not clamped to 2.0 as a
    // large finite number is.
    QTest::newRow("infinite") << "inf" << 1.0;
    QTest::newRow("above the range") << "5" << 2.0;
    QTest::newRow("below the range") << "0.2" << 0.7;
    QTest::newRow("inside") << "1.3" << 1.3;
  }
  void storedValueIsRepaired() {
    QFETCH(QString, stored);
    QFETCH(double, scale);
    oc::model::Prefs prefs(oc::test::uniquePath(u".conf"));
    // An empty row leaves the key unset instead of storing an empty text.
    if (!stored.isEmpty()) prefs.setText(oc::model::Prefs::readerScale, stored);
    QCOMPARE(storedReaderScale(prefs), scale);
  }

  void escaping_data() {
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "intro" << "intro";
    QTest::newRow("apostrophe") << "it's" << "it\\'s";
    QTest::newRow("backslash") << "a\\b" << "a\\\\b";
    // Doubling after the apostrophes were escaped would give a\\\\\\' here.
    QTest::newRow("backslash before apostrophe") << "a\\'" << "a\\\\\\'";
    QTest::newRow("two backslashes") << "\\\\" << "\\\\\\\\";
    // A raw line break would end a single-quoted script string with a syntax error, so it becomes
    // a backslash and an n.
    QTest::newRow("line break") << "a\nb" << "a\\nb";
    // Double quotes have no special meaning between single quotes and pass unchanged.
    QTest::newRow("quote stays") << "say \"hi\"" << "say \"hi\"";
  }
  void escaping() {
    QFETCH(QString, anchor);
    QFETCH(QString, escaped);
    QCOMPARE(escapeForSingleQuotes(anchor), escaped);
    // The whole script is compared, so a change of its wording must be made here too. The ?. makes
    // a missing anchor do nothing instead of raising an error.
    QCOMPARE(scrollToAnchorScript(anchor), "document.getElementById('" + escaped +
                                               "')?.scrollIntoView({behavior:'smooth',block:'start'})");
  }
};

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(MdReaderRulesTest)
#include "md_reader_rules_test.moc"
