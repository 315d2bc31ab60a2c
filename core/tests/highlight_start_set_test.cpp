#include "highlight/start_set.h"

#include <gtest/gtest.h>

#include <string>

#include "highlight/regex.h"

namespace {

// A pattern, a text, and which positions of the text (one mark per byte and
// one for its end) the reading leaves open: 'x' open, '.' ruled out. An
// empty mark string: nothing is known, every position stays open.
struct StartCase {
  std::string pattern;
  std::string text;
  std::string open;
};

class StartSets : public testing::TestWithParam<StartCase> {};

TEST_P(StartSets, RuleOutOnlyWhereNoMatchStarts) {
  const StartCase &c = GetParam();
  oc::hl::StartSet set = oc::hl::analyse_start(c.pattern);
  const int len = static_cast<int>(c.text.size());
  ASSERT_EQ(set.known, !c.open.empty()) << c.pattern;
  oc::hl::Regex re(c.pattern);
  ASSERT_NE(re.get(true, true), nullptr) << c.pattern;
  oc::hl::Searcher searcher;
  oc::hl::OnigRegion *region = oc::hl::new_region();
  std::string open;
  for (int p = 0; p <= len; ++p) {
    bool may = !set.known || set.may_start(c.text.data(), p, len);
    open += may ? 'x' : '.';
    int m = searcher.match_at(re.get(true, true), c.text.data(), c.text.data() + len,
                              c.text.data() + p, region);
    ASSERT_GE(m, 0);
    EXPECT_TRUE(m == 0 || may) << c.pattern << " matches at " << p << " of \"" << c.text << "\"";
  }
  oc::hl::free_region(region);
  if (set.known) {
    EXPECT_EQ(open, c.open) << c.pattern;
    // next() finds the first open position from each one.
    for (int p = 0; p <= len; ++p) {
      size_t want = open.find('x', static_cast<size_t>(p));
      int expect = want == std::string::npos ? len + 1 : static_cast<int>(want);
      EXPECT_EQ(set.next(c.text.data(), p, len, p), expect) << c.pattern << " from " << p;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, StartSets,
    testing::Values(
        // The first byte, and a word boundary in front of it.
        StartCase{"\\bfoo", "a foo xfoo", "..x........"},
        StartCase{"a?b|c", "abcxb", "xxx.x."}, StartCase{"(a|)b", "cb", ".x."},
        StartCase{"(?!)|a", "ba", ".x."},
        StartCase{"(?=[ab])\\w+", "xa-b", ".x.x."},
        // What a lookbehind or a negative lookahead asks of the bytes around.
        StartCase{"(?<!\\w)if", "if xif (if", "x.......x.."},
        StartCase{"(?<=[;}])\\s*x", "a; x}x", "..x..x."},
        StartCase{"(?<=\\W)|(?=\\W)", "ab c", "..xx."},
        StartCase{"x(?!y)|(?!\\w)", "xa b", "x.x.x"},
        // Line anchors.
        StartCase{"^\\s*#", "#a\n #", "x..x.."},
        StartCase{"$", "ab\nc", "..x.x"},
        StartCase{"\\A\\w", "ab", "x.."},
        // Ranges, negation, escapes in classes, and {n,m} with n > m (the
        // possessive {m,n}: may be skipped).
        StartCase{"[^a-z]b", "abA-", "..xx."},
        StartCase{"[\\-x-z]", "a-yw", ".xx.."},
        StartCase{"x{1,0}y", "xya", "xx.."},
        // Case folding: both cases of a letter, and any non-ASCII character
        // (the Kelvin sign folds to k), up to the end of the enclosing group.
        StartCase{"(?i)abc", "xAbC a", ".x...x."}, StartCase{"(?i:a)b", "Ab", "x.."},
        StartCase{"(?i:k)x", "\xE2\x84\xAA" "xkx", "x...x.."},
        StartCase{"a(?i)b|c", "aCcb", "xxx.."}, StartCase{"(?:(?i)a)b", "Ab", "x.."},
        StartCase{"(?i)[a-c]", "Bd", "x.."},
        // A match never starts inside a character.
        StartCase{"\\w", "\xC3\xA9" "a", "x.x."},
        // Back-references and calls are any text, which a leading piece fixes.
        StartCase{"(a)\\1", "ab a", "x..x."}, StartCase{"(<a\\g<1>?>)", "<a<a>>", "x.x...."},
        // Whatever is not followed, or may match empty anywhere, leaves all open.
        StartCase{"a*", "ba", ""}, StartCase{"(a)?\\1x", "aax", ""},
        StartCase{"\\Gabc", "abc", ""}, StartCase{"a\\Kb", "ab", ""},
        StartCase{"(?i)[^a]x", "ax", ""}, StartCase{"(?i)\\Wx", "kx", ""},
        StartCase{"(?x) a", "a", ""}, StartCase{".x", "ax", ""}, StartCase{"(a)?(?(1)b|c)", "c", ""},
        StartCase{"\\p{L}x", "ax", ""}, StartCase{"[[:alpha:]]x", "ax", ""},
        StartCase{"(?<=a|bc)", "ad", ""}, StartCase{"(?<=a|bc)d", "ad", ".x."}, StartCase{"\\b", "a  b", "xx.xx"}));

// Trying a pattern at the positions next() gives, in turn, finds the match
// a search from the same origin finds; for a pattern that opens with a
// repeat, the inside of a run of its class is skipped.
struct RunCase {
  std::string pattern;
  bool run;  // the pattern opens with a repeat the search may skip through
  std::string text;
};
class StartSetRuns : public testing::TestWithParam<RunCase> {};
TEST_P(StartSetRuns, TryingTheOpenPositionsFindsWhatASearchFinds) {
  const RunCase &c = GetParam();
  oc::hl::StartSet set = oc::hl::analyse_start(c.pattern);
  ASSERT_TRUE(set.known) << c.pattern;
  EXPECT_EQ(!set.run.empty(), c.run) << c.pattern;
  oc::hl::Regex re(c.pattern);
  oc::hl::OnigRegex compiled = re.get(true, true);
  ASSERT_NE(compiled, nullptr);
  oc::hl::Searcher searcher;
  oc::hl::OnigRegion *region = oc::hl::new_region();
  const char *s = c.text.data(), *e = s + c.text.size();
  const int len = static_cast<int>(c.text.size());
  for (int origin = 0; origin <= len; ++origin) {
    int found = searcher.search(compiled, s, e, s + origin, region);
    int tried = -1;
    for (int at = set.next(s, origin, len, origin); at <= len; at = set.next(s, at + 1, len, origin))
      if (searcher.match_at(compiled, s, e, s + at, region) > 0) {
        tried = at;
        break;
      }
    EXPECT_EQ(tried, found) << c.pattern << " from " << origin << " of \"" << c.text << "\"";
  }
  oc::hl::free_region(region);
}
INSTANTIATE_TEST_SUITE_P(
    Patterns, StartSetRuns,
    testing::Values(RunCase{"\\s*x", true, "a   x  x y"}, RunCase{"\\s*+(?<!\\w)if", true, "  if xif  (if"},
                    RunCase{"[ab]+c", true, "aabac abc"}, RunCase{"\\w+?\\(", true, "f(x) gg(y)"},
                    RunCase{"\\s++;", true, "a ; b  ;"}, RunCase{"\\s*[(]x", true, "  (x  (x"},
                    // Another alternative or a bounded repeat may match inside
                    // the run and not before it; back-references are not followed.
                    RunCase{"\\s*x|\\sy", false, "a  y x"}, RunCase{"\\s*(a)\\1", false, "a   aa"},
                    RunCase{"\\s{2,}x", false, "a   x"}));

// \G holds only where the search starts: the set is unknown where it may
// hold, and that of the pattern without it elsewhere.
TEST(StartSetsWithG, AreThoseOfTheVariantWhereGCannotHold) {
  oc::hl::Regex re("(?:^|\\G|(?<=;))\\s*x");
  EXPECT_FALSE(re.start_set(true).known);
  const oc::hl::StartSet &set = re.start_set(false);
  ASSERT_TRUE(set.known);
  const std::string text = "x;x x";
  std::string open;
  for (int p = 0; p <= static_cast<int>(text.size()); ++p)
    open += set.may_start(text.data(), p, static_cast<int>(text.size())) ? 'x' : '.';
  EXPECT_EQ(open, "x.x...");
}

}  // namespace
