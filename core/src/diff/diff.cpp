#include "diff/diff.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "encoding/encoding.h"
#include "frame/lib.h"

namespace oc {
namespace diff_detail {
namespace {

using Ids = std::vector<uint32_t>;
using Flags = std::vector<uint8_t>;

// Buffers that one run of the diff needs, kept across the many small runs
// of the character diffs instead of being allocated for each.
struct Scratch {
  std::vector<ptrdiff_t> vf, vb;
  std::vector<size_t> ka, kb;
  Ids sa, sb;
  Flags sd, si;
  Flags in_a, in_b;
  std::vector<uint8_t> count_a, count_b;
  std::vector<size_t> pos_b;
  std::vector<std::pair<size_t, size_t>> cand, chain;
  std::vector<size_t> tails, prev;
  std::vector<uint8_t> gaps;
  Flags del, ins;
  // Steps the minimal diff may still take in this run, and whether it ran
  // out of them (see char_changes for why a run may be limited).
  uint64_t budget = UINT64_MAX;
  bool over_budget = false;
};

// Minimal edit script between two token ranges by Myers' O(ND) algorithm in
// its linear-space form: find the middle of an optimal path from both ends,
// split there and recurse. Marks the tokens that are not part of the common
// subsequence in `del` (left) and `ins` (right). Each step along a diagonal
// (a furthest path tried or extended by one token) is charged to the run's
// budget; once it is spent the search stops, sets `over_budget` and leaves
// the marks incomplete.
class Myers {
 public:
  Myers(const Ids &a, const Ids &b, Flags &del, Flags &ins, Scratch &s)
      : a_(a), b_(b), del_(del), ins_(ins), vf_(s.vf), vb_(s.vb), s_(s) {}

  void run(size_t a0, size_t a1, size_t b0, size_t b1) {
    while (a0 < a1 && b0 < b1 && a_[a0] == b_[b0]) ++a0, ++b0;
    while (a0 < a1 && b0 < b1 && a_[a1 - 1] == b_[b1 - 1]) --a1, --b1;
    if (a0 == a1) {
      for (size_t j = b0; j < b1; ++j) ins_[j] = 1;
      return;
    }
    if (b0 == b1) {
      for (size_t i = a0; i < a1; ++i) del_[i] = 1;
      return;
    }
    size_t x = 0, y = 0;
    switch (split(a0, a1, b0, b1, x, y)) {
      case Split::OverBudget:
        return;
      case Split::Disjoint:
        for (size_t i = a0; i < a1; ++i) del_[i] = 1;
        for (size_t j = b0; j < b1; ++j) ins_[j] = 1;
        return;
      case Split::Found:
        run(a0, a0 + x, b0, b0 + y);
        if (s_.over_budget) return;
        run(a0 + x, a1, b0 + y, b1);
        return;
    }
  }

 private:
  enum class Split { Found, Disjoint, OverBudget };

