// The reader's text rules: folding for search with the way back to the page
// text, and the page field's number rule.
#include <QTest>
#include <cstdint>
#include <limits>

#include "test_support.h"
#include "viewers/pdf_page_number.h"
#include "viewers/pdf_text_fold.h"

using namespace oc::viewers;

// Needs no window or PDF file: the functions under test take plain strings and numbers.
class PdfTextTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void fold_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("precomposed accents and case") << QStringLiteral("RÉSUMÉ") << QStringLiteral("resume");
    QTest::newRow("combining marks") << QStringLiteral("Re\u0301sume\u0301") << QStringLiteral("resume");
    // The letter đ has no Unicode decomposition, so removing combining marks does not turn it into
    // d; it needs a rule of its own.
    QTest::newRow("Vietnamese with đ and Đ") << QStringLiteral("Đường đi") << QStringLiteral("duong di");
    // In lower case this letter can become i plus a combining dot, which must go as well for "ix"
    // to match.
    QTest::newRow("dotted capital I loses its dot") << QStringLiteral("\u0130x") << QStringLiteral("ix");
    QTest::newRow("typeset ligatures") << QStringLiteral("\uFB01ller \uFB02ow") << QStringLiteral("filler flow");
    // This character takes two UTF-16 units, and both must come through unchanged.
    QTest::newRow("outside the BMP") << QStringLiteral("a\U0001D400b") << QStringLiteral("a\U0001D400b");
  }

  void fold() {
    QFETCH(QString, text);
    QFETCH(QString, folded);
    const FoldedText f = foldForSearch(text);
    QCOMPARE(f.text, folded);
    // Both maps have one entry for each UTF-16 unit of the folded text, so any match position can
    // be used as an index.
    QCOMPARE(f.from.size(), size_t(f.text.size()));
    QCOMPARE(f.to.size(), size_t(f.text.size()));
  }

  // A match in the folded text maps back to whole source characters.
  void mapsBack_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("source");
    QTest::newRow("precomposed") << QStringLiteral("Mon Résumé ici") << QStringLiteral("resume")
                                 << QStringLiteral("Résumé");
    QTest::newRow("decomposed") << QStringLiteral("x Re\u0301sume\u0301!") << QStringLiteral("resume")
                                << QStringLiteral("Re\u0301sume\u0301");
    QTest::newRow("a ligature as a whole") << QStringLiteral("quiet \uFB01ller") << QStringLiteral("filler")
                                           << QStringLiteral("\uFB01ller");
    QTest::newRow("after a surrogate pair") << QStringLiteral("\U0001F600 Đà") << QStringLiteral("da")
                                            << QStringLiteral("Đà");
  }

  void mapsBack() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(QString, source);
    const FoldedText f = foldForSearch(text);
    const qsizetype at = f.text.indexOf(needle);
    QVERIFY(at >= 0);
    const int from = f.from[size_t(at)];
    const int to = f.to[size_t(at + needle.size() - 1)];
    QCOMPARE(text.mid(from, to - from), source);
  }

  void pageField_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");  // -1: no number, nothing happens
    const int pages = 10;
    QTest::newRow("3") << "3" << 2;
    QTest::newRow("+3") << "+3" << 2;
    QTest::newRow("0 is the first page") << "0" << 0;
    QTest::newRow("-4 is the first page") << "-4" << 0;
    QTest::newRow("999 is the last page") << "999" << pages - 1;
    QTest::newRow("2^32 + 1 is the last page, not page 1") << "4294967297" << pages - 1;
    QTest::newRow("int64 maximum") << "9223372036854775807" << pages - 1;
    QTest::newRow("int64 minimum") << "-9223372036854775808" << 0;
    // A number too large for 64 bits is refused, whereas the largest that fits is clamped to the
    // last page.
    QTest::newRow("past int64") << "9223372036854775808" << -1;
    QTest::newRow("trailing space") << "3 " << -1;
    QTest::newRow("decimal point") << "3.0" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("sign alone") << "+" << -1;
    QTest::newRow("two signs") << "+-3" << -1;
    // Only ASCII digits count, though this character is a digit in Unicode too.
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << -1;
  }

  void pageField() {
    QFETCH(QString, text);
    QFETCH(int, index);
    const std::optional<std::int64_t> number = parsePageNumber(text);
    QCOMPARE(number.has_value(), index >= 0);
    // Parsing and clamping are separate steps: the parser returns no value for bad text, and only
    // a parsed number is turned into an index. The 10 must agree with pages in the data function.
    if (number) QCOMPARE(pageIndexForNumber(*number, 10), index);
  }
};

// The guiless main starts no GUI application, so widgets cannot be used in this test.
QTEST_GUILESS_MAIN(PdfTextTest)
#include "pdf_text_test.moc"
