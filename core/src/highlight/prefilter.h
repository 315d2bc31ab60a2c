// A cheap test that rules a pattern out before it is searched: literal
// strings one of which every match needs to find in the searched text.
// Grammar patterns are tried on every line, and most of them cannot match
// most lines; looking for a keyword is far cheaper than running the pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace oc::hl {

struct Prefilter {
  // Empty: nothing is known and the pattern must be searched.
  std::vector<std::string> needles;
  // False when no needle occurs in `text`, so the pattern cannot match there.
  bool may_match(std::string_view text) const;
  // False when no needle's first byte is among `bytes` (a 256-bit set).
  bool may_start(const uint64_t bytes[4]) const {
    return needles.empty() || (first_[0] & bytes[0]) | (first_[1] & bytes[1]) |
                                  (first_[2] & bytes[2]) | (first_[3] & bytes[3]);
  }

 private:
  friend Prefilter analyse_pattern(std::string_view source);
  uint64_t first_[4] = {};  // the needles' first bytes
  // For each first byte, the index of its first needle (needles are sorted
  // and at most 256).
  uint8_t start_of_[256] = {};
};

// Reads the pattern conservatively: whatever it cannot follow (case
// folding, extended mode, conditionals, unknown escapes) leaves no needles.
Prefilter analyse_pattern(std::string_view source);

}  // namespace oc::hl
