// The pure parts of the file comparison's rows: stepping through changes,
// which rows are listed, the header's counts and which changed stretches
// of a line can be painted.
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "compare/compare_core.h"

namespace oc::compare {

// The change a step of d (1 next, -1 previous) lands on among n changes,
// from `current` (-1: none yet). The first step forward goes to the first
// change and the first backward to the last; later steps wrap. None when
// there are no changes.
std::optional<int> stepIndex(int current, int d, int n);

// The rows listed, ascending: every row, or with hideSame each non-equal
// row with up to two rows of context either side.
std::vector<int> visibleRows(std::span<const DiffLine> rows, bool hideSame);

// A listing entry that is no row: the gap between two runs of rows.
inline constexpr int kGapEntry = -1;

// The visible rows with, when hideSame is on, a gap entry wherever two
// listed rows are not neighbours (never first, never last).
std::vector<int> listedEntries(std::span<const DiffLine> rows, bool hideSame);

// "+2  −1  · 3 changes": insertions, deletions and the number of changes.
QString countsText(const Comparison &comparison);

// The changed stretches of a line that can be painted, as (start, length)
// in UTF-16 units, in the given order: a range is left out when its end
// comes before its start or past the text, or when either end falls inside
// a user-perceived character.
std::vector<std::pair<int, int>> paintableRanges(const QString &text,
                                                 std::span<const oc::TextRange> ranges);

}  // namespace oc::compare
