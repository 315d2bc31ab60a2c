// The pure parts of the compare views: stepping through changes, the rows
// listed with and without only-differences, the counts, which changed
// stretches can be painted, and the folder list's filters, indents, sizes
// and entry actions.
#include <QTest>

#include "compare/diff_listing.h"
#include "compare/folder_listing.h"
#include "model/prefs.h"
#include "test_support.h"

using oc::CompareStatus;
using oc::DiffKind;
using namespace oc::compare;

// These types are used as columns of test data. QTest stores the cells through Qt's meta-type
// system and QFETCH reads them back by type.
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(oc::CompareStatus)
Q_DECLARE_METATYPE(oc::compare::EntryAction)
using Ranges = std::vector<std::pair<int, int>>;
// The alias is needed because the comma inside std::pair<int, int> would split the macro's
// argument in two. Each pair is a start and a length.
Q_DECLARE_METATYPE(Ranges)
using TextRanges = std::vector<oc::TextRange>;
// Here each pair is a start and an end, unlike in Ranges: the text range {6, 11} corresponds to
// the painted range {6, 5}.
Q_DECLARE_METATYPE(TextRanges)
Q_DECLARE_METATYPE(std::vector<oc::compare::DiffLine>)
Q_DECLARE_METATYPE(oc::compare::FolderFilters)

