#include "compare/diff_listing.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "model/number_text.h"
#include "model/string_table.h"

namespace oc::compare {

using oc::model::decimalText;

std::optional<int> stepIndex(int current, int d, int n) {
  if (n <= 0) return std::nullopt;
  if (current < 0) return d <= 0 ? n - 1 : 0;
  return ((current + d) % n + n) % n;
}

std::vector<int> visibleRows(std::span<const DiffLine> rows, bool hideSame) {
  const int n = int(rows.size());
  std::vector<int> out;
  if (!hideSame) {
    out.resize(size_t(n));
    for (int i = 0; i < n; ++i) out[size_t(i)] = i;
    return out;
  }
  int next = 0;  // the first index not taken yet
  for (int i = 0; i < n; ++i) {
    if (rows[size_t(i)].kind == oc::DiffKind::Equal) continue;
    for (int j = std::max({0, i - 2, next}); j <= std::min(n - 1, i + 2); ++j) out.push_back(j);
    next = std::max(next, std::min(n - 1, i + 2) + 1);
  }
  return out;
}

std::vector<int> listedEntries(std::span<const DiffLine> rows, bool hideSame) {
  const std::vector<int> visible = visibleRows(rows, hideSame);
  if (!hideSame) return visible;
  std::vector<int> out;
  out.reserve(visible.size() + visible.size() / 5);
  for (size_t k = 0; k < visible.size(); ++k) {
    if (k > 0 && visible[k - 1] != visible[k] - 1) out.push_back(kGapEntry);
    out.push_back(visible[k]);
  }
  return out;
}

QString countsText(const Comparison &c) {
  return u'+' + decimalText(c.insertions) + QStringLiteral("  \u2212") + decimalText(c.deletions) +
         QStringLiteral("  \u00B7 ") + decimalText(qint64(c.changeStarts.size())) + u' ' +
         oc::model::L::t(u"changes");
}

std::vector<std::pair<int, int>> paintableRanges(const QString &text,
                                                 std::span<const oc::TextRange> ranges) {
  std::vector<std::pair<int, int>> out;
  if (ranges.empty()) return out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  const auto atBoundary = [&](qsizetype position) {
    finder.setPosition(position);
    return finder.isAtBoundary();
  };
  for (const oc::TextRange &r : ranges) {
    // Compared as they are: a reversed range must not pass as a huge one.
    if (r.end < r.start || qsizetype(r.end) > text.size() || r.end == r.start) continue;
    if (!atBoundary(r.start) || !atBoundary(r.end)) continue;
    out.emplace_back(int(r.start), int(r.end - r.start));
  }
  return out;
}

}  // namespace oc::compare