  // Finds a point (x, y), relative to (a0, b0), that lies on an optimal path
  // and splits the edit distance roughly in half; Disjoint when the ranges
  // have nothing in common at all.
  Split split(size_t a0, size_t a1, size_t b0, size_t b1, size_t &sx, size_t &sy) {
    const ptrdiff_t n = static_cast<ptrdiff_t>(a1 - a0);
    const ptrdiff_t m = static_cast<ptrdiff_t>(b1 - b0);
    const ptrdiff_t max_d = (n + m + 1) / 2;
    const ptrdiff_t off = max_d + 1;
    const size_t len = static_cast<size_t>(2 * max_d + 3);
    if (vf_.size() < len) {
      vf_.resize(len);
      vb_.resize(len);
    }
    std::fill(vf_.begin(), vf_.begin() + static_cast<ptrdiff_t>(len), -1);
    std::fill(vb_.begin(), vb_.begin() + static_cast<ptrdiff_t>(len), -1);
    vf_[static_cast<size_t>(off + 1)] = 0;
    vb_[static_cast<size_t>(off + 1)] = 0;
    const ptrdiff_t delta = n - m;
    // With an odd delta the forward pass detects the overlap, else the backward.
    const bool odd = (delta & 1) != 0;
    const uint32_t *A = a_.data() + a0;
    const uint32_t *B = b_.data() + b0;
    // Diagonals that left the grid on one side need not be extended again.
    ptrdiff_t f_lo = 0, f_hi = 0, b_lo = 0, b_hi = 0;
    auto at = [&](std::vector<ptrdiff_t> &v, ptrdiff_t k) -> ptrdiff_t & {
      return v[static_cast<size_t>(off + k)];
    };
    // Steps taken in this search, paid from the budget when it ends.
    uint64_t steps = 0;
    const uint64_t budget = s_.budget;
    auto found = [&](ptrdiff_t x, ptrdiff_t y) {
      sx = static_cast<size_t>(x);
      sy = static_cast<size_t>(y);
      s_.budget -= steps;
      return Split::Found;
    };
    auto over = [&] {
      s_.budget = 0;
      s_.over_budget = true;
      return Split::OverBudget;
    };
    for (ptrdiff_t d = 0; d < max_d; ++d) {
      for (ptrdiff_t k = -d + f_lo; k <= d - f_hi; k += 2) {
        ptrdiff_t x = (k == -d || (k != d && at(vf_, k - 1) < at(vf_, k + 1))) ? at(vf_, k + 1)
                                                                               : at(vf_, k - 1) + 1;
        ptrdiff_t y = x - k;
        const ptrdiff_t x0 = x;
        while (x < n && y < m && A[x] == B[y]) ++x, ++y;
        steps += static_cast<uint64_t>(x - x0) + 1;
        if (steps >= budget) return over();
        at(vf_, k) = x;
        if (x > n) {
          f_hi += 2;
        } else if (y > m) {
          f_lo += 2;
        } else if (odd) {
          ptrdiff_t kb = delta - k;
          if (kb >= -max_d - 1 && kb <= max_d + 1 && at(vb_, kb) != -1 && x >= n - at(vb_, kb))
            return found(x, y);
        }
      }
      for (ptrdiff_t k = -d + b_lo; k <= d - b_hi; k += 2) {
        ptrdiff_t x = (k == -d || (k != d && at(vb_, k - 1) < at(vb_, k + 1))) ? at(vb_, k + 1)
                                                                               : at(vb_, k - 1) + 1;
        ptrdiff_t y = x - k;
        const ptrdiff_t x0 = x;
        while (x < n && y < m && A[n - x - 1] == B[m - y - 1]) ++x, ++y;
        steps += static_cast<uint64_t>(x - x0) + 1;
        if (steps >= budget) return over();
        at(vb_, k) = x;
        if (x > n) {
          b_hi += 2;
        } else if (y > m) {
          b_lo += 2;
        } else if (!odd) {
          ptrdiff_t kf = delta - k;
          if (kf >= -max_d - 1 && kf <= max_d + 1 && at(vf_, kf) != -1) {
            ptrdiff_t fx = at(vf_, kf);
            if (fx >= n - x) return found(fx, fx - kf);
          }
        }
      }
    }
    s_.budget -= steps;
    return Split::Disjoint;
  }

  const Ids &a_;
  const Ids &b_;
  Flags &del_;
  Flags &ins_;
  std::vector<ptrdiff_t> &vf_, &vb_;
  Scratch &s_;
};

// Runs the minimal diff over one stretch. A token that never occurs on the
// other side cannot be common, so such tokens are marked changed up front
// and the rest is diffed without them: the script stays minimal and
// unrelated texts cost next to nothing.
class Gaps {
 public:
  Gaps(const Ids &a, const Ids &b, uint32_t alphabet, Flags &del, Flags &ins, Scratch &s)
      : a_(a), b_(b), del_(del), ins_(ins), s_(s) {
    s.in_a.assign(alphabet, 0);
    s.in_b.assign(alphabet, 0);
    for (uint32_t t : a) s.in_a[t] = 1;
    for (uint32_t t : b) s.in_b[t] = 1;
  }

