#include "diff/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
