// The CSV table view: bar, header switch, columns and their colours, the
// sort by header clicks and the jump to a clicked row's source line.
#include "viewers/csv_table_view.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <memory>

#include "editor/appearance.h"
#include "editor/theme.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "test_support.h"
#include "viewers/csv_table_model.h"

using oc::model::Prefs;
using oc::viewers::CsvTableModel;
using oc::viewers::CsvTableView;

namespace {

// Rows of fields split on commas; row i starts on line 2i + 1.
oc::CsvTable table(const QStringList &rows, bool truncated = false) {
  oc::CsvTable t;
  for (const QString &row : rows) {
    std::vector<std::string> fields;
    for (const QString &f : row.split(',')) fields.push_back(f.toStdString());
    t.rows.push_back(std::move(fields));
    t.row_lines.push_back(uint32_t(2 * t.row_lines.size() + 1));
  }
  t.truncated = truncated;
  return t;
}

// Starts at section 0, so the number column's "#" comes first and field f stands at position f +
// 1.
QStringList headerNames(const CsvTableModel &m) {
  QStringList out;
  for (int c = 0; c < m.columnCount(); ++c) out << m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  return out;
}

// Reads the rows in the order the model presents them, so the result shows the effect of a sort.
// Column 0 gives source lines, column 1 the first field.
QStringList column(const CsvTableModel &m, int c) {
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, c).data().toString();
  return out;
}

}  // namespace

// Each test function gets its own preferences file and an appearance built on it. Views from
// makeView() share both, so a test can make several and watch them agree, and their row jumps all
// end up in jumps_.
class CsvTableTest : public oc::test::TestCase {
  Q_OBJECT

  std::unique_ptr<Prefs> prefs_;
  // Built from *prefs_ and declared after it, because members are destroyed in reverse order.
  std::unique_ptr<oc::editor::Appearance> appearance_;
  QList<int> jumps_;

  // The callback captures this and writes to jumps_. The views are locals of a test function, so
  // they are gone before cleanup() resets the objects they were given.
  std::unique_ptr<CsvTableView> makeView() {
    return std::make_unique<CsvTableView>([this](int line) { jumps_ << line; }, *prefs_, *appearance_);
  }

 private slots:
  void init() {
    // This init() hides the base one, and QtTest calls only this one. Without the explicit call,
    // unexpected warnings would no longer fail the tests.
    TestCase::init();
    prefs_ = std::make_unique<Prefs>(oc::test::uniquePath(u".conf"));
    appearance_ = std::make_unique<oc::editor::Appearance>(*prefs_);
    jumps_.clear();
  }
  void cleanup() {
    // The appearance goes before the preferences it was built from.
    appearance_.reset();
    prefs_.reset();
  }