  void run(size_t a0, size_t a1, size_t b0, size_t b1) {
    auto &ka = s_.ka, &kb = s_.kb;
    ka.clear();
    kb.clear();
    for (size_t i = a0; i < a1; ++i) {
      if (s_.in_b[a_[i]])
        ka.push_back(i);
      else
        del_[i] = 1;
    }
    for (size_t j = b0; j < b1; ++j) {
      if (s_.in_a[b_[j]])
        kb.push_back(j);
      else
        ins_[j] = 1;
    }
    if (ka.size() == a1 - a0 && kb.size() == b1 - b0) {
      Myers(a_, b_, del_, ins_, s_).run(a0, a1, b0, b1);
      return;
    }
    auto &sa = s_.sa, &sb = s_.sb;
    auto &sd = s_.sd, &si = s_.si;
    sa.resize(ka.size());
    sb.resize(kb.size());
    for (size_t k = 0; k < ka.size(); ++k) sa[k] = a_[ka[k]];
    for (size_t k = 0; k < kb.size(); ++k) sb[k] = b_[kb[k]];
    sd.assign(sa.size(), 0);
    si.assign(sb.size(), 0);
    Myers(sa, sb, sd, si, s_).run(0, sa.size(), 0, sb.size());
    for (size_t k = 0; k < ka.size(); ++k) del_[ka[k]] = sd[k];
    for (size_t k = 0; k < kb.size(); ++k) ins_[kb[k]] = si[k];
  }

