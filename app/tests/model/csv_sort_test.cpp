// The body order of a sorted CSV column: numbers by value, text by
// numeric-aware collation, ties in file order, and a whole permutation even
// when the test is no consistent order.
#include "model/csv_sort.h"

#include <QTest>
#include <algorithm>
#include <numeric>

#include "test_support.h"

namespace {

// A one-column table of the fields, in file order.
oc::CsvTable column(const QStringList &fields) {
  oc::CsvTable t;
  for (const QString &f : fields) {
    t.rows.push_back({f.toStdString()});
    t.row_lines.push_back(uint32_t(t.rows.size()));
  }
  return t;
}

std::vector<uint32_t> all(const oc::CsvTable &t) {
  std::vector<uint32_t> rows(t.rows.size());
  std::iota(rows.begin(), rows.end(), 0u);
  return rows;
}

QStringList fieldsInOrder(const oc::CsvTable &t, const std::vector<uint32_t> &order) {
  QStringList out;
  for (const uint32_t r : order) out << QString::fromStdString(t.rows[r].empty() ? "" : t.rows[r][0]);
  return out;
}

}  // namespace

class CsvSortTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void order_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbers ascending") << QStringList{"10", "9", "100"} << true
                                       << QStringList{"9", "10", "100"};
    QTest::newRow("numbers descending") << QStringList{"10", "9", "100"} << false
                                        << QStringList{"100", "10", "9"};
    QTest::newRow("digit runs, no case") << QStringList{"file10", "file2", "File1"} << true
                                         << QStringList{"File1", "file2", "file10"};
    QTest::newRow("hex float is a number") << QStringList{"0x10", "9"} << true
                                           << QStringList{"9", "0x10"};
    QTest::newRow("signs and exponents") << QStringList{"1e2", "-3", "+2.5"} << true
                                         << QStringList{"-3", "+2.5", "1e2"};
    // As numbers "5 " would tie with 5; as text it sorts after "5".
    QTest::newRow("trailing space is text") << QStringList{"5 ", "5"} << true
                                            << QStringList{"5", "5 "};
    QTest::newRow("leading space is text") << QStringList{" 5", "40"} << true
                                           << QStringList{" 5", "40"};
  }
  void order() {
    QFETCH(QStringList, fields);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    const auto t = column(fields);
    QCOMPARE(fieldsInOrder(t, oc::model::sortCsvRows(t, all(t), 0, ascending)), expected);
  }

  void tiesKeepFileOrder_data() {
    QTest::addColumn<bool>("ascending");
    QTest::newRow("ascending") << true;
    QTest::newRow("descending") << false;
  }
  void tiesKeepFileOrder() {
    QFETCH(bool, ascending);
    oc::CsvTable t;
    t.rows = {{"b", "first"}, {"a", "x"}, {"B", "second"}, {"7", "n1"}, {"7.0", "n2"}};
    const auto order = oc::model::sortCsvRows(t, all(t), 0, ascending);
    const auto at = [&](uint32_t row) { return std::find(order.begin(), order.end(), row) - order.begin(); };
    QVERIFY(at(0) < at(2));  // "b" and "B" collate the same
    QVERIFY(at(3) < at(4));  // 7 and 7.0 are equal numbers
  }

  // Rows without the column read as empty text; rows given are the only
  // ones sorted (the header row stays out).
  void missingFieldsAndSubset() {
    oc::CsvTable t;
    t.rows = {{"h", "h"}, {"x", "2"}, {"y"}, {"z", "1"}};
    QCOMPARE(oc::model::sortCsvRows(t, {1, 2, 3}, 1, true), (std::vector<uint32_t>{2, 3, 1}));
    QCOMPARE(oc::model::sortCsvRows(t, {1, 2, 3}, 9, true), (std::vector<uint32_t>{1, 2, 3}));
  }

  // Numbers, words, nan and inf in one column make "comes before" no
  // order at all; the sort still returns every row once.
  void mixedColumnIsAPermutation_data() {
    QTest::addColumn<bool>("ascending");
    QTest::newRow("ascending") << true;
    QTest::newRow("descending") << false;
  }
  void mixedColumnIsAPermutation() {
    QFETCH(bool, ascending);
    const QStringList pieces{"nan", "10", "b", "inf", "-inf", "2", "a10", "NaN", "", "1e308", "x", "9"};
    QStringList fields;
    for (int i = 0; i < 3000; ++i) fields << pieces[(i * 7 + i / 13) % pieces.size()];
    const auto t = column(fields);
    auto order = oc::model::sortCsvRows(t, all(t), 0, ascending);
    QCOMPARE(order.size(), t.rows.size());
    std::sort(order.begin(), order.end());
    QVERIFY(order == all(t));
  }

  void numberRule_data() {
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<bool>("number");
    QTest::newRow("integer") << QByteArray("42") << true;
    QTest::newRow("inf") << QByteArray("-Infinity") << true;
    QTest::newRow("nan") << QByteArray("nan") << true;
    QTest::newRow("hex") << QByteArray("0x1p3") << true;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("tab first") << QByteArray("\t1") << false;
    QTest::newRow("thousands") << QByteArray("1,000") << false;
    QTest::newRow("embedded NUL") << QByteArray("1\0002", 3) << false;
    QTest::newRow("word") << QByteArray("one") << false;
  }
  void numberRule() {
    QFETCH(QByteArray, field);
    QFETCH(bool, number);
    double value = 0;
    QCOMPARE(oc::model::csvNumber(std::string_view(field.constData(), std::size_t(field.size())), value),
             number);
  }
};

QTEST_GUILESS_MAIN(CsvSortTest)
#include "csv_sort_test.moc"
