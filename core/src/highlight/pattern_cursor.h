// Where a reading of a grammar pattern's source stands: the required-text
// prefilter and the start sets read patterns with the same steps for
// numbers and counted repeats.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string_view>

namespace oc::hl {

struct PatternCursor {
  std::string_view src;
  size_t i = 0;
  bool bail = false;
  // Case folding holds here: letters and non-ASCII characters may then
  // match other text than their own (the Kelvin sign is a k), so only
  // other ASCII characters stay literal.
  bool fold = false;

  bool at_end() const { return i >= src.size(); }
  char peek(size_t k = 0) const { return i + k < src.size() ? src[i + k] : '\0'; }

  bool read_number(int &n) {
    size_t start = i;
    n = 0;
    while (std::isdigit(static_cast<unsigned char>(peek())) && n < 100000)
      n = n * 10 + (src[i++] - '0');
    return i > start;
  }

  // Reads a {n}, {n,}, {,m} or {n,m} quantifier at i, its minimum in `min`;
  // false (i unchanged) when the brace is a literal.
  bool brace_quantifier(int &min) {
    size_t save = i;
    ++i;  // '{'
    int n = 0, m = 0;
    bool has_n = read_number(n);
    bool comma = false, has_m = false;
    if (peek() == ',') {
      comma = true;
      ++i;
      has_m = read_number(m);
    }
    if (peek() != '}' || (!has_n && !comma) || (!has_n && comma && i == save + 2)) {
      i = save;
      return false;
    }
    ++i;
    // {n,m} with n > m is the possessive {m,n}.
    min = !has_n ? 0 : has_m ? std::min(n, m) : n;
    return true;
  }
};

}  // namespace oc::hl