  void layout_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("firstField");
    QTest::newRow("three rows, header on") << QStringList{"a,b,c", "1,2,3", "4,5,6"} << true << "3 rows"
                                           << QStringList{"#", "a", "b", "c"} << QStringList{"3", "5"}
                                           << QStringList{"1", "4"};
    QTest::newRow("three rows, header off") << QStringList{"a,b,c", "1,2,3", "4,5,6"} << false << "3 rows"
                                            << QStringList{"#", "1", "2", "3"} << QStringList{"1", "3", "5"}
                                            << QStringList{"a", "1", "4"};
    QTest::newRow("one row, header on") << QStringList{"x,y"} << true << "1 rows"
                                        << QStringList{"#", "x", "y"} << QStringList{} << QStringList{};
    QTest::newRow("one row, header off") << QStringList{"x,y"} << false << "1 rows"
                                         << QStringList{"#", "1", "2"} << QStringList{"1"} << QStringList{"x"};
    // The widest row sets the number of columns: five fields plus the number column. The header
    // row names two of them and the other three stay blank.
    QTest::newRow("rows of 2, 5, 3 fields") << QStringList{"a,b", "1,2,3,4,5", "x,y,z"} << true << "3 rows"
                                            << QStringList{"#", "a", "b", "", "", ""} << QStringList{"3", "5"}
                                            << QStringList{"1", "x"};
  }
  void layout() {
    QFETCH(QStringList, rows);
    QFETCH(bool, header);
    QFETCH(QString, count);
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, firstField);
    // Stored before the view is made, so the view has to pick up its starting state from the
    // preference.
    prefs_->setFlag(Prefs::csvHeader, header);
    auto view = makeView();
    view->setTable(table(rows));
    QCOMPARE(view->countLabel()->text(), count);
    QVERIFY(!view->countLabel()->isHidden());
    QCOMPARE(headerNames(*view->model()), names);
    QCOMPARE(column(*view->model(), 0), lines);
    QCOMPARE(column(*view->model(), 1), firstField);
    QCOMPARE(view->grid()->columnWidth(0), 60);
    QCOMPARE(view->grid()->columnWidth(1), 152);
  }

  void shortRowsShowEmptyCells() {
    auto view = makeView();
    view->setTable(table({"a,b", "1,2,3,4,5", "x,y,z"}));
    // The header is on by default, so model row 1 is "x,y,z" and column 4 is its missing fourth
    // field. Row 0 is "1,2,3,4,5", whose fifth field stands in column 5.
    QCOMPARE(view->model()->index(1, 4).data().toString(), QString());
    QCOMPARE(view->model()->index(0, 5).data().toString(), QStringLiteral("5"));
  }

  void countAndEmptyStates_data() {
    QTest::addColumn<bool>("hasTable");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<QString>("count");
    QTest::newRow("no table yet") << false << QStringList{} << false << "";
    QTest::newRow("empty table") << true << QStringList{} << false << "0 rows";
    QStringList many;
    for (int i = 0; i < 5000; ++i) many << "v";
    QTest::newRow("truncated") << true << many << true << "5000 rows+";
  }
  void countAndEmptyStates() {
    QFETCH(bool, hasTable);
    QFETCH(QStringList, rows);
    QFETCH(bool, truncated);
    QFETCH(QString, count);
    oc::model::L::overrideSystemLanguages(QStringList{"vi-VN"});  // the count is never translated
    auto view = makeView();
    if (hasTable) view->setTable(table(rows, truncated));
    // The override is shared by the whole process and a failed QCOMPARE returns at once, so it is
    // lifted before the first check. Otherwise a failure here would carry it into later test
    // functions.
    oc::model::L::overrideSystemLanguages(std::nullopt);
    QCOMPARE(view->countLabel()->isHidden(), !hasTable);
    if (hasTable) QCOMPARE(view->countLabel()->text(), count);
    // The view is never shown, so isVisible() would be false in each case. isVisibleTo() tells
    // whether the grid itself is hidden inside the view.
    QCOMPARE(view->grid()->isVisibleTo(view.get()), !rows.isEmpty());
  }

  void switchFollowsTheOnePreference() {
    auto a = makeView(), b = makeView();
    a->setTable(table({"h", "1"}));
    b->setTable(table({"h", "1"}));
    // One body row out of two shows that the header starts switched on. The click on a's switch
    // must then reach b through the preference alone.
    QCOMPARE(b->model()->rowCount(), 1);
    a->headerSwitch()->click();
    QCOMPARE(prefs_->flag(Prefs::csvHeader), false);
    QCOMPARE(b->headerSwitch()->isChecked(), false);
    QCOMPARE(b->model()->rowCount(), 2);
    // A view made after the change reads the stored value too.
    QCOMPARE(makeView()->headerSwitch()->isChecked(), false);
  }

  void colorsCycleAndFollowTheScheme() {
    appearance_->apply(QStringLiteral("light"));
    auto view = makeView();
    view->setTable(table({"1,2,3,4,5,6,7,8,9"}));
    const auto light = oc::editor::EditorTheme::light().csvColumns;
    const auto dark = oc::editor::EditorTheme::dark().csvColumns;
    // Takes a field index; the + 1 skips the number column.
    const auto color = [&](int field) {
      return view->model()->headerData(field + 1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>();
    };
    QCOMPARE(color(0), light[0]);
    QCOMPARE(color(8), light[0]);  // the ninth column starts the cycle again
    QCOMPARE(color(3), light[3]);
    // The same view is asked again, so the model has to answer with the new scheme's colours
    // without another setTable().
    appearance_->apply(QStringLiteral("dark"));
    QCOMPARE(color(0), dark[0]);
    QCOMPARE(color(8), dark[0]);
    QCOMPARE(view->model()->rowCount(), 0);  // rows unchanged: one header row
  }

  // Header clicks sort: a new column ascending, the same one flips.
  void headerClicksSort() {
    auto view = makeView();
    view->resize(800, 400);
    view->layout()->activate();  // laid out without a platform window
    view->setTable(table({"n,w", "10,b", "9,a", "100,c"}));
    QHeaderView *header = view->grid()->horizontalHeader();
    const auto click = [&](int section) {
      // Aims 20 pixels inside the section, clear of its border, where a press could start a column
      // resize instead of a sort.
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(section) + 20, header->height() / 2));
    };
    click(0);  // the number column never sorts
    QCOMPARE(view->sortField(), std::nullopt);
    QCOMPARE(header->isSortIndicatorShown(), false);
    click(1);
    // Numbers compare by value here; as text the order would be 10, 100, 9.
    QCOMPARE(column(*view->model(), 1), (QStringList{"9", "10", "100"}));
    QCOMPARE(header->isSortIndicatorShown(), true);
    QCOMPARE(header->sortIndicatorSection(), 1);
    click(1);
    QCOMPARE(column(*view->model(), 1), (QStringList{"100", "10", "9"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The last order was descending, yet a different column starts ascending again.
    click(2);
    QCOMPARE(column(*view->model(), 2), (QStringList{"a", "b", "c"}));
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(jumps_, QList<int>());  // the header never jumps
  }

  void sortSurvivesNewTablesAndTheSwitch() {
    auto view = makeView();
    view->setTable(table({"n,w", "3,x", "1,y", "2,z"}));
    // toggleSort() takes a field index, so 0 here is header section 1. The first call sorts
    // ascending and the second flips to descending.
    view->toggleSort(0);
    view->toggleSort(0);
    view->setTable(table({"n,w", "5,x", "7,y", "6,z"}));
    // No new toggle: the kept descending sort turns 5, 7, 6 into 7, 6, 5.
    QCOMPARE(column(*view->model(), 1), (QStringList{"7", "6", "5"}));
    view->headerSwitch()->click();  // the header row joins the sorted body as text
    // In descending order the text "n" comes ahead of the numbers.
    QCOMPARE(column(*view->model(), 1), (QStringList{"n", "7", "6", "5"}));
    // A sort column this table lacks sorts nothing and shows no chevron.
    view->setTable(table({"9", "8", "7"}));
    // The sort on field 0 outlives the change of table. The header is still switched off, so all
    // three rows are body rows.
    QCOMPARE(view->sortField(), 0);
    view->toggleSort(1);
    QCOMPARE(column(*view->model(), 1), (QStringList{"9", "8", "7"}));
    QCOMPARE(view->grid()->horizontalHeader()->isSortIndicatorShown(), false);
  }

  void clickOnBodyRowJumps() {
    auto view = makeView();
    view->resize(800, 400);
    view->layout()->activate();  // laid out without a platform window
    oc::CsvTable t = table({"a,b", "1,2", "3,4"});
    t.row_lines = {1, 12, 14};
    view->setTable(t);
    QTableView *grid = view->grid();
    // Anywhere on the row: a field cell and the number cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    QCOMPARE(jumps_, (QList<int>{12, 14}));
  }
};

QTEST_MAIN(CsvTableTest)
#include "csv_table_test.moc"