 private:
  const Ids &a_;
  const Ids &b_;
  Flags &del_;
  Flags &ins_;
  Scratch &s_;
};

// For each gap between the common tokens of a side (gap g lies after the
// g-th common token), whether that side changes something there.
const std::vector<uint8_t> &gaps_with_changes(const Flags &ch, std::vector<uint8_t> &gaps) {
  gaps.assign(1, 0);
  for (uint8_t c : ch) {
    if (c)
      gaps.back() = 1;
    else
      gaps.push_back(0);
  }
  return gaps;
}

// Slides every run of changed tokens of one side up and down over equal
// neighbours, so that runs which can touch merge into one, and leaves it
// where it faces a change of the other side (making one replacement) or else
// as low as it goes. The common subsequence keeps its content throughout.
void compact(const Ids &f, Flags &ch, const std::vector<uint8_t> &other_gaps) {
  const size_t n = f.size();
  size_t i = 0;
  size_t u = 0;  // common tokens before the current run
  for (;;) {
    while (i < n && !ch[i]) ++i, ++u;
    if (i == n) break;
    size_t start = i;
    while (i < n && ch[i]) ++i;
    bool facing = false;
    size_t facing_end = 0;
    size_t run_len;
    do {
      run_len = i - start;
      while (start > 0 && f[start - 1] == f[i - 1]) {
        ch[--start] = 1;
        ch[--i] = 0;
        --u;
        while (start > 0 && ch[start - 1]) --start;
      }
      facing = other_gaps[u] != 0;
      facing_end = i;
      while (i < n && f[start] == f[i]) {
        ch[start++] = 0;
        ch[i++] = 1;
        ++u;
        while (i < n && ch[i]) ++i;
        if (other_gaps[u]) {
          facing = true;
          facing_end = i;
        }
      }
    } while (run_len != i - start);
    if (facing) {
      while (i > facing_end) {
        ch[--start] = 1;
        ch[--i] = 0;
        --u;
      }
    }
  }
}

// Positions of the tokens unique on both whole sides, as (left, right) pairs
// in left order, reduced to the longest chain increasing on both sides; only
// those left of `a_hi` from `lo` on are listed. Uniqueness is counted over
// the whole sides, not over [lo, a_hi) alone: a token repeated in the common
// ends but single between them is no anchor, and taking it for one can pair
// it across the true anchors (a a b b against a b b a would change four
// lines instead of two). A token unique on both sides that lies between the
// common ends lies there on both, so the chain found here is the one of the
// whole sides less the common ends.
const std::vector<std::pair<size_t, size_t>> &anchors(const Ids &a, const Ids &b, size_t lo,
                                                      size_t a_hi, uint32_t alphabet, Scratch &s) {
  auto &count_a = s.count_a, &count_b = s.count_b;
  auto &pos_b = s.pos_b;
  count_a.assign(alphabet, 0);
  count_b.assign(alphabet, 0);
  pos_b.resize(alphabet);
  for (uint32_t t : a)
    if (count_a[t] < 2) ++count_a[t];
  for (size_t j = 0; j < b.size(); ++j) {
    if (count_b[b[j]] < 2) ++count_b[b[j]];
    pos_b[b[j]] = j;
  }
  auto &cand = s.cand;
  cand.clear();
  for (size_t i = lo; i < a_hi; ++i)
    if (count_a[a[i]] == 1 && count_b[a[i]] == 1) cand.emplace_back(i, pos_b[a[i]]);

  // Patience sorting: tails[p] is the candidate ending the best chain of
  // length p + 1 seen so far; prev links rebuild the chain.
  auto &tails = s.tails, &prev = s.prev;
  tails.clear();
  prev.assign(cand.size(), SIZE_MAX);
  for (size_t k = 0; k < cand.size(); ++k) {
    auto it = std::lower_bound(tails.begin(), tails.end(), cand[k].second,
                               [&](size_t t, size_t v) { return cand[t].second < v; });
    if (it != tails.begin()) prev[k] = *(it - 1);
    if (it == tails.end())
      tails.push_back(k);
    else
      *it = k;
  }
  auto &chain = s.chain;
  chain.clear();
  for (size_t k = tails.empty() ? SIZE_MAX : tails.back(); k != SIZE_MAX; k = prev[k])
    chain.push_back(cand[k]);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

std::vector<Op> run_diff(const Ids &a, const Ids &b, uint32_t alphabet, bool patience, Scratch &s) {
  const size_t n = a.size(), m = b.size();
  Flags &del = s.del, &ins = s.ins;
  del.assign(n, 0);
  ins.assign(m, 0);
  // Common ends are equal whatever comes between; the anchors are looked for
  // only in what differs.
  size_t lo = 0, a_hi = n, b_hi = m;
  while (lo < n && lo < m && a[lo] == b[lo]) ++lo;
  while (a_hi > lo && b_hi > lo && a[a_hi - 1] == b[b_hi - 1]) --a_hi, --b_hi;
  if (lo < a_hi || lo < b_hi) {
    Gaps gaps(a, b, alphabet, del, ins, s);
    if (patience) {
      size_t pa = lo, pb = lo;
      for (auto [i, j] : anchors(a, b, lo, a_hi, alphabet, s)) {
        if (s.over_budget) break;
        gaps.run(pa, i, pb, j);
        pa = i + 1;
        pb = j + 1;
      }
      if (!s.over_budget) gaps.run(pa, a_hi, pb, b_hi);
    } else {
      gaps.run(lo, a_hi, lo, b_hi);
    }
  }
  if (s.over_budget) {
    // No alignment within the budget: all between the common ends changed,
    // which is sound (those ends are equal) if not minimal.
    std::fill(del.begin() + static_cast<ptrdiff_t>(lo), del.begin() + static_cast<ptrdiff_t>(a_hi),
              1);
    std::fill(ins.begin() + static_cast<ptrdiff_t>(lo), ins.begin() + static_cast<ptrdiff_t>(b_hi),
              1);
  } else {
    compact(a, del, gaps_with_changes(ins, s.gaps));
    compact(b, ins, gaps_with_changes(del, s.gaps));
  }

  std::vector<Op> ops;
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && !del[i] && !ins[j]) {
      Op op{OpKind::Equal, i, 0, j, 0};
      while (i < n && j < m && !del[i] && !ins[j]) ++i, ++j;
      op.left_len = op.right_len = i - op.left_start;
      ops.push_back(op);
      continue;
    }
    Op op{OpKind::Replace, i, 0, j, 0};
    while (i < n && del[i]) ++i;
    while (j < m && ins[j]) ++j;
    op.left_len = i - op.left_start;
    op.right_len = j - op.right_start;
    if (op.left_len == 0 && op.right_len == 0)
      throw Panic("diff: common subsequences of different length");
    if (op.right_len == 0)
      op.kind = OpKind::Delete;
    else if (op.left_len == 0)
      op.kind = OpKind::Insert;
    ops.push_back(op);
  }
  return ops;
}

}  // namespace

std::vector<Op> diff_tokens(const Ids &a, const Ids &b, uint32_t alphabet, bool patience) {
  Scratch s;
  return run_diff(a, b, alphabet, patience, s);
}

void push(std::vector<TextRange> &ranges, uint32_t start, uint32_t length) {
  if (!ranges.empty() && ranges.back().end == start)
    ranges.back().end = start + length;
  else
    ranges.push_back(TextRange{start, start + length});
}

}  // namespace diff_detail

