// Where a pattern's match can start, read from its source: the byte there,
// the byte before it, and word boundaries. The grammars' longest patterns
// open with lookarounds and optional groups, so the regex engine finds no
// first characters of its own and runs the whole pattern at every position
// of the line; positions this rules out are never tried.
#pragma once

#include <cstdint>
#include <string_view>

namespace oc::hl {

struct ByteSet {
  uint64_t w[4] = {};
  bool has(unsigned char c) const { return w[c >> 6] >> (c & 63) & 1; }
  void add(unsigned char c) { w[c >> 6] |= uint64_t{1} << (c & 63); }
  void add_range(unsigned char from, unsigned char to) {
    for (unsigned c = from; c <= to; ++c) add(static_cast<unsigned char>(c));
  }
  ByteSet &operator|=(const ByteSet &o) {
    for (int k = 0; k < 4; ++k) w[k] |= o.w[k];
    return *this;
  }
  ByteSet &operator&=(const ByteSet &o) {
    for (int k = 0; k < 4; ++k) w[k] &= o.w[k];
    return *this;
  }
  ByteSet operator~() const {
    ByteSet r;
    for (int k = 0; k < 4; ++k) r.w[k] = ~w[k];
    return r;
  }
  friend ByteSet operator&(ByteSet a, const ByteSet &b) { return a &= b; }
  bool empty() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
  bool operator==(const ByteSet &) const = default;
};

// What holds at a position: the byte there (or the text's end), the byte
// before it (or the text's start), and which pairs of their kinds (word
// byte, other ASCII byte, byte of a non-ASCII character, no byte) meet there.
struct PositionSet {
  ByteSet at;
  bool at_end = false;
  ByteSet before;
  bool before_start = false;
  uint16_t kinds = 0;  // bit 4 * kind before + kind at

  static PositionSet all();
  bool operator==(const PositionSet &) const = default;
};

struct StartSet {
  // False: nothing is known, a match may start anywhere (it may be empty
  // anywhere, or the reading gave up).
  bool known = false;
  PositionSet where;
  // A pattern that opens with a repeat of one class, as \s*x does, matches
  // from inside a run of that class only if it matches from the run's
  // previous byte too, so a search need not try there: bytes of that class.
  ByteSet run;

  // Whether a match may start at `p` of `text` (`len` bytes).
  bool may_start(const char *text, int p, int len) const;
  // The first position at or after `from` where a search begun at
  // `origin` must try the pattern, or `len` + 1 when there is none.
  int next(const char *text, int from, int len, int origin) const {
    for (; from <= len; ++from) {
      if (from < len && !where.at.has(static_cast<unsigned char>(text[from]))) continue;
      if (from > origin && run.has(static_cast<unsigned char>(text[from - 1]))) continue;
      if (may_start(text, from, len)) return from;
    }
    return len + 1;
  }
};

// Reads conservatively: whatever it does not follow in full (case folding,
// extended mode, \G, \K, conditionals, unknown escapes) leaves the set
// unknown; back-references and calls count as any text.
StartSet analyse_start(std::string_view source);

}  // namespace oc::hl
