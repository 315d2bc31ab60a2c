// Checks shared by the targets whose answers are UTF-16 ranges over a text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"

// Which UTF-16 offsets of a UTF-8 text fall between characters (the end included).
inline std::vector<bool> u16_boundaries(std::string_view text) {
  std::vector<bool> at;
  at.reserve(text.size() + 1);
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;
    at.push_back(true);
    if (c >= 0xF0) at.push_back(false);  // between the two halves of a surrogate pair
  }
  at.push_back(true);
  return at;
}

// Ranges in text order, each on character boundaries inside the text, none
// overlapping the one before; `nonempty` where no range may be empty.
template <class Range>
void check_ranges(const std::vector<bool> &bounds, const std::vector<Range> &ranges,
                  bool nonempty) {
  uint32_t len = static_cast<uint32_t>(bounds.size() - 1);
  const Range *prev = nullptr;
  for (const Range &r : ranges) {
    FUZZ_CHECK(r.start <= r.end && r.end <= len);
    FUZZ_CHECK(bounds[r.start] && bounds[r.end]);
    if (nonempty) FUZZ_CHECK(r.start < r.end);
    if (prev) {
      FUZZ_CHECK(prev->end <= r.start);
      FUZZ_CHECK(prev->start < r.start);
    }
    prev = &r;
  }
}
