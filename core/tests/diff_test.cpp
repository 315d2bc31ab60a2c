#include "diff/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "olmaris_code.h"
#include "support.h"
#include "frame/wire.h"

namespace {

using oc_test::call;

using oc::DiffKind;
using oc::DiffResult;
using oc::TextRange;
using oc::diff_detail::Op;
using oc::diff_detail::OpKind;

// A compact picture of the rows: "=a" equal, "-a" deleted, "+a" inserted,
// "~a|b" changed (left|right), with the line numbers checked separately.
std::vector<std::string> shape(const DiffResult &r) {
  std::vector<std::string> out;
  for (const auto &row : r.rows) {
    switch (row.kind) {
      case DiffKind::Equal:
        out.push_back("=" + row.left);
        break;
      case DiffKind::Deleted:
        out.push_back("-" + row.left);
        break;
      case DiffKind::Inserted:
        out.push_back("+" + row.right);
        break;
      case DiffKind::Changed:
        out.push_back("~" + row.left + "|" + row.right);
        break;
    }
  }
  return out;
}

// Every row's numbers must count up on each side without gaps, and a side
// without a line must read 0 with empty text.
void expect_consistent(const DiffResult &r, size_t left_lines, size_t right_lines) {
  uint32_t l = 0, rr = 0, ins = 0, del = 0;
  for (size_t k = 0; k < r.rows.size(); ++k) {
    const auto &row = r.rows[k];
    bool has_l = row.kind != DiffKind::Inserted, has_r = row.kind != DiffKind::Deleted;
    if (has_l) {
      EXPECT_EQ(row.left_line, ++l) << "row " << k;
    }
    if (!has_l) {
      EXPECT_EQ(row.left_line, 0u) << "row " << k;
    }
    if (has_r) {
      EXPECT_EQ(row.right_line, ++rr) << "row " << k;
    }
    if (!has_r) {
      EXPECT_EQ(row.right_line, 0u) << "row " << k;
    }
    if (row.kind == DiffKind::Equal) {
      EXPECT_EQ(row.left, row.right);
    }
    if (row.kind != DiffKind::Changed) {
      EXPECT_TRUE(row.left_changes.empty());
      EXPECT_TRUE(row.right_changes.empty());
    }
    if (row.kind != DiffKind::Equal) {
      ins += has_r;
      del += has_l;
      bool starts = k == 0 || r.rows[k - 1].kind == DiffKind::Equal;
      bool listed =
          std::find(r.change_starts.begin(), r.change_starts.end(), k) != r.change_starts.end();
      if (starts) {
        EXPECT_TRUE(listed) << "row " << k;
      }
    }
  }
  EXPECT_EQ(l, left_lines);
  EXPECT_EQ(rr, right_lines);
  EXPECT_EQ(r.insertions, ins);
  EXPECT_EQ(r.deletions, del);
}

struct RowsCase {
  const char *name;
  std::string left, right;
  std::vector<std::string> rows;
  std::vector<uint32_t> change_starts;
  uint32_t insertions, deletions;
};
class DiffRows : public testing::TestWithParam<RowsCase> {};
TEST_P(DiffRows, Shape) {
  const auto &c = GetParam();
  DiffResult r = oc::diff_texts(c.left, c.right);
  EXPECT_EQ(shape(r), c.rows);
  EXPECT_EQ(r.change_starts, c.change_starts);
  EXPECT_EQ(r.insertions, c.insertions);
  EXPECT_EQ(r.deletions, c.deletions);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffRows,
    testing::Values(
        RowsCase{"equal", "a\nb\nc\n", "a\nb\nc\n", {"=a", "=b", "=c"}, {}, 0, 0},
        RowsCase{"both_empty", "", "", {}, {}, 0, 0},
        RowsCase{"left_empty", "", "x\ny", {"+x", "+y"}, {0}, 2, 0},
        RowsCase{"right_empty", "x\n", "", {"-x"}, {0}, 0, 1},
        RowsCase{"crlf_is_lf", "a\r\nb", "a\nb", {"=a", "=b"}, {}, 0, 0},
        RowsCase{"lone_cr_is_lf", "a\rb\r", "a\nb\n", {"=a", "=b"}, {}, 0, 0},
        RowsCase{"final_lf", "a\nb", "a\nb\n", {"=a", "~b|b"}, {1}, 1, 1},
        RowsCase{"empty_lines_count", "\n\n", "\n", {"=", "-"}, {1}, 0, 1},
        RowsCase{"three_by_one",
                 "k\nx1\nx2\nx3\nz\n",
                 "k\ny\nz\n",
                 {"=k", "~x1|y", "-x2", "-x3", "=z"},
                 {1},
                 1,
                 3},
        RowsCase{"one_by_three",
                 "k\nx\nz\n",
                 "k\ny1\ny2\ny3\nz\n",
                 {"=k", "~x|y1", "+y2", "+y3", "=z"},
                 {1},
                 3,
                 1},
        RowsCase{"insert_on_top", "a\nb\n", "new\na\nb\n", {"+new", "=a", "=b"}, {0}, 1, 0},
        RowsCase{"two_blocks",
                 "a\nb\nc\nd\ne\n",
                 "a\nB\nc\nd\nE\n",
                 {"=a", "~b|B", "=c", "=d", "~e|E"},
                 {1, 4},
                 2,
                 2},
        // The unique line "u" anchors the alignment, although matching the
        // two "x" lines instead would keep more lines equal.
        RowsCase{"patience_anchor",
                 "x\nx\nu\n",
                 "u\nx\nx\n",
                 {"-x", "-x", "=u", "+x", "+x"},
                 {0, 3},
                 2,
                 2},
        // A run of inserted repeated lines is slid to meet the other change
        // block instead of splitting into two blocks.
        RowsCase{
            "blocks_merge", "a\n}\nb\n", "a\n}\n}\nc\n", {"=a", "=}", "~b|}", "+c"}, {2}, 2, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Diff, LineNumbersAfterTopInsertion) {
  DiffResult r = oc::diff_texts("a\nb\nc\n", "new\na\nb\nc\n");
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[0].left_line, 0u);
  EXPECT_EQ(r.rows[0].right_line, 1u);
  for (size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(r.rows[k].left_line, k);
    EXPECT_EQ(r.rows[k].right_line, k + 1);
  }
  expect_consistent(r, 3, 4);
}

// Patience and plain minimal diffs part ways where repeated tokens offer a
// longer common subsequence than the unique ones.
TEST(Diff, PatienceDiffersFromPlainMyers) {
  // x x u  against  u x x, as token ids.
  std::vector<uint32_t> a{0, 0, 1}, b{1, 0, 0};
  auto patience = oc::diff_detail::diff_tokens(a, b, 2, true);
  auto myers = oc::diff_detail::diff_tokens(a, b, 2, false);
  EXPECT_EQ(patience, (std::vector<Op>{{OpKind::Delete, 0, 2, 0, 0},
                                       {OpKind::Equal, 2, 1, 0, 1},
                                       {OpKind::Insert, 3, 0, 1, 2}}));
  EXPECT_EQ(myers, (std::vector<Op>{{OpKind::Insert, 0, 0, 0, 1},
                                    {OpKind::Equal, 0, 2, 1, 2},
                                    {OpKind::Delete, 2, 1, 3, 0}}));
}

// The plain diff must be minimal and every script must rebuild both sides;
// checked against a quadratic LCS on random small sequences.
TEST(Diff, ScriptsAreValidAndMyersIsMinimal) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 2000; ++round) {
    // Mostly small cases, some long enough for several levels of splitting.
    size_t len = round % 10 == 0 ? 80 : 14;
    uint32_t alphabet = 1 + rng() % (round % 10 == 0 ? 12 : 5);
    std::vector<uint32_t> a(rng() % len), b(rng() % len);
    for (auto &t : a) t = rng() % alphabet;
    for (auto &t : b) t = rng() % alphabet;
    std::vector<std::vector<size_t>> lcs(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
      for (size_t j = b.size(); j-- > 0;)
        lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    for (bool patience : {false, true}) {
      auto ops = oc::diff_detail::diff_tokens(a, b, alphabet, patience);
      size_t i = 0, j = 0, common = 0;
      OpKind last = OpKind::Equal;
      for (size_t k = 0; k < ops.size(); ++k) {
        const Op &op = ops[k];
        ASSERT_EQ(op.left_start, i);
        ASSERT_EQ(op.right_start, j);
        if (k > 0) {
          ASSERT_TRUE(op.kind == OpKind::Equal || last == OpKind::Equal);
        }
        if (op.kind == OpKind::Equal) {
          ASSERT_EQ(op.left_len, op.right_len);
          for (size_t t = 0; t < op.left_len; ++t) ASSERT_EQ(a[i + t], b[j + t]);
          common += op.left_len;
        }
        i += op.left_len;
        j += op.right_len;
        last = op.kind;
      }
      ASSERT_EQ(i, a.size());
      ASSERT_EQ(j, b.size());
      if (!patience) {
        ASSERT_EQ(common, lcs[0][0]) << "round " << round;
      }
    }
  }
}

TEST(Diff, RandomTextsKeepRowsConsistent) {
  std::mt19937 rng(777);
  const char *words[] = {"alpha", "beta", "}", "", "gamma", "delta"};
  for (int round = 0; round < 200; ++round) {
    std::string l, r;
    size_t nl = rng() % 30, nr = rng() % 30;
    for (size_t k = 0; k < nl; ++k) l += std::string(words[rng() % 6]) + "\n";
    for (size_t k = 0; k < nr; ++k) r += std::string(words[rng() % 6]) + "\n";
    expect_consistent(oc::diff_texts(l, r), nl, nr);
  }
}

struct CharCase {
  const char *name;
  std::string left, right;
  std::vector<TextRange> left_changes, right_changes;
};
class DiffChars : public testing::TestWithParam<CharCase> {};
TEST_P(DiffChars, Ranges) {
  const auto &c = GetParam();
  DiffResult r = oc::diff_texts("same\n" + c.left + "\n", "same\n" + c.right + "\n");
  ASSERT_EQ(r.rows.size(), 2u);
  ASSERT_EQ(r.rows[1].kind, DiffKind::Changed);
  EXPECT_EQ(r.rows[1].left_changes, c.left_changes);
  EXPECT_EQ(r.rows[1].right_changes, c.right_changes);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffChars,
    testing::Values(
        // Differing last words give one merged range per side.
        CharCase{"last_word", "the quick cat", "the quick dog", {{10, 13}}, {{10, 13}}},
        CharCase{"inserted_only", "ab", "aXYb", {}, {{1, 3}}},
        CharCase{"deleted_only", "aXYb", "ab", {{1, 3}}, {}},
        CharCase{"two_places", "a1b2c", "a9b8c", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
        // U+1F600 before the change counts two units.
        CharCase{"astral_before", "\xF0\x9F\x98\x80x", "\xF0\x9F\x98\x80y", {{2, 3}}, {{2, 3}}},
        CharCase{"astral_changed", "a\xF0\x9F\x98\x80", "ab", {{1, 3}}, {{1, 2}}},
        // é is two bytes but one unit.
        CharCase{"bmp_accent", "\xC3\xA9z", "\xC3\xA9w", {{1, 2}}, {{1, 2}}},
        // A byte that is not UTF-8 is one unit of its own.
        CharCase{"invalid_byte",
                 "a\xFF"
                 "b",
                 "ab",
                 {{1, 2}},
                 {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Diff, PushMergesTouchingRanges) {
  std::vector<TextRange> r;
  oc::diff_detail::push(r, 2, 1);
  oc::diff_detail::push(r, 3, 2);
  oc::diff_detail::push(r, 7, 1);
  EXPECT_EQ(r, (std::vector<TextRange>{{2, 5}, {7, 8}}));
}

TEST(Diff, LargeScatteredEdits) {
  std::string l, r;
  for (int k = 0; k < 5000; ++k) {
    l += "line " + oc::to_dec(k) + "\n";
    r += (k % 100 == 50 ? "edited " : "line ") + oc::to_dec(k) + "\n";
  }
  DiffResult res = oc::diff_texts(l, r);
  EXPECT_EQ(res.change_starts.size(), 50u);
  EXPECT_EQ(res.insertions, 50u);
  EXPECT_EQ(res.deletions, 50u);
  expect_consistent(res, 5000, 5000);
}

// Random text from a small vocabulary of code tokens run together, as a
// minifier leaves it: every character is common to both sides, so nothing
// cheap tells two such lines apart.
std::string minified(uint32_t seed, size_t bytes) {
  static const char *words[] = {"if(", "return ", "value", "index",  "count", ")", "{",
                                "}",   "=",       "+",     "result", "item",  ";", "0"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < bytes) s += words[rng() % 14];
  s.resize(bytes);
  return s;
}

// Two long unrelated lines are too costly to align character by character:
// the row keeps its common ends equal and marks all between as changed.
TEST(Diff, LongUnrelatedLinesFallBackToCommonEnds) {
  // "é" takes two bytes but one UTF-16 unit, so the ranges must be in units.
  const std::string head = "var x=\xC3\xA9;", tail = "};";
  const std::string left = head + minified(1, 200000) + tail;
  const std::string right = head + minified(2, 199000) + tail;
  size_t pre = 0, suf = 0;
  while (left[pre] == right[pre]) ++pre;
  while (left[left.size() - 1 - suf] == right[right.size() - 1 - suf]) ++suf;
  ASSERT_GE(pre, head.size());
  ASSERT_GE(suf, tail.size());

  DiffResult r = oc::diff_texts("a\n" + left + "\nz\n", "a\n" + right + "\nz\n");
  ASSERT_EQ(shape(r).size(), 3u);
  EXPECT_EQ(r.rows[0].kind, DiffKind::Equal);
  EXPECT_EQ(r.rows[2].kind, DiffKind::Equal);
  ASSERT_EQ(r.rows[1].kind, DiffKind::Changed);
  auto units = [](size_t bytes) { return static_cast<uint32_t>(bytes - 1); };
  EXPECT_EQ(r.rows[1].left_changes,
            (std::vector<TextRange>{{units(pre), units(left.size() - suf)}}));
  EXPECT_EQ(r.rows[1].right_changes,
            (std::vector<TextRange>{{units(pre), units(right.size() - suf)}}));
  expect_consistent(r, 3, 3);
}

// Rows of ordinary size keep exactly the ranges of the unbounded character
// diff, however much they differ; so do long lines with scattered edits.
struct ExactCase {
  const char *name;
  std::vector<uint32_t> left, right;  // code points, each one UTF-16 unit
};

void PrintTo(const ExactCase &c, std::ostream *os) { *os << c.name; }

std::vector<uint32_t> random_chars(uint32_t seed, size_t n, uint32_t first, uint32_t count) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> out(n);
  for (auto &c : out) c = first + rng() % count;
  return out;
}

std::string utf8(const std::vector<uint32_t> &cps) {
  std::string s;
  for (uint32_t c : cps) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return s;
}

ExactCase scattered_edits() {
  std::string text = minified(3, 200000);
  std::vector<uint32_t> left(text.begin(), text.end()), right = left;
  for (size_t i = 1000; i < right.size(); i += 2000) right[i] = right[i] == 'e' ? 'o' : 'e';
  return {"long_line_scattered_edits", left, right};
}

class DiffExactRows : public testing::TestWithParam<ExactCase> {};
TEST_P(DiffExactRows, MatchUnboundedDiff) {
  const auto &c = GetParam();
  DiffResult r = oc::diff_texts(utf8(c.left), utf8(c.right));
  ASSERT_EQ(r.rows.size(), 1u);
  ASSERT_EQ(r.rows[0].kind, DiffKind::Changed);

  // Relabelling the characters changes no alignment, so their code points
  // serve as token ids.
  std::vector<TextRange> left, right;
  for (const Op &op : oc::diff_detail::diff_tokens(c.left, c.right, 0x10000, true)) {
    if (op.kind == OpKind::Equal) continue;
    if (op.left_len)
      oc::diff_detail::push(left, static_cast<uint32_t>(op.left_start),
                            static_cast<uint32_t>(op.left_len));
    if (op.right_len)
      oc::diff_detail::push(right, static_cast<uint32_t>(op.right_start),
                            static_cast<uint32_t>(op.right_len));
  }
  ASSERT_GT(left.size(), 1u);
  EXPECT_EQ(r.rows[0].left_changes, left);
  EXPECT_EQ(r.rows[0].right_changes, right);
}
INSTANTIATE_TEST_SUITE_P(Cases, DiffExactRows,
                         testing::Values(ExactCase{"unrelated_ascii", random_chars(1, 4000, 32, 95),
                                                   random_chars(2, 4000, 32, 95)},
                                         // A few hundred distinct letters make about the costliest
                                         // pair of lines of this length.
                                         ExactCase{"unrelated_cjk",
                                                   random_chars(3, 4000, 0x4E00, 500),
                                                   random_chars(4, 4000, 0x4E00, 500)},
                                         scattered_edits()),
                         [](const auto &info) { return std::string(info.param.name); });

// One line a word.
std::string lines_of(const std::string &words) {
  std::string text;
  for (char c : words) text += c == ' ' ? '\n' : c;
  return words.empty() ? text : text + "\n";
}

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

using Lines = std::vector<std::string>;

// Lines a shortest edit changes: those outside a longest common subsequence.
size_t shortest_edit(const Lines &a, size_t a0, size_t a1, const Lines &b, size_t b0, size_t b1) {
  const size_t n = a1 - a0, m = b1 - b0;
  std::vector<std::vector<size_t>> lcs(n + 1, std::vector<size_t>(m + 1, 0));
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      lcs[i][j] =
          a[a0 + i] == b[b0 + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  return n + m - 2 * lcs[0][0];
}

// The patience alignment computed directly, without any of the diff's
// shortcuts: the lines unique on both whole sides, the longest chain of them
// in order on both sides, and a shortest edit of each stretch between. Of
// several longest chains it takes the one patience sorting yields: the one
// ending at the latest candidate, each earlier link the latest that fits.
size_t anchored_changes(const Lines &a, const Lines &b) {
  std::map<std::string, std::pair<int, size_t>> in_a, in_b;
  for (size_t i = 0; i < a.size(); ++i) in_a[a[i]] = {in_a[a[i]].first + 1, i};
  for (size_t j = 0; j < b.size(); ++j) in_b[b[j]] = {in_b[b[j]].first + 1, j};
  std::vector<std::pair<size_t, size_t>> cand;
  for (size_t i = 0; i < a.size(); ++i)
    if (in_a[a[i]].first == 1 && in_b.count(a[i]) && in_b[a[i]].first == 1)
      cand.emplace_back(i, in_b[a[i]].second);
  std::vector<size_t> len(cand.size(), 1);
  for (size_t k = 0; k < cand.size(); ++k)
    for (size_t t = 0; t < k; ++t)
      if (cand[t].second < cand[k].second) len[k] = std::max(len[k], len[t] + 1);
  std::vector<std::pair<size_t, size_t>> chain;
  size_t best = 0;
  for (size_t k = 0; k < cand.size(); ++k)
    if (len[k] >= best) best = len[k];
  for (size_t k = cand.size(); k-- > 0;) {
    if (len[k] == best - chain.size() && (chain.empty() || cand[k].second < chain.back().second)) {
      chain.push_back(cand[k]);
      if (chain.size() == best) break;
    }
  }
  std::reverse(chain.begin(), chain.end());
  size_t changed = 0, pa = 0, pb = 0;
  for (auto [i, j] : chain) {
    changed += shortest_edit(a, pa, i, b, pb, j);
    pa = i + 1;
    pb = j + 1;
  }
  return changed + shortest_edit(a, pa, a.size(), b, pb, b.size());
}

struct AlignCase {
  const char *name;
  std::string left, right;  // one line a word
  uint32_t changed;
  std::vector<std::string> rows;  // empty: not checked
};
void PrintTo(const AlignCase &c, std::ostream *os) { *os << c.name; }

class DiffAlignment : public testing::TestWithParam<AlignCase> {};
TEST_P(DiffAlignment, ChangedLines) {
  const auto &c = GetParam();
  const std::string left = lines_of(c.left), right = lines_of(c.right);
  DiffResult r = oc::diff_texts(left, right);
  EXPECT_EQ(r.insertions + r.deletions, c.changed);
  EXPECT_EQ(anchored_changes(split_lines(left), split_lines(right)), c.changed);
  if (!c.rows.empty()) {
    EXPECT_EQ(shape(r), c.rows);
  }
  expect_consistent(r, split_lines(left).size(), split_lines(right).size());
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffAlignment,
    testing::Values(
        // No line is unique, so the whole is one shortest edit, although "a"
        // is single between the common first and last lines.
        AlignCase{"no_unique_line", "a a b b", "a b b a", 2, {"=a", "-a", "=b", "=b", "+a"}},
        AlignCase{"no_unique_line_common_first", "b a a b b", "b b a a a b", 3, {}},
        // "e" is single between the common ends only; "d" is a true anchor
        // in order with f g h i and stays equal.
        AlignCase{
            "anchor_not_crossed", "a a b c d e e f g h i c", "e c a b c d b e f g h i c", 5, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Without any unique line the alignment is a shortest edit of the whole.
TEST(Diff, SmallVocabulariesGetShortestEdits) {
  std::mt19937 rng(2024);
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    const uint32_t vocab = 2 + round % 2;
    Lines a(rng() % 16), b(rng() % 16);
    for (auto &l : a) l = std::string(1, static_cast<char>('a' + rng() % vocab));
    for (auto &l : b) l = std::string(1, static_cast<char>('a' + rng() % vocab));
    bool unique = false;
    for (const auto &l : a)
      unique |= std::count(a.begin(), a.end(), l) == 1 && std::count(b.begin(), b.end(), l) == 1;
    if (unique) continue;
    std::string left, right;
    for (const auto &l : a) left += l + "\n";
    for (const auto &l : b) right += l + "\n";
    DiffResult r = oc::diff_texts(left, right);
    ASSERT_EQ(r.insertions + r.deletions, shortest_edit(a, 0, a.size(), b, 0, b.size()))
        << "left " << left << "right " << right;
    ++checked;
  }
  EXPECT_GT(checked, 1500);
}

// Source-like texts: lines that repeat ("}", blank, "return 0;") among
// lines that are mostly unique, edited by moving, copying, deleting and
// inserting blocks.
Lines code_text(std::mt19937 &rng, size_t n) {
  static const char *common[] = {"}", "", "return 0;", "{", "i++;"};
  Lines out;
  for (size_t k = 0; k < n; ++k)
    out.push_back(rng() % 5 < 2 ? common[rng() % 5] : "stmt " + oc::to_dec(rng() % 200));
  return out;
}

Lines edited(Lines t, std::mt19937 &rng) {
  for (int e = 0, edits = 1 + static_cast<int>(rng() % 4); e < edits; ++e) {
    if (t.empty()) break;
    const size_t at = rng() % t.size();
    const size_t len = std::min<size_t>(t.size() - at, 1 + rng() % 15);
    const Lines block(t.begin() + static_cast<ptrdiff_t>(at),
                      t.begin() + static_cast<ptrdiff_t>(at + len));
    switch (rng() % 4) {
      case 0: {  // move
        t.erase(t.begin() + static_cast<ptrdiff_t>(at),
                t.begin() + static_cast<ptrdiff_t>(at + len));
        const size_t to = rng() % (t.size() + 1);
        t.insert(t.begin() + static_cast<ptrdiff_t>(to), block.begin(), block.end());
        break;
      }
      case 1: {  // copy
        const size_t to = rng() % (t.size() + 1);
        t.insert(t.begin() + static_cast<ptrdiff_t>(to), block.begin(), block.end());
        break;
      }
      case 2:  // delete
        t.erase(t.begin() + static_cast<ptrdiff_t>(at),
                t.begin() + static_cast<ptrdiff_t>(at + len));
        break;
      default: {  // insert new lines
        Lines fresh = code_text(rng, len);
        t.insert(t.begin() + static_cast<ptrdiff_t>(at), fresh.begin(), fresh.end());
        break;
      }
    }
  }
  return t;
}

TEST(Diff, MovedBlocksNoWorseThanAnchoredAlignment) {
  std::mt19937 rng(99);
  for (int round = 0; round < 600; ++round) {
    const Lines a = code_text(rng, 10 + rng() % 70);
    const Lines b = edited(a, rng);
    std::string left, right;
    for (const auto &l : a) left += l + "\n";
    for (const auto &l : b) right += l + "\n";
    DiffResult r = oc::diff_texts(left, right);
    ASSERT_LE(r.insertions + r.deletions, anchored_changes(a, b)) << "left:\n"
                                                                  << left << "right:\n"
                                                                  << right;
    expect_consistent(r, a.size(), b.size());
  }
}

// A row longer than the character diff's limit on either side gets its
// common character ends equal and one changed range a side between them,
// as a row over the work budget does. Ranges count UTF-16 units.
struct LongRowCase {
  const char *name;
  std::string left, right;
  std::vector<TextRange> left_changes, right_changes;
};

void PrintTo(const LongRowCase &c, std::ostream *os) { *os << c.name; }

constexpr size_t kLimit = size_t{1} << 20;
// "é" is two bytes and one unit, U+1F600 four bytes and two units.
const std::string kSmiley = "\xF0\x9F\x98\x80";
const std::string kHead = "\xC3\xA9" + kSmiley + std::string(300000, 'a');
constexpr uint32_t kHeadUnits = 300003;
const std::string kTail = std::string(800000, 'c') + kSmiley;  // 800002 units
const std::string kBs(10, 'b');

// Two one-character edits ten characters apart, the row `bytes` long a side.
LongRowCase two_edits(const char *name, size_t bytes) {
  const std::string tail = std::string(bytes - kHead.size() - 12 - kSmiley.size(), 'c') + kSmiley;
  LongRowCase c{name, kHead + "1" + kBs + "2" + tail, kHead + "3" + kBs + "4" + tail, {}, {}};
  if (bytes > kLimit)
    c.left_changes = {{kHeadUnits, kHeadUnits + 12}};
  else
    c.left_changes = {{kHeadUnits, kHeadUnits + 1}, {kHeadUnits + 11, kHeadUnits + 12}};
  c.right_changes = c.left_changes;
  return c;
}

class DiffLongRows : public testing::TestWithParam<LongRowCase> {};
TEST_P(DiffLongRows, Ranges) {
  const auto &c = GetParam();
  DiffResult r = oc::diff_texts("k\n" + c.left + "\nk\n", "k\n" + c.right + "\nk\n");
  ASSERT_EQ(r.rows.size(), 3u);
  ASSERT_EQ(r.rows[1].kind, DiffKind::Changed);
  EXPECT_EQ(r.rows[1].left_changes, c.left_changes);
  EXPECT_EQ(r.rows[1].right_changes, c.right_changes);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DiffLongRows,
    testing::Values(two_edits("at_limit_exact", kLimit),
                    two_edits("over_limit_one_range", kLimit + 1),
                    // Only the left side is long; the right keeps ten of the c's.
                    LongRowCase{"one_side_over",
                                kHead + "1" + kBs + "2" + kTail,
                                kHead + "3" + kBs + "4" + std::string(10, 'c') + kSmiley,
                                {{kHeadUnits, kHeadUnits + 800002}},
                                {{kHeadUnits, kHeadUnits + 12}}},
                    // E0 A0 followed by "A" is two stray bytes, followed by 80 one
                    // character (U+0800): the common prefix ends before E0 although the
                    // bytes agree one further.
                    LongRowCase{"stray_bytes_end_prefix",
                                kHead +
                                    "\xE0\xA0"
                                    "A" +
                                    kTail,
                                kHead + "\xE0\xA0\x80" + kTail,
                                {{kHeadUnits, kHeadUnits + 3}},
                                {{kHeadUnits, kHeadUnits + 1}}},
                    // A continuation byte common to both ends a two-byte character on
                    // the right (U+0080) but stands alone on the left, so it is no part
                    // of the common suffix.
                    LongRowCase{"continuation_byte_before_suffix",
                                kHead + "X\x80" + kTail,
                                kHead + "\xC2\x80" + kTail,
                                {{kHeadUnits, kHeadUnits + 2}},
                                {{kHeadUnits, kHeadUnits + 1}}},
                    // Texts that agree but for the longer one's end: the shorter side
                    // has no range.
                    LongRowCase{"prefix_of_other",
                                kHead + kTail,
                                kHead + kTail + "zz",
                                {},
                                {{kHeadUnits + 800002, kHeadUnits + 800004}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Diff, JsonMethod) {
  EXPECT_EQ(call("diff_texts", R"({"left":"a\nb","right":"a\nc"})"),
            R"({"ok":{"rows":[{"kind":"Equal","left_line":1,"right_line":1,"left":"a","right":"a",)"
            R"("left_changes":[],"right_changes":[]},{"kind":"Changed","left_line":2,)"
            R"("right_line":2,"left":"b","right":"c","left_changes":[{"start":0,"end":1}],)"
            R"("right_changes":[{"start":0,"end":1}]}],"change_starts":[1],"insertions":1,)"
            R"("deletions":1}})");
  EXPECT_EQ(call("diff_texts", R"({"left":"a"})"),
            R"({"err":"argument `right`: invalid type: null, expected a string"})");
}

TEST(Diff, TableEntry) {
  CallStatus st{};
  auto res = oc_test::lift<DiffResult>(
      olmaris_code_fn_func_diff_texts(oc_test::buf("a\n"), oc_test::buf("b\n"), &st));
  ASSERT_EQ(st.code, 0);
  EXPECT_EQ(res, oc::diff_texts("a\n", "b\n"));
}

}  // namespace
