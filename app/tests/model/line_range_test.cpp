// The line holding a position, with its break, for every kind of break.
#include "model/line_range.h"

#include <QTest>

#include "test_support.h"

using oc::model::LineSpan;

// Needed for the "expected" column, which QTest holds in a QVariant.
Q_DECLARE_METATYPE(LineSpan)

namespace QTest {
// Lets a failed QCOMPARE print both spans. QTest frees the returned text with delete[], so it must
// be a copy from qstrdup. The brackets show that end is exclusive.
template <>
char *toString(const LineSpan &s) {
  return qstrdup(
      qPrintable("[" + oc::test::decimal(s.start) + ", " + oc::test::decimal(s.end) + ")"));
}
}  // namespace QTest

class LineRangeTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Positions and spans are in UTF-16 units. A break belongs to the line it ends, so in "ab\ncd"
  // position 2 is still in [0, 3).
  void lineRange_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("len");
    QTest::addColumn<LineSpan>("expected");
    QTest::newRow("LF, first line") << "ab\ncd" << 1 << 0 << LineSpan{0, 3};
    QTest::newRow("LF, on the break") << "ab\ncd" << 2 << 0 << LineSpan{0, 3};
    QTest::newRow("LF, last line without break") << "ab\ncd" << 4 << 0 << LineSpan{3, 5};
    QTest::newRow("LF, at the end after text") << "ab\ncd" << 5 << 0 << LineSpan{3, 5};
    // After a final break there is one more line, empty: start and end are both 4.
    QTest::newRow("LF, at the end after a break") << "a\nb\n" << 4 << 0 << LineSpan{4, 4};
    QTest::newRow("CR") << "ab\rcd" << 0 << 0 << LineSpan{0, 3};
    QTest::newRow("CR LF is one break") << "ab\r\ncd" << 0 << 0 << LineSpan{0, 4};
    QTest::newRow("CR LF, on the CR") << "ab\r\ncd" << 2 << 0 << LineSpan{0, 4};
    // The position is between CR and LF. The search has to step back over the pair, or the line
    // would seem to start at 3.
    QTest::newRow("CR LF, on the LF") << "ab\r\ncd" << 3 << 0 << LineSpan{0, 4};
    QTest::newRow("CR LF, next line") << "ab\r\ncd" << 4 << 0 << LineSpan{4, 6};
    // In this order they are separate breaks: the CR at 2 forms an empty line of its own, [2, 3).
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << 2 << 0 << LineSpan{2, 3};
    QTest::newRow("NEL") << "a\u0085b" << 2 << 0 << LineSpan{2, 3};
    QTest::newRow("LINE SEPARATOR") << "a\u2028b" << 0 << 0 << LineSpan{0, 2};
    QTest::newRow("PARAGRAPH SEPARATOR") << "a\u2029b" << 2 << 0 << LineSpan{2, 3};
    QTest::newRow("empty text") << "" << 0 << 0 << LineSpan{0, 0};
    QTest::newRow("position past the end") << "ab\ncd" << 99 << 0 << LineSpan{3, 5};
    QTest::newRow("negative position") << "ab\ncd" << -4 << 0 << LineSpan{0, 3};
    // The stretch covers units 1 to 3 and so touches "c" on the second line; the result runs to
    // that line's end at 6.
    QTest::newRow("stretch over two lines") << "ab\ncd\nef" << 1 << 3 << LineSpan{0, 6};
    // The stretch ends at 3, where the next line starts but none of it is covered, so that line is
    // left out.
    QTest::newRow("stretch ending on a break") << "ab\ncd\nef" << 0 << 3 << LineSpan{0, 3};
    // The stretch ends between CR and LF, and the span grows to 4 to keep the pair whole.
    QTest::newRow("stretch ending on a CR") << "ab\r\ncd" << 0 << 3 << LineSpan{0, 4};
    QTest::newRow("stretch past the end") << "ab\ncd" << 4 << 50 << LineSpan{3, 5};
  }

  void lineRange() {
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, len);
    QFETCH(LineSpan, expected);
    QCOMPARE(oc::model::lineRange(text, pos, len), expected);
  }
};

QTEST_GUILESS_MAIN(LineRangeTest)
#include "line_range_test.moc"
