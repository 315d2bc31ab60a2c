// The body order of a CSV table sorted by one column. The "comes before"
// test mixes numeric and text order (and NaN ties with everything), so it is
// no strict weak ordering: std::sort and std::stable_sort are undefined over
// it and libstdc++'s insertion step can walk past the range. The merge sort
// here only ever compares elements it holds, so any test yields a
// permutation.
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core_client.h"

namespace oc::model {

// A field is a number when it is not empty, does not start with white space
// or NUL, and the C locale's strtod reads all of it (signs, exponents, hex
// floats, inf and nan included; std::from_chars reads fewer forms).
bool csvNumber(std::string_view field, double &value);

// Stable merge sort of items by before(a, b); equal items keep their order.
// Bounds-checked whatever before answers.
template <typename T, typename Before>
void stableMergeSort(std::vector<T> &items, Before before) {
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  std::vector<T> *from = &items, *to = &buffer;
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      // The right element goes first only when it strictly comes before.
      while (i < mid && j < hi) (*to)[k++] = before((*from)[j], (*from)[i]) ? (*from)[j++] : (*from)[i++];
      while (i < mid) (*to)[k++] = (*from)[i++];
      while (j < hi) (*to)[k++] = (*from)[j++];
    }
    std::swap(from, to);
  }
  if (from != &items) items.swap(buffer);
}

// rows (indices into table.rows) ordered by field `column` of each row, a
// missing field read as empty text: numbers by value when both are numbers,
// otherwise numeric-aware, case-insensitive collation. Ties keep the given
// order in both directions.
std::vector<uint32_t> sortCsvRows(const oc::CsvTable &table, std::vector<uint32_t> rows,
                                  std::size_t column, bool ascending);

}  // namespace oc::model
