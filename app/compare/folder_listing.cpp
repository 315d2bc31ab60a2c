/*
 * Turns a comparison report and the toggles into what the list shows, keeping no state of its own.
 * Rows are positions in the report's entries, so indices from shownEntries hold only for the
 * report they were computed from. Size texts pass from sizeColumns through sizeText to
 * withFraction, which works out the digits in integers.
 */
#include "compare/folder_listing.h"

#include <algorithm>

#include "model/number_text.h"
#include "model/paths.h"
#include "model/string_table.h"

namespace oc::compare {

using oc::CompareStatus;
using oc::model::L;

std::vector<int> shownEntries(const FolderComparison &report, const FolderFilters &f) {
  std::vector<int> out;
  out.reserve(report.entries.size());
  const int n = int(report.entries.size());
  for (int i = 0; i < n; ++i) {
    const FolderEntry &e = report.entries[size_t(i)];
    // Files only wins over the status toggles: a folder is dropped even when its status is
    // switched on.
    if (f.filesOnly && e.isDir) continue;
    bool on = false;
    switch (e.status) {
      case CompareStatus::Same:
        on = f.showSame;
        break;
      case CompareStatus::Different:
        on = f.showDifferent;
        break;
      case CompareStatus::LeftOnly:
        on = f.showLeftOnly;
        break;
      case CompareStatus::RightOnly:
        on = f.showRightOnly;
        break;
    }
    if (on) out.push_back(i);
  }
  return out;
}

QString emptyListKey(const FolderComparison &report) {
  const uint64_t differing = uint64_t(report.different) + report.leftOnly + report.rightOnly;
  // The counts come from the report, not from the toggles, so a list emptied by the toggles alone
  // gives nothingToShow.
  return report.entries.empty() || differing == 0 ? QStringLiteral("foldersIdentical")
                                                  : QStringLiteral("nothingToShow");
}

// Depth stops counting at nine components: 3 give 24 pixels, 9 or more give 96, and the outer max
// keeps 0 components from going negative.
int indentFor(int components) { return std::max(0, std::min(components, 9) - 1) * 12; }

namespace {

// units / factor with its fraction digits, trailing zeros dropped.
QString withFraction(uint64_t units, uint64_t factor, int decimals, QChar separator) {
  const QString whole = oc::model::decimalText(qint64(units / factor));
  uint64_t fraction = units % factor;
  int shown = decimals;
  // With factor 100, 1250 units leave the fraction 50, cut to 5 with one digit shown: 12.5. A zero
  // fraction runs down to no digits at all.
  while (shown > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --shown;
  }
  if (shown == 0) return whole;
  // The remainder has lost its leading zeros, so they are padded back: 1205 units leave 5 with two
  // digits shown, hence 12.05.
  QString part = oc::model::decimalText(qint64(fraction));
  while (part.size() < shown) part.prepend(u'0');
  return whole + separator + part;
}

}  // namespace

QString sizeText(uint64_t bytes) {
  if (bytes == 1) return L::t(u"oneByte");
  if (bytes < 1000) return L::format(u"manyBytes", oc::model::decimalText(qint64(bytes)));
  const QChar separator = L::vietnamese() ? u',' : u'.';
  static const char *const names[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  uint64_t unit = 1000;
  for (int u = 0;; ++u) {
    const int decimals = u == 0 ? 0 : u == 1 ? 1 : 2;
    const uint64_t factor = decimals == 0 ? 1 : decimals == 1 ? 10 : 100;
    // Rounded half up in 128 bits: bytes × 100 overflows 64.
    const auto exact = static_cast<unsigned __int128>(bytes) * factor;
    const auto units = uint64_t((exact + unit / 2) / unit);
    // 999.96 MB rounds to 1000.0 MB, which reads as 1 GB.
    if (units >= 1000 * factor && u < 5) {
      // The larger unit is applied to the original bytes, so rounding does not add up: 999999
      // bytes round to 1000 KB, then come out as 1 MB.
      unit *= 1000;
      continue;
    }
    // The bound on u keeps this index inside names; the largest 64-bit count is about 18.45 EB.
    return withFraction(units, factor, decimals, separator) + u' ' + QLatin1String(names[u]);
  }
}

std::optional<std::pair<QString, QString>> sizeColumns(const FolderEntry &e) {
  if (e.isDir) return std::nullopt;
  const QString missing = QStringLiteral("\u2014");
  return std::pair{e.status == CompareStatus::RightOnly ? missing : sizeText(e.leftSize),
                   e.status == CompareStatus::LeftOnly ? missing : sizeText(e.rightSize)};
}

QString sidePath(const QString &root, const QString &relPath) {
  QString base = root;
  while (base.size() > 1 && base.endsWith(u'/')) base.chop(1);
  // The loop leaves a root of "/" whole, so it is joined without a second slash.
  if (base == u"/") return u'/' + relPath;
  return base + u'/' + relPath;
}

EntryAction doubleClickAction(bool isDir, CompareStatus status) {
  if (isDir)
    return status == CompareStatus::Different ? EntryAction::CompareFolders : EntryAction::None;
  switch (status) {
    case CompareStatus::LeftOnly:
      return EntryAction::OpenLeft;
    case CompareStatus::RightOnly:
      return EntryAction::OpenRight;
    // Identical files open in a comparison too, although menuItems offers them only the two open
    // items.
    case CompareStatus::Same:
    case CompareStatus::Different:
      return EntryAction::CompareFiles;
  }
  return EntryAction::None;
}

QList<MenuItem> menuItems(bool isDir, CompareStatus status) {
  QList<MenuItem> items;
  if (isDir) {
    if (status == CompareStatus::Different)
      items.append({QStringLiteral("compareFolders"), EntryAction::CompareFolders});
    return items;
  }
  if (status == CompareStatus::Different)
    items.append({QStringLiteral("compareFiles"), EntryAction::CompareFiles});
  if (status != CompareStatus::RightOnly)
    items.append({QStringLiteral("openLeft"), EntryAction::OpenLeft});
  if (status != CompareStatus::LeftOnly)
    items.append({QStringLiteral("openRight"), EntryAction::OpenRight});
  return items;
}

}  // namespace oc::compare