namespace {

using diff_detail::Op;
using diff_detail::OpKind;

// Lines keep their LF; a final line without one is a line too.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string_view without_lf(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// The characters of a line, with each character's UTF-16 start
// (one more entry than characters, the last being the line's UTF-16 length).
// A byte that starts no valid UTF-8 sequence stands for itself, one unit wide.
struct Chars {
  std::vector<uint32_t> ids;
  std::vector<uint32_t> u16;
};

size_t utf8_length(std::string_view s, size_t k) {
  auto c = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  auto cont = [&](size_t i, unsigned lo, unsigned hi) {
    return i < s.size() && c(i) >= lo && c(i) <= hi;
  };
  unsigned b = c(k);
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return cont(k + 1, 0x80, 0xBF) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    unsigned lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return cont(k + 1, lo, hi) && cont(k + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    unsigned lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return cont(k + 1, lo, hi) && cont(k + 2, 0x80, 0xBF) && cont(k + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Bytes of the character at k: a stray byte is a character of one byte.
// Two characters are the same exactly when their bytes are: a stray byte is
// never below 0x80, a one-byte character always is.
size_t char_bytes(std::string_view s, size_t k) {
  size_t len = utf8_length(s, k);
  return len == 0 ? 1 : len;
}

uint32_t u16_width(size_t bytes) { return bytes == 4 ? 2 : 1; }

// Each character's bytes packed into one number (a stray byte is offset past
// every packed character), with its UTF-16 start as in Chars.
Chars chars_of(std::string_view s) {
  Chars out;
  out.ids.reserve(s.size());
  out.u16.reserve(s.size() + 1);
  out.u16.push_back(0);
  for (size_t k = 0; k < s.size();) {
    size_t len = utf8_length(s, k);
    uint32_t key = 0;
    uint32_t width = u16_width(len);
    if (len == 0) {
      key = 0xF5000000u + static_cast<unsigned char>(s[k]);
      len = 1;
    } else {
      for (size_t i = 0; i < len; ++i) key = (key << 8) | static_cast<unsigned char>(s[k + i]);
    }
    out.ids.push_back(key);
    out.u16.push_back(out.u16.back() + width);
    k += len;
  }
  return out;
}

// Bytes a side of a changed row may hold for its character diff. Its tables
// take up to about 35 bytes a character (ids, UTF-16 starts, the kept
// positions and the two diagonal arrays of the minimal diff), so two
// single-line files of 48 MB took 3.4 GB. A longer row gets
// what the work budget leaves: its common ends equal, all between changed.
constexpr size_t kCharDiffLimit = size_t{1} << 20;

// The common character prefix and suffix of the row's two texts, and one
// changed range a side between them, in one forward pass over each text and
// a bit a byte to walk back by characters.
void common_ends_changes(DiffRow &row) {
  const std::string_view l = row.left, r = row.right;
  size_t p = 0;
  uint32_t pre_units = 0;
  while (p < l.size() && p < r.size()) {
    const size_t n = char_bytes(l, p);
    if (char_bytes(r, p) != n || l.substr(p, n) != r.substr(p, n)) break;
    pre_units += u16_width(n);
    p += n;
  }
  // Where the characters after the prefix start, and their UTF-16 length.
  auto starts_of = [p](std::string_view s, uint32_t &units) {
    std::vector<bool> starts(s.size() - p);
    units = 0;
    for (size_t k = p; k < s.size();) {
      starts[k - p] = true;
      const size_t n = char_bytes(s, k);
      units += u16_width(n);
      k += n;
    }
    return starts;
  };
  uint32_t l_units = 0, r_units = 0;
  const auto ls = starts_of(l, l_units), rs = starts_of(r, r_units);
  size_t i = l.size(), j = r.size();
  uint32_t suf_units = 0;
  while (i > p && j > p) {
    size_t pi = i - 1, pj = j - 1;
    while (!ls[pi - p]) --pi;
    while (!rs[pj - p]) --pj;
    if (i - pi != j - pj || l.substr(pi, i - pi) != r.substr(pj, j - pj)) break;
    suf_units += u16_width(i - pi);
    i = pi;
    j = pj;
  }
  if (i > p) diff_detail::push(row.left_changes, pre_units, l_units - suf_units);
  if (j > p) diff_detail::push(row.right_changes, pre_units, r_units - suf_units);
}

// Steps of the minimal diff one changed row may take. Its cost grows with
// the line length times the number of differing characters, and no time
// limit stops it, so two long unrelated lines (minified files, a megabyte a
// line) would hold the compare view for minutes. Past this budget the row
// falls back to its common ends equal and everything between them changed.
// Two lines of up to 4,000 characters need at most about 27 million steps
// however much they differ, and long lines with scattered edits far fewer,
// so those keep their exact ranges; a step costs a few nanoseconds, so the
// costliest row stays at a few tenths of a second.
constexpr uint64_t kRowBudget = 30'000'000;

void char_changes(DiffRow &row, diff_detail::Scratch &scratch) {
  if (row.left.size() > kCharDiffLimit || row.right.size() > kCharDiffLimit) {
    common_ends_changes(row);
    return;
  }
  Chars l = chars_of(row.left);
  Chars r = chars_of(row.right);
  // Dense ids in order of first appearance: ASCII through a table, the
  // rest through a map.
  uint32_t ascii[128];
  std::fill(std::begin(ascii), std::end(ascii), UINT32_MAX);
  std::unordered_map<uint32_t, uint32_t> other;
  uint32_t next = 0;
  for (auto *ids : {&l.ids, &r.ids}) {
    for (uint32_t &id : *ids) {
      if (id < 128) {
        if (ascii[id] == UINT32_MAX) ascii[id] = next++;
        id = ascii[id];
      } else {
        id = other.try_emplace(id, next).first->second;
        if (id == next) ++next;
      }
    }
  }
  scratch.budget = kRowBudget;
  scratch.over_budget = false;
  auto ops = diff_detail::run_diff(l.ids, r.ids, next, true, scratch);
  for (const Op &op : ops) {
    if (op.kind == OpKind::Equal) continue;
    if (op.left_len)
      diff_detail::push(row.left_changes, l.u16[op.left_start],
                        l.u16[op.left_start + op.left_len] - l.u16[op.left_start]);
    if (op.right_len)
      diff_detail::push(row.right_changes, r.u16[op.right_start],
                        r.u16[op.right_start + op.right_len] - r.u16[op.right_start]);
  }
}

// Gives equal lines equal numbers, counted from 0 in order of first sight:
// the diff then compares numbers, never texts. One flat table of slots for
// both sides (a line's hash beside its number, probed linearly), so a text
// of many lines costs no allocation per distinct line.
class LineNumbers {
 public:
  explicit LineNumbers(size_t lines) {
    size_t capacity = 16;
    while (capacity < lines * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    texts_.reserve(lines);
  }

  std::vector<uint32_t> of(const std::vector<std::string_view> &lines) {
    std::vector<uint32_t> ids;
    ids.reserve(lines.size());
    for (std::string_view line : lines) ids.push_back(number(line));
    return ids;
  }

  uint32_t count() const { return static_cast<uint32_t>(texts_.size()); }

 private:
  struct Slot {
    uint32_t number_plus_one = 0;  // 0: empty
    uint32_t hash = 0;
  };

  uint32_t number(std::string_view line) {
    const size_t h = std::hash<std::string_view>{}(line);
    const auto tag = static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot &slot = slots_[i];
      if (slot.number_plus_one == 0) {
        texts_.push_back(line);
        slot = Slot{static_cast<uint32_t>(texts_.size()), tag};
        return slot.number_plus_one - 1;
      }
      if (slot.hash == tag && texts_[slot.number_plus_one - 1] == line) return slot.number_plus_one - 1;
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::string_view> texts_;
  size_t mask_ = 0;
};

}  // namespace

DiffResult diff_texts(const std::string &left, const std::string &right) {
  // Most texts hold no CR at all and are used as they are.
  std::string lbuf, rbuf;
  std::string_view lt = left, rt = right;
  if (lt.find('\r') != std::string_view::npos) lt = lbuf = normalize_eol(left);
  if (rt.find('\r') != std::string_view::npos) rt = rbuf = normalize_eol(right);
  const auto ll = split_lines(lt), rl = split_lines(rt);

  LineNumbers numbers(ll.size() + rl.size());
  const auto a = numbers.of(ll);
  const auto b = numbers.of(rl);
  const auto ops = diff_detail::diff_tokens(a, b, numbers.count());

  DiffResult res;
  diff_detail::Scratch scratch;
  size_t total = 0;
  for (const Op &op : ops) total += std::max(op.left_len, op.right_len);
  res.rows.reserve(total);
  auto line_no = [](size_t k) { return static_cast<uint32_t>(k + 1); };
  for (const Op &op : ops) {
    if (op.kind == OpKind::Equal) {
      for (size_t i = 0; i < op.left_len; ++i) {
        DiffRow row;
        row.kind = DiffKind::Equal;
        row.left_line = line_no(op.left_start + i);
        row.right_line = line_no(op.right_start + i);
        row.left = std::string(without_lf(ll[op.left_start + i]));
        row.right = row.left;
        res.rows.push_back(std::move(row));
      }
      continue;
    }
    res.change_starts.push_back(static_cast<uint32_t>(res.rows.size()));
    res.insertions += static_cast<uint32_t>(op.right_len);
    res.deletions += static_cast<uint32_t>(op.left_len);
    for (size_t i = 0; i < std::max(op.left_len, op.right_len); ++i) {
      DiffRow row;
      if (i < op.left_len) {
        row.left_line = line_no(op.left_start + i);
        row.left = std::string(without_lf(ll[op.left_start + i]));
      }
      if (i < op.right_len) {
        row.right_line = line_no(op.right_start + i);
        row.right = std::string(without_lf(rl[op.right_start + i]));
      }
      if (i < op.left_len && i < op.right_len) {
        row.kind = DiffKind::Changed;
        char_changes(row, scratch);
      } else {
        row.kind = i < op.left_len ? DiffKind::Deleted : DiffKind::Inserted;
      }
      res.rows.push_back(std::move(row));
    }
  }
  return res;
}

}  // namespace oc