namespace {

// Rows of the given count whose listed indices differ; the rest are equal.
std::vector<DiffLine> rowsWithChanges(int count, std::initializer_list<int> changed) {
  // Rows not named keep the default kind of DiffLine, which has to count as equal. Each index must
  // be below count, since it is not checked.
  std::vector<DiffLine> rows(static_cast<size_t>(count));
  for (int i : changed) rows[size_t(i)].kind = DiffKind::Changed;
  return rows;
}

// Both ends are included, so range(3, 7) has five numbers; it is empty when from is greater than
// to.
std::vector<int> range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// Joins two lists, so that an expected result reads as its runs with the gap entry between them.
std::vector<int> operator+(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Sets only what filters and actions look at. Sizes, name, parent and component count keep their
// defaults, and a test needing one sets it afterwards.
FolderEntry entry(const QString &relPath, bool isDir, CompareStatus status) {
  FolderEntry e;
  e.relPath = relPath;
  e.isDir = isDir;
  e.status = status;
  return e;
}

}  // namespace

// Every test calls plain functions on values built in place, so there is no fixture to set up. The
// one shared state is the language preference, which sizes() changes and puts back.
class ListingTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() {
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, QStringLiteral("en"));
  }

  // Current is -1 while no change has been visited, d is the direction, and n is the number of
  // changes.
  void stepping_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("n");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("three, none yet, next: the first") << -1 << 1 << 3 << std::optional(0);
    // Having no current change needs a case of its own: plain wrapping would give (-1 - 1 + 3) % 3
    // = 1, the middle change, instead of the last one.
    QTest::newRow("three, none yet, previous: the last") << -1 << -1 << 3 << std::optional(2);
    // Here plain wrapping is right: 2 + 1 = 3, which wraps to 0.
    QTest::newRow("three, from the third, next wraps to the first")
        << 2 << 1 << 3 << std::optional(0);
    QTest::newRow("three, from the first, previous wraps to the third")
        << 0 << -1 << 3 << std::optional(2);
    QTest::newRow("three, from the second, next") << 1 << 1 << 3 << std::optional(2);
    QTest::newRow("three, from the second, previous") << 1 << -1 << 3 << std::optional(0);
    QTest::newRow("one, none yet, next") << -1 << 1 << 1 << std::optional(0);
    QTest::newRow("one, again next stays") << 0 << 1 << 1 << std::optional(0);
    QTest::newRow("one, previous stays") << 0 << -1 << 1 << std::optional(0);
    // Without changes there is no valid index at all, so the result is an empty optional and not
    // 0.
    QTest::newRow("none: no step") << -1 << 1 << 0 << std::optional<int>();
    QTest::newRow("none, previous: no step") << -1 << -1 << 0 << std::optional<int>();
  }
  void stepping() {
    QFETCH(int, current);
    QFETCH(int, d);
    QFETCH(int, n);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(stepIndex(current, d, n), expected);
  }

  // Listed entries with only-differences on; -1 is the gap row.
  void onlyDifferences_data() {
    // A change is listed with two equal rows of context on each side. The gap entry stands only
    // between two runs, never before the first or after the last.
    QTest::addColumn<std::vector<DiffLine>>("rows");
    QTest::addColumn<std::vector<int>>("expected");
    // The context is cut at the first row. Rows 3 to 9 are hidden without a gap entry, since no
    // further run follows them.
    QTest::newRow("a change at row 0: rows 0-2, no gap first")
        << rowsWithChanges(10, {0}) << range(0, 2);
    QTest::newRow("a change at the last row: no gap last")
        << rowsWithChanges(10, {9}) << range(7, 9);
    // The contexts are rows 3 to 7 and 8 to 12. Nothing is hidden between them, so they join into
    // one run.
    QTest::newRow("changes 5 apart: one run") << rowsWithChanges(20, {5, 10}) << range(3, 12);
    // The contexts are rows 3 to 7 and 13 to 17. Rows 8 to 12 are hidden, and one gap entry stands
    // for all five.
    QTest::newRow("changes 10 apart: two runs, one gap")
        << rowsWithChanges(30, {5, 15})
        << range(3, 7) + std::vector<int>{kGapEntry} + range(13, 17);
    // Rows 0 to 4 and 5 to 9 meet exactly. A gap entry here would stand for no rows.
    QTest::newRow("neighbouring contexts touch: no gap")
        << rowsWithChanges(20, {2, 7}) << range(0, 9);
    QTest::newRow("all equal: nothing") << rowsWithChanges(5, {}) << std::vector<int>{};
    // The contexts overlap everywhere, yet each row is listed once.
    QTest::newRow("all changed: every row") << rowsWithChanges(3, {0, 1, 2}) << range(0, 2);
    QTest::newRow("no rows") << std::vector<DiffLine>{} << std::vector<int>{};
  }
  void onlyDifferences() {
    QFETCH(std::vector<DiffLine>, rows);
    QFETCH(std::vector<int>, expected);
    QCOMPARE(listedEntries(rows, true), expected);
  }

  void everyRowWithoutTheToggle() {
    const std::vector<DiffLine> rows = rowsWithChanges(30, {5, 15});
    QCOMPARE(listedEntries(rows, false), range(0, 29));
    // visibleRows gives the same two runs without the gap entry, so it holds nothing but real row
    // indices.
    QCOMPARE(visibleRows(rows, true), range(3, 7) + range(13, 17));
  }

  void counts() {
    Comparison c;
    c.insertions = 2;
    c.deletions = 1;
    // The number of changes is the number of starts, not a sum of lines: one change can hold
    // several inserted and deleted rows.
    c.changeStarts = {0, 4, 9};
    QCOMPARE(countsText(c), QStringLiteral("+2  \u22121  \u00B7 3 changes"));
    // A comparison with nothing set must count as zero everywhere, which is also what identical
    // files show.
    QCOMPARE(countsText(Comparison{}), QStringLiteral("+0  \u22120  \u00B7 0 changes"));
  }

  // Offsets count UTF-16 units, as QString does. A range that cannot be painted as it stands is
  // dropped whole; it is never clipped or widened.
  void paintable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextRanges>("ranges");
    QTest::addColumn<Ranges>("expected");
    QTest::newRow("inside the line")
        << QStringLiteral("hello world") << TextRanges{{6, 11}} << Ranges{{6, 5}};
    // The ranges come back in the order given, not sorted by position.
    QTest::newRow("two, in order")
        << QStringLiteral("abcdef") << TextRanges{{4, 5}, {0, 2}} << Ranges{{4, 1}, {0, 2}};
    // The text has three units, so a range ending at 4 is dropped and not cut to {1, 2}. The good
    // range after it is kept.
    QTest::newRow("past the end") << QStringLiteral("abc") << TextRanges{{1, 4}, {0, 1}}
                                  << Ranges{{0, 1}};
    QTest::newRow("reversed") << QStringLiteral("abcdef") << TextRanges{{4, 2}} << Ranges{};
    QTest::newRow("reversed past the end")
        << QStringLiteral("abc") << TextRanges{{9, 1}} << Ranges{};
    // The emoji takes units 1 and 2. The first range ends between its halves and the second starts
    // there, so both are dropped.
    QTest::newRow("splits a surrogate pair")
        << QStringLiteral("a\U0001F600b") << TextRanges{{1, 2}, {2, 4}} << Ranges{};
    // Units 1 and 2 together are the whole emoji, giving start 1 and length 2.
    QTest::newRow("the whole surrogate pair")
        << QStringLiteral("a\U0001F600b") << TextRanges{{1, 3}} << Ranges{{1, 2}};
    // The letter e is unit 3 and its accent unit 4. Both form one visible character, so a range
    // starting at 4 would cut through it.
    QTest::newRow("a lone combining accent")
        << QStringLiteral("cafe\u0301") << TextRanges{{4, 5}} << Ranges{};
    QTest::newRow("the letter with its accent")
        << QStringLiteral("cafe\u0301") << TextRanges{{3, 5}} << Ranges{{3, 2}};
    QTest::newRow("empty") << QStringLiteral("abc") << TextRanges{{1, 1}} << Ranges{};
  }
  void paintable() {
    QFETCH(QString, text);
    QFETCH(TextRanges, ranges);
    QFETCH(Ranges, expected);
    QCOMPARE(paintableRanges(text, ranges), expected);
  }

  // The rows are as wide as the longest line in columns: code points, tabs
  // to the next multiple of four.
  void widestLine_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("columns");
    QTest::newRow("plain") << QStringList{"abc", "ab"} << 3;
    // The tab moves from column 0 to 4 and the x takes one more, which makes 5.
    QTest::newRow("a leading tab") << QStringList{"\tx"} << 5;
    // After the a, the tab moves from column 1 to 4, so it is three columns wide here, and the b
    // ends the line at 5.
    QTest::newRow("a tab inside") << QStringList{"ab", "a\tb"} << 5;
    QTest::newRow("two-byte letters count once") << QStringList{"\u00e9\u00e9\u00e9", "ab"} << 3;
    // The first line has more bytes in UTF-8, ten against eight, but only five columns. Choosing
    // the widest line by bytes would pick the wrong one.
    QTest::newRow("a longer line after wide letters")
        << QStringList{"\u00e9\u00e9\u00e9\u00e9\u00e9", "abcdefgh"} << 8;
    // Three tabs are three bytes but reach column 12, past the eight letters. A short line may
    // therefore not be skipped because of its length in bytes.
    QTest::newRow("short tabs after a long line")
        << QStringList{"abcdefgh", "\t\t", "\t\t\t"} << 12;
    QTest::newRow("none") << QStringList{} << 0;
  }
  void widestLine() {
    QFETCH(QStringList, lines);
    QFETCH(int, columns);
    oc::DiffResult r;
    for (const QString &line : lines) {
      oc::DiffRow row;
      // Only the right side is filled, so the width has to be found there while the left side has
      // no text.
      row.right = line.toStdString();
      r.rows.push_back(row);
    }
    QCOMPARE(toComparison(r).widestLine, qsizetype(columns));
  }

  // Which entries each toggle lets through, over one of every kind.
  void shown_data() {
    // The expected numbers are positions in the report built by shown(): files are 0 to 3 and
    // folders 4 to 7, each group in the order identical, differing, left only, right only.
    QTest::addColumn<FolderFilters>("filters");
    QTest::addColumn<std::vector<int>>("expected");
    FolderFilters initial;
    // The missing positions 0 and 4 are the identical file and the identical folder.
    QTest::newRow("initial: all but identical") << initial << std::vector<int>{1, 2, 3, 5, 6, 7};
    FolderFilters same = initial;
    same.showSame = true;
    QTest::newRow("identical on: everything") << same << range(0, 7);
    FolderFilters off{false, false, false, false, false};
    QTest::newRow("every toggle off") << off << std::vector<int>{};
    FolderFilters files = same;
    files.filesOnly = true;
    QTest::newRow("files only hides every folder") << files << range(0, 3);
    // The flags are set by position, so this relies on the field order of FolderFilters: the third
    // one lets left-only entries through, here the file at 2 and the folder at 6.
    FolderFilters leftOnly{false, false, true, false, false};
    QTest::newRow("left only") << leftOnly << std::vector<int>{2, 6};
  }
  void shown() {
    QFETCH(FolderFilters, filters);
    QFETCH(std::vector<int>, expected);
    FolderComparison report;
    const CompareStatus statuses[] = {CompareStatus::Same, CompareStatus::Different,
                                      CompareStatus::LeftOnly, CompareStatus::RightOnly};
    // The order of these two loops fixes the positions that shown_data() expects; changing either
    // one means renumbering every row there.
    for (bool dir : {false, true})
      for (CompareStatus s : statuses) report.entries.push_back(entry(QStringLiteral("x"), dir, s));
    QCOMPARE(shownEntries(report, filters), expected);
  }

  void emptyList() {
    FolderComparison none;
    QCOMPARE(emptyListKey(none), QStringLiteral("foldersIdentical"));
    FolderComparison same;
    same.entries.push_back(entry(QStringLiteral("a"), false, CompareStatus::Same));
    same.same = 1;
    QCOMPARE(emptyListKey(same), QStringLiteral("foldersIdentical"));
    FolderComparison differing = same;
    // Only the count changes; the entries still hold nothing but the identical file. So the
    // message is chosen by the report's counts and not by its list.
    differing.rightOnly = 1;
    QCOMPARE(emptyListKey(differing), QStringLiteral("nothingToShow"));
  }

  void indents_data() {
    // Each level below the top adds 12, up to a limit of 96. Three components give 2 * 12 = 24,
    // nine reach the limit with 8 * 12 = 96, and twelve would be 132 but stay at 96. Zero
    // components must not give a negative indent.
    QTest::addColumn<int>("components");
    QTest::addColumn<int>("expected");
    QTest::newRow("top level") << 1 << 0;
    QTest::newRow("three components") << 3 << 24;
    QTest::newRow("nine") << 9 << 96;
    QTest::newRow("twelve") << 12 << 96;
    QTest::newRow("none") << 0 << 0;
  }
  void indents() {
    QFETCH(int, components);
    QFETCH(int, expected);
    QCOMPARE(indentFor(components), expected);
  }

  void componentsCounted() {
    oc::FolderCompareReport r;
    // Doubled and trailing slashes add no component, so "a//b/" counts as two. The last path has
    // twelve, and the count itself is not limited as the indent is.
    for (const char *p : {"a", "a/b/c", "a//b/", "x/y/z/1/2/3/4/5/6/7/8/9"}) {
      oc::FolderCompareEntry e;
      e.rel_path = p;
      r.entries.push_back(e);
    }
    const FolderComparison f = toFolderComparison(r);
    QCOMPARE(f.entries[0].components, 1);
    QCOMPARE(f.entries[1].components, 3);
    QCOMPARE(f.entries[1].name, QStringLiteral("c"));
    QCOMPARE(f.entries[1].parent, QStringLiteral("a/b"));
    // An entry at the top level has an empty parent.
    QCOMPARE(f.entries[0].parent, QString());
    QCOMPARE(f.entries[2].components, 2);
    QCOMPARE(f.entries[3].components, 12);
  }

  // Units go in steps of 1000, not 1024. KB is shown whole, MB with at most one decimal and the
  // larger units with at most two, without trailing zeros.
  void sizes_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << QStringLiteral("en") << quint64(0) << QStringLiteral("0 bytes");
    QTest::newRow("one") << QStringLiteral("en") << quint64(1) << QStringLiteral("1 byte");
    QTest::newRow("999") << QStringLiteral("en") << quint64(999) << QStringLiteral("999 bytes");
    QTest::newRow("1000") << QStringLiteral("en") << quint64(1000) << QStringLiteral("1 KB");
    QTest::newRow("KB whole, rounded")
        << QStringLiteral("en") << quint64(1500) << QStringLiteral("2 KB");
    QTest::newRow("KB rounds down")
        << QStringLiteral("en") << quint64(1499) << QStringLiteral("1 KB");
    // Rounded to whole KB this would read 1000 KB, so the size moves on to the next unit.
    QTest::newRow("999,999 reads as 1 MB")
        << QStringLiteral("en") << quint64(999999) << QStringLiteral("1 MB");
    // 1.25 lies exactly halfway and goes up; rounding halves to the even digit would give 1.2.
    QTest::newRow("MB one decimal")
        << QStringLiteral("en") << quint64(1250000) << QStringLiteral("1.3 MB");
    QTest::newRow("MB without a zero decimal")
        << QStringLiteral("en") << quint64(2000000) << QStringLiteral("2 MB");
    QTest::newRow("GB two decimals")
        << QStringLiteral("en") << quint64(1234567890) << QStringLiteral("1.23 GB");
    QTest::newRow("GB one significant decimal")
        << QStringLiteral("en") << quint64(1500000000) << QStringLiteral("1.5 GB");
    QTest::newRow("TB") << QStringLiteral("en") << quint64(2500000000000)
                        << QStringLiteral("2.5 TB");
    // The largest 64-bit unsigned value, about 18.4467 EB, which a signed type could not hold.
    QTest::newRow("the largest") << QStringLiteral("en") << quint64(18446744073709551615ull)
                                 << QStringLiteral("18.45 EB");
    QTest::newRow("Vietnamese bytes")
        << QStringLiteral("vi") << quint64(5) << QStringLiteral("5 byte");
    // Vietnamese uses the same word for one and for several, while English tells "1 byte" from "5
    // bytes".
    QTest::newRow("Vietnamese one")
        << QStringLiteral("vi") << quint64(1) << QStringLiteral("1 byte");
    QTest::newRow("Vietnamese comma")
        << QStringLiteral("vi") << quint64(1250000) << QStringLiteral("1,3 MB");
  }
  void sizes() {
    QFETCH(QString, language);
    QFETCH(quint64, bytes);
    QFETCH(QString, expected);
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, language);
    QCOMPARE(sizeText(bytes), expected);
    // The preference is shared by the whole process, and later tests such as
    // sizeColumnsPerStatus() expect English texts.
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, QStringLiteral("en"));
  }

  void sizeColumnsPerStatus() {
    FolderEntry left = entry(QStringLiteral("a"), false, CompareStatus::LeftOnly);
    left.leftSize = 10;
    // The side without the file shows a dash and not "0 bytes", which would look like an empty
    // file.
    QCOMPARE(sizeColumns(left),
             std::optional(std::pair{QStringLiteral("10 bytes"), QStringLiteral("\u2014")}));
    FolderEntry right = entry(QStringLiteral("a"), false, CompareStatus::RightOnly);
    right.rightSize = 1;
    QCOMPARE(sizeColumns(right),
             std::optional(std::pair{QStringLiteral("\u2014"), QStringLiteral("1 byte")}));
    // Folders have no size columns at all, whatever their status.
    QVERIFY(!sizeColumns(entry(QStringLiteral("d"), true, CompareStatus::Different)));
  }

  void sidePaths() {
    QCOMPARE(sidePath(QStringLiteral("/l"), QStringLiteral("a/b")), QStringLiteral("/l/a/b"));
    // A root that already ends in a slash gets no second one. The same holds for "/" itself, which
    // must give "/a" and not "//a".
    QCOMPARE(sidePath(QStringLiteral("/l/"), QStringLiteral("a")), QStringLiteral("/l/a"));
    QCOMPARE(sidePath(QStringLiteral("/"), QStringLiteral("a")), QStringLiteral("/a"));
  }

  void doubleClick_data() {
    QTest::addColumn<bool>("isDir");
    QTest::addColumn<CompareStatus>("status");
    QTest::addColumn<EntryAction>("expected");
    QTest::newRow("differing folder: nested comparison")
        << true << CompareStatus::Different << EntryAction::CompareFolders;
    // Unlike an identical file, which opens a comparison, an identical folder does nothing.
    QTest::newRow("identical folder: nothing") << true << CompareStatus::Same << EntryAction::None;
    QTest::newRow("left-only folder: nothing")
        << true << CompareStatus::LeftOnly << EntryAction::None;
    QTest::newRow("right-only folder: nothing")
        << true << CompareStatus::RightOnly << EntryAction::None;
    QTest::newRow("left-only file: open left")
        << false << CompareStatus::LeftOnly << EntryAction::OpenLeft;
    QTest::newRow("right-only file: open right")
        << false << CompareStatus::RightOnly << EntryAction::OpenRight;
    QTest::newRow("identical file: compare")
        << false << CompareStatus::Same << EntryAction::CompareFiles;
    QTest::newRow("differing file: compare")
        << false << CompareStatus::Different << EntryAction::CompareFiles;
  }
  void doubleClick() {
    QFETCH(bool, isDir);
    QFETCH(CompareStatus, status);
    QFETCH(EntryAction, expected);
    QCOMPARE(doubleClickAction(isDir, status), expected);
  }

  void menu_data() {
    QTest::addColumn<bool>("isDir");
    QTest::addColumn<CompareStatus>("status");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("differing file") << false << CompareStatus::Different
                                    << QStringList{"compareFiles", "openLeft", "openRight"};
    // The menu and the double click differ on purpose of the test here: doubleClick_data() has an
    // identical file open a comparison, yet its menu offers no compare item.
    QTest::newRow("identical file: only the opens")
        << false << CompareStatus::Same << QStringList{"openLeft", "openRight"};
    QTest::newRow("left-only file") << false << CompareStatus::LeftOnly << QStringList{"openLeft"};
    QTest::newRow("right-only file")
        << false << CompareStatus::RightOnly << QStringList{"openRight"};
    QTest::newRow("differing folder")
        << true << CompareStatus::Different << QStringList{"compareFolders"};
    QTest::newRow("identical folder: empty") << true << CompareStatus::Same << QStringList{};
    QTest::newRow("left-only folder: empty") << true << CompareStatus::LeftOnly << QStringList{};
  }
  void menu() {
    QFETCH(bool, isDir);
    QFETCH(CompareStatus, status);
    QFETCH(QStringList, keys);
    QStringList got;
    // The keys are gathered in menu order, so the comparison at the end checks which items are
    // there as well as their order.
    for (const MenuItem &item : menuItems(isDir, status)) {
      got << item.key;
      // Each item does what its name says.
      const EntryAction expected = item.key == u"compareFiles"     ? EntryAction::CompareFiles
                                   : item.key == u"compareFolders" ? EntryAction::CompareFolders
                                   : item.key == u"openLeft"       ? EntryAction::OpenLeft
                                                                   : EntryAction::OpenRight;
      // A key other than the first three is expected to open the right file; should it be an
      // unknown key, the final comparison of the keys fails.
      QCOMPARE(item.action, expected);
    }
    QCOMPARE(got, keys);
  }
};

// Nothing here creates a widget, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(ListingTest)
#include "listing_test.moc"
