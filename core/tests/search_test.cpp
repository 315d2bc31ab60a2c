/*
 * Checks the search library from pattern options to results: finding, replacing, unescaping,
 * expanding a replacement, and deriving the literal a pattern needs. Most tests are tables of
 * cases fed through a parameterised fixture, with small helpers building options and large texts.
 * Texts are UTF-8, but the expected ranges are half-open and count UTF-16 units, so a case with
 * non-ASCII text must not be written with byte offsets. Later groups put pressure on the work
 * limit and on the edges of the matcher's windows. The last tests repeat a few operations through
 * the C entry points and through JSON, where encoding and error reporting are checked as well.
 */
#include "search/search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "olmaris_code.h"
#include "support.h"
#include "frame/wire.h"

namespace {

using oc_test::buf;
using oc_test::lift;

using oc::SearchMode;
using oc::SearchOptions;
using oc::TextRange;

// With the defaults a case is a literal, caseless search. The three trailing flags are positional,
// in the order match case, whole word, dot matches newline, so a case that sets only the last one
// must still spell out the two before it.
SearchOptions opts(std::string pattern, SearchMode mode = SearchMode::Normal,
                   bool match_case = false, bool whole_word = false, bool dot_nl = false) {
  SearchOptions o;
  o.pattern = std::move(pattern);
  o.mode = mode;
  o.match_case = match_case;
  o.whole_word = whole_word;
  o.dot_matches_newline = dot_nl;
  return o;
}

// EXPECT is used because ASSERT cannot return from a function with a result. A failed search gives
// an empty list, yet a case that wants no ranges still fails, since the EXPECT has already
// recorded the error.
std::vector<std::pair<uint32_t, uint32_t>> ranges(const std::string &text, const SearchOptions &o) {
  auto r = oc::find_all(text, o);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().msg);
  std::vector<std::pair<uint32_t, uint32_t>> out;
  if (r.ok())
    for (const TextRange &t : r.value()) out.emplace_back(t.start, t.end);
  return out;
}

// The name becomes part of the test's name, so within one instantiation it must be unique and made
// of characters gtest accepts there.
struct FindCase {
  const char *name;
  SearchOptions o;
  std::string text;
  // Half-open start and end pairs in UTF-16 units, in the order the search reports them; an empty
  // list means a successful search with no match.
  std::vector<std::pair<uint32_t, uint32_t>> want;
};
// Shared by several instantiations further down, each with its own prefix, so a new group of cases
// needs no new test body.
class Find : public testing::TestWithParam<FindCase> {};
TEST_P(Find, Ranges) { EXPECT_EQ(ranges(GetParam().text, GetParam().o), GetParam().want); }

const std::string kAstral = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units

// Offsets can be checked by counting units: in "bạn ăn cơm" the letters before ă are b, ạ, n and a
// space, one unit each, so the word is {4, 6} although ạ takes three bytes. With kAstral in front,
// the next character is at 2, not 4. In "a\nbc\nd" the final d is at 5, and "bc" is skipped
// because the pattern wants a line of one character. For a* over "baaa" the empty match at 0 is
// dropped and only {1, 4} remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, Find,
    testing::Values(
        FindCase{"NormalIsLiteral", opts("a.b"), "axb a.b", {{4, 7}}},
        FindCase{"WholeWord",
                 opts("cat", SearchMode::Normal, false, true),
                 "cat concat cat.",
                 {{0, 3}, {11, 14}}},
        FindCase{"CaselessUnicode", opts("\xC3\x89"), "\xC3\xA9", {{0, 1}}},
        FindCase{"MatchCase", opts("A", SearchMode::Normal, true), "aA", {{1, 2}}},
        FindCase{"CaseSensitiveLiteralNonOverlapping",
                 opts("aa", SearchMode::Normal, true),
                 "aaaaa",
                 {{0, 2}, {2, 4}}},
        FindCase{"CaseSensitiveExtendedLiteral",
                 opts("\\x41\\n", SearchMode::Extended, true),
                 kAstral + "A\nA",
                 {{2, 4}}},
        // Word boundaries know Vietnamese letters.
        FindCase{"WholeWordVietnamese",
                 opts("\xC4\x83n", SearchMode::Normal, false, true),
                 "b\xE1\xBA\xA1n \xC4\x83n c\xC6\xA1m",
                 {{4, 6}}},
        FindCase{"WholeWordInsideWord",
                 opts("\xC4\x83n", SearchMode::Normal, false, true),
                 "b\xC4\x83n",
                 {}},
        FindCase{"ExtendedTab", opts("\\t", SearchMode::Extended), "a\tb", {{1, 2}}},
        FindCase{"ExtendedHex", opts("\\x41", SearchMode::Extended, true), "aA", {{1, 2}}},
        FindCase{"ExtendedUnknownEscape", opts("\\q", SearchMode::Extended), "x\\q", {{1, 3}}},
        FindCase{
            "ExtendedNul", opts("a\\0b", SearchMode::Extended), std::string("a\0b", 3), {{0, 3}}},
        FindCase{"RegexDotStopsAtNewline", opts("a.b", SearchMode::Regex), "a\nb", {}},
        FindCase{
            "RegexDotAll", opts("a.b", SearchMode::Regex, false, false, true), "a\nb", {{0, 3}}},
        FindCase{"DotAllIgnoredInNormal",
                 opts("a.b", SearchMode::Normal, false, false, true),
                 "a\nb",
                 {}},
        FindCase{"EmptyMatchesDropped", opts("a*", SearchMode::Regex), "baaa", {{1, 4}}},
        FindCase{"AstralOffsets", opts("x"), kAstral + "x", {{2, 3}}},
        FindCase{
            "MultiLineAnchors", opts("^\\w$", SearchMode::Regex), "a\nbc\nd", {{0, 1}, {5, 6}}},
        FindCase{"LeftmostFirst", opts("a|ab", SearchMode::Regex), "ab", {{0, 1}}},
        FindCase{"UnicodeClasses", opts("\\w+", SearchMode::Regex), "c\xC6\xA1m!", {{0, 3}}},
        FindCase{"NamedGroupsAllowed", opts("(?<x>a)(?P<y>b)", SearchMode::Regex), "ab", {{0, 2}}},
        FindCase{"ClassHidesGroupSyntax", opts("[(?=]+", SearchMode::Regex), "(?=", {{0, 3}}}),
    [](const auto &info) { return info.param.name; });

// Hitting the cap is a success, not an error: of 250000 possible matches the first 200000 come
// back, the last starting at 199999. A caller therefore cannot tell from ok() alone that the list
// was cut.
TEST(FindAll, StopsAtTwoHundredThousandRanges) {
  std::string text(250000, 'a');
  auto r = oc::find_all(text, opts("a"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().size(), 200000u);
  EXPECT_EQ(r.value().back().start, 199999u);
}

struct RefusalCase {
  const char *name;
  SearchOptions o;
  // Only a fragment of the expected message, so the wording around it may change without breaking
  // the case.
  std::string contains;
};
class Refusal : public testing::TestWithParam<RefusalCase> {};
// The text hardly matters, because the refusal depends on the options alone; "abc" would give some
// of these patterns nothing to match anyway, and that must not turn into an empty success.
TEST_P(Refusal, IsInvalid) {
  auto r = oc::find_all("abc", GetParam().o);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, oc::CodeError::Kind::Invalid);
  EXPECT_NE(r.error().msg.find(GetParam().contains), std::string::npos) << r.error().msg;
  // The same refusal comes from every operation before any work is done.
  EXPECT_FALSE(oc::replace_all("abc", GetParam().o, "x", std::nullopt).ok());
  EXPECT_FALSE(oc::expand_replacement("abc", GetParam().o, "x").ok());
}
// An empty pattern is refused in all three modes. In the whole-word case, putting "a)|(b" inside a
// group would give "(?:a)|(b)", which is valid, so the pattern has to be judged as typed before
// anything is put around it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        RefusalCase{"EmptyNormal", opts(""), "empty pattern"},
        RefusalCase{"EmptyExtended", opts("", SearchMode::Extended), "empty pattern"},
        RefusalCase{"EmptyRegex", opts("", SearchMode::Regex), "empty pattern"},
        RefusalCase{"Lookahead", opts("(?=a)", SearchMode::Regex), "look-around"},
        RefusalCase{"Lookbehind", opts("(?<!a)b", SearchMode::Regex), "look-around"},
        RefusalCase{"NonAtomicLookahead", opts("(?*a)", SearchMode::Regex), "look-around"},
        RefusalCase{"LookaroundVerb", opts("(*pla:a)b", SearchMode::Regex), "verbs"},
        RefusalCase{"BackReference", opts("(a)\\1", SearchMode::Regex), "back-ref"},
        RefusalCase{"NamedBackReference", opts("(?<n>a)\\k<n>", SearchMode::Regex), "back-ref"},
        RefusalCase{"Recursion", opts("a(?R)?", SearchMode::Regex), "recursion"},
        RefusalCase{"Subroutine", opts("(a)\\g<1>", SearchMode::Regex), "subroutine"},
        RefusalCase{"Conditional", opts("(a)?(?(1)b|c)", SearchMode::Regex), "conditional"},
        RefusalCase{"Verb", opts("a(*SKIP)b", SearchMode::Regex), "verbs"},
        RefusalCase{"Callout", opts("a(?C1)b", SearchMode::Regex), "callouts"},
        RefusalCase{"KeepOut", opts("a\\Kb", SearchMode::Regex), "\\K"},
        RefusalCase{"Syntax", opts("(a", SearchMode::Regex), "missing closing"},
        // Wrapping for whole words must not repair a broken source.
        RefusalCase{"WholeWordKeepsSyntaxError", opts("a)|(b", SearchMode::Regex, false, true),
                    "offset"}),
    [](const auto &info) { return info.param.name; });

TEST(BuildRegex, BacktrackingBlowUpIsTooComplexNotEmpty) {
  // Nested quantifiers before a late match exceed the engine's limits; the
  // answer must be an error, never a partial list.
  std::string text = std::string(40, 'a') + "cb";
  // The 40 letters can be split among the rounds of the outer star in exponentially many ways, and
  // the c after them makes each split fail. A plain "b" would match at 41, but the engine has to
  // get past position 0 first.
  auto r = oc::find_all(text, opts("(a*)*b", SearchMode::Regex));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().msg, "pattern too complex");
  // Replacing must fail too, rather than hand back the text unchanged as if nothing had matched.
  EXPECT_FALSE(oc::replace_all(text, opts("(a*)*b", SearchMode::Regex), "x", std::nullopt).ok());
}

// Patterns that are slow at many positions of a modest text: the engine's own
// limit, counted afresh at every position and every call, let each of these
// run for minutes; the operation's budget ends them with an error, never with
// the matches found so far.
std::string repeated(const std::string &unit, size_t bytes) {
  // Units are appended whole, so the result may be longer than asked: "x bar " with 400000 gives
  // 66667 units, or 400002 bytes. An empty unit would never end the loop.
  std::string out;
  while (out.size() < bytes) out += unit;
  return out;
}
struct SlowCase {
  const char *name;
  std::string pattern, text;
};
class SlowPattern : public testing::TestWithParam<SlowCase> {};
// The value is read in the failure message only when the search unexpectedly succeeded, so it
// exists at that point.
TEST_P(SlowPattern, SpendsTheBudgetOfTheWholeSearch) {
  auto r = oc::find_all(GetParam().text, opts(GetParam().pattern, SearchMode::Regex, true));
  ASSERT_FALSE(r.ok()) << r.value().size() << " ranges";
  EXPECT_EQ(r.error().msg, "pattern too complex");
}
// Each pattern has an alternation at the top level, for which no required literal is derived. This
// matters: "foo" is absent from the first text, and a search that could demand it would finish
// without asking the engine and never spend the budget.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlowPattern,
    testing::Values(
        // Each call scans the rest of the line before the next "bar": quadratic.
        SlowCase{"LineScanBeforeEveryMatch", ".*foo.*|bar", repeated("x bar ", 400000)},
        // Each call tries a cubic first branch before matching one "a".
        SlowCase{"CubicBranchBeforeEveryMatch", "a*a*a*c|a",
                 repeated(std::string(3000, 'a') + "\n", 65536)},
        // No match at all: one call of the engine would try every position.
        SlowCase{"SlowAtEveryPositionOfOneCall", "(?:a|b)*(?:a|b)*c|x",
                 repeated(repeated("ab", 4000) + "\n", 65536)}),
    [](const auto &info) { return info.param.name; });

// Many "bar" matches are found before the budget runs out, so this checks that a text with only
// some of them replaced is not returned.
TEST(ReplaceAll, SlowPatternLeavesNoPartialText) {
  auto r = oc::replace_all(repeated("x bar ", 400000), opts(".*foo.*|bar", SearchMode::Regex, true),
                           "baz", std::nullopt);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().msg, "pattern too complex");
}

// The engine is handed a window of start positions at a time; matches at and
// across the edges of windows, sparse matches over megabytes and positions
// that look behind them must come out as from one search of the whole text.
std::string spaced(const std::vector<size_t> &at, size_t bytes, const std::string &what) {
  // Writes over blanks, so the length stays at the requested size as long as each item fits before
  // the end. A position beyond the text makes replace throw, and an item running over the end
  // would lengthen it; the last sparse position thus needs a window of at least 500002.
  std::string t(bytes, ' ');
  for (size_t p : at) t.replace(p, what.size(), what);
  return t;
}
// The expected ranges for items placed by position, all of the same length. Byte positions serve
// as UTF-16 offsets here only because those texts are pure ASCII.
std::vector<std::pair<uint32_t, uint32_t>> spans(const std::vector<size_t> &at, uint32_t len) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (size_t p : at) out.emplace_back(static_cast<uint32_t>(p), static_cast<uint32_t>(p) + len);
  return out;
}
// Read from the matcher instead of written as a number, so the cases below follow the edges if the
// width changes.
constexpr size_t kW = oc::Matcher::kWidestWindow;
constexpr uint32_t kW32 = static_cast<uint32_t>(kW);
// After the match at 0 the window ends at 2 + kW: one match on its last
// position, one on the first position of the next window, one on its last.
const std::vector<size_t> kSparse = {0, 2 + kW, 2 * kW + 5, 3 * kW + 7, 3 * kW + 500000};
// The "behind" cases fail if a window is treated as a text of its own. After kW + 1 letters the
// first z opens the second window but not a line, so only the z after the newline, at kW + 3, may
// match. Likewise the first "word" continues the run of x and has no boundary before it; the
// second one is five units later, at kW + 6. In the heavy cases the match is the whole run plus
// the c: 60000 + 1 units.
INSTANTIATE_TEST_SUITE_P(
    Windows, Find,
    testing::Values(
        FindCase{"SparseMatchesOverMegabytes", opts("z\\d", SearchMode::Regex),
                 spaced(kSparse, 4 * kW, "z1"), spans(kSparse, 2)},
        FindCase{"MatchesCrossingWindowEdges", opts("q+", SearchMode::Regex),
                 spaced({kW - 6, 2 * kW + 10}, 3 * kW, std::string(20, 'q')),
                 spans({kW - 6, 2 * kW + 10}, 20)},
        // Characters of several bytes across the edge of the first window.
        FindCase{"LetterAcrossWindowEdge", opts("\\x{103}n", SearchMode::Regex),
                 std::string(kW, 'a') + "\xC4\x83\xC4\x83n", {{kW32 + 1, kW32 + 3}}},
        FindCase{"AstralAcrossWindowEdge", opts("x", SearchMode::Regex),
                 std::string(kW - 1, 'a') + kAstral + "x", {{kW32 + 1, kW32 + 2}}},
        FindCase{"LineStartSeenBehindWindow", opts("^z", SearchMode::Regex),
                 std::string(kW + 1, 'a') + "z\nz", {{kW32 + 3, kW32 + 4}}},
        FindCase{"WordBoundarySeenBehindWindow", opts("\\bword", SearchMode::Regex),
                 std::string(kW + 1, 'x') + "word word", {{kW32 + 6, kW32 + 10}}},
        // One position needs more than a window's share of the engine's work:
        // searched again in narrower windows, with the same answer.
        FindCase{"HeavyPositionKeepsItsMatch", opts("(?:a+|b+)*c", SearchMode::Regex),
                 repeated("ab", 60000) + "c", {{0, 60001}}},
        FindCase{"HeavyPositionAfterCheapOnes", opts("(?:a+|b+)*c", SearchMode::Regex),
                 std::string(5000, 'x') + repeated("ab", 60000) + "c", {{5000, 65001}}}),
    [](const auto &info) { return info.param.name; });

// The text a case-sensitive pattern cannot match without: wrong here would
// mean lost matches, so every doubtful construct must give nothing.
struct RequiredCase {
  const char *name, *pattern;
  // No value means that nothing can be promised and the engine has to be asked about the whole
  // text.
  std::optional<std::string> want;
};
class Required : public testing::TestWithParam<RequiredCase> {};
TEST_P(Required, Literal) { EXPECT_EQ(oc::required_literal(GetParam().pattern), GetParam().want); }
// A run ends where the pattern stops being fixed, and the longest run wins. In "colou?r" the u may
// be missing, which leaves "colo" and "r". In "xyz{2}ab" the z is left out, and of the equally
// long "xy" and "ab" the first is kept. Arguments of an escape must not leak into a run: "\x41BCD"
// uses up 41 and gives "BCD". A single character, as in "a\d", is not enough to be reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, Required,
    testing::Values(
        RequiredCase{"AfterAClassRun", "[A-Za-z_]+_lock\\(", "_lock("},
        RequiredCase{"LongestRun", "ab\\d+cdef", "cdef"},
        RequiredCase{"OptionalCharactersLeftOut", "colou?r", "colo"},
        RequiredCase{"PlusKeepsOne", "ab+c", "ab"},
        RequiredCase{"CountedRepeat", "xyz{2}ab", "xy"},
        RequiredCase{"EscapedSigns", "a\\.b\\(", "a.b("},
        RequiredCase{"NonAscii", "c\xC6\xA1m\\b", "c\xC6\xA1m"},
        RequiredCase{"GroupsPassedOver", "(?:a|b)+needle(x)?", "needle"},
        RequiredCase{"NamedGroup", "(?<n>\\w+)=value", "=value"},
        RequiredCase{"HexEscapeArguments", "\\x41BCD", "BCD"},
        RequiredCase{"HexEscapeInBraces", "\\x{41}BCD", "BCD"},
        RequiredCase{"ControlEscapeArgument", "\\cXYZ", "YZ"},
        RequiredCase{"PropertyArgument", "\\pLxyz", "xyz"},
        RequiredCase{"OctalDigits", "\\012ab", "ab"},
        RequiredCase{"TopLevelAlternation", "needle|haystack", std::nullopt},
        RequiredCase{"InlineOptions", "(?i)needle", std::nullopt},
        RequiredCase{"Quoted", "\\Q(a)\\Eneedle", std::nullopt},
        RequiredCase{"Comment", "(?:(?#()a)needle", std::nullopt},
        RequiredCase{"LiteralBrace", "ab{c", std::nullopt},
        // A brace that opens no repeat must not hide what follows it.
        RequiredCase{"LiteralBraceBeforeAlternation", "ab_lock\\[{x|y{2}", std::nullopt},
        RequiredCase{"OddEscapeBraces", "\\x{4|1}ab|cd", std::nullopt},
        RequiredCase{"OnlyOneCharacter", "a\\d", std::nullopt},
        RequiredCase{"AllOptional", "(?:needle)?x*", std::nullopt}),
    [](const auto &info) { return info.param.name; });

// Where the text is absent the engine is not asked; where it is, the answer
// is the engine's own, also past the first place that holds it.
INSTANTIATE_TEST_SUITE_P(
    Required, Find,
    testing::Values(
        FindCase{"RequiredTextAbsent", opts("[a-z]+_lock\\(", SearchMode::Regex, true),
                 "spin_lock spin_unlock(", {}},
        FindCase{"RequiredTextSeveralTimes", opts("[a-z]+_lock\\(", SearchMode::Regex, true),
                 "a_lock( _lock( spin_lock(x) b_lock", {{0, 7}, {15, 25}}},
        FindCase{"RequiredTextBeforeTheMatch", opts("\\d+px", SearchMode::Regex, true),
                 "px 12px px 3 4px", {{3, 7}, {13, 16}}},
        FindCase{"RequiredTextAtTheVeryEnd", opts("\\d+px", SearchMode::Regex, true),
                 "1px 22px", {{0, 3}, {4, 8}}},
        FindCase{"RequiredTextAtTheVeryStart", opts("px\\d*", SearchMode::Regex, true),
                 "px1 a", {{0, 3}}},
        FindCase{"WholeWordLiteral", opts("cat", SearchMode::Normal, true, true),
                 "concat cat cats cat", {{7, 10}, {16, 19}}},
        FindCase{"CaselessHasNoRequiredText", opts("ab+c", SearchMode::Regex),
                 "ABBC abc", {{0, 4}, {5, 8}}}),
    [](const auto &info) { return info.param.name; });

// The text does contain an "a" before the bad byte, so returning that match would be wrong: the
// whole text is refused. The byte FF cannot occur anywhere in UTF-8.
TEST(FindAll, RefusesTextThatIsNotUtf8) {
  auto r = oc::find_all("a\xFF", opts("a"));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().msg.find("UTF-8"), std::string::npos);
}

struct UnescapeCase {
  std::string in, out;
};
// These cases carry no name, so gtest numbers them; inserting one in the middle renumbers those
// after it.
class Unescape : public testing::TestWithParam<UnescapeCase> {};
TEST_P(Unescape, Text) { EXPECT_EQ(oc::unescape_extended(GetParam().in), GetParam().out); }
// Hex escapes take a fixed number of digits: "\x414" is 41, giving A, followed by a plain 4. The
// number is a code point, not a byte, so "\xff" comes out as two UTF-8 bytes. What cannot be
// decoded stays as typed, including a lone surrogate and a trailing backslash, and decoding
// resumes right after it, as "\x4\n" shows. The NUL result is built by length because a string
// made from "\0" would be empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unescape,
    testing::Values(UnescapeCase{"\\x414", "A4"}, UnescapeCase{"\\x4g", "\\x4g"},
                    UnescapeCase{"\\u00e9", "\xC3\xA9"}, UnescapeCase{"\\ud800", "\\ud800"},
                    UnescapeCase{"\\u12", "\\u12"}, UnescapeCase{"\\x4\\n", "\\x4\n"},
                    UnescapeCase{"\\xff", "\xC3\xBF"}, UnescapeCase{"a\\\\n", "a\\n"},
                    UnescapeCase{"\\r\\t\\q", "\r\t\\q"}, UnescapeCase{"end\\", "end\\"},
                    UnescapeCase{"\\0", std::string(1, '\0')}));

struct ReplaceCase {
  const char *name;
  SearchOptions o;
  std::string text, replacement;
  // UTF-16 units like the results; no value means the whole text.
  std::optional<TextRange> within;
  std::string want;
  // Counts the non-empty matches only, so it may be 0 although the text has changed, as with "^".
  uint32_t count;
};
class Replace : public testing::TestWithParam<ReplaceCase> {};
TEST_P(Replace, TextAndCount) {
  const ReplaceCase &c = GetParam();
  auto r = oc::replace_all(c.text, c.o, c.replacement, c.within);
  // Stops here on failure, since the lines below read the value.
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value().text, c.want);
  EXPECT_EQ(r.value().count, c.count);
}
// A range is searched as a text of its own: {2, 5} of "a b c d" is "b c", so "^" matches at the b.
// One that starts inside a surrogate pair must leave that character whole. For a* over "baaa" the
// empty match before b and the run "aaa" are replaced, but not the empty match right after the
// run, giving "-b-". In "$1x|${1}x" the first reference takes the longest name, "1x", which does
// not exist and yields nothing; the braces end the second one at 1. Outside Regex mode "$" stays
// plain text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    testing::Values(
        ReplaceCase{"CaretOnEveryLine", opts("^", SearchMode::Regex), "a\nb", "> ", std::nullopt,
                    "> a\n> b", 0},
        ReplaceCase{"CaretAfterFinalNewline", opts("^", SearchMode::Regex), "a\nb\n", "> ",
                    std::nullopt, "> a\n> b\n> ", 0},
        ReplaceCase{"EmptyMatchRule", opts("a*", SearchMode::Regex), "baaa", "-", std::nullopt,
                    "-b-", 1},
        ReplaceCase{"WithinIsItsOwnText", opts("^\\w", SearchMode::Regex), "a b c d", "X",
                    TextRange{2, 5}, "a X c d", 1},
        ReplaceCase{"WithinPastEnd", opts("d"), "a b c d", "X", TextRange{6, 100}, "a b c X", 1},
        ReplaceCase{"WithinSplitsSurrogate", opts("x"), kAstral + "x", "y", TextRange{1, 3},
                    kAstral + "y", 1},
        ReplaceCase{"NormalDollarIsLiteral", opts("a"), "a", "$1", std::nullopt, "$1", 1},
        ReplaceCase{"ExtendedEscapes", opts("a", SearchMode::Extended), "a", "\\t$", std::nullopt,
                    "\t$", 1},
        ReplaceCase{"BackslashGroups", opts("(a)b", SearchMode::Regex), "ab", "\\1-\\0",
                    std::nullopt, "a-ab", 1},
        ReplaceCase{"RegexEscapes", opts("a", SearchMode::Regex), "a", "\\n\\\\\\q", std::nullopt,
                    "\n\\\\q", 1},
        ReplaceCase{"LongestNameRun", opts("(a)", SearchMode::Regex), "a", "$1x|${1}x",
                    std::nullopt, "|ax", 1},
        ReplaceCase{"NamedGroup", opts("(?<w>a)", SearchMode::Regex), "a", "[$w][${w}][$$][$]",
                    std::nullopt, "[a][a][$][$]", 1},
        ReplaceCase{"MissingAndUnsetGroups", opts("(a)|(b)", SearchMode::Regex), "a", "<$2$9$zz>",
                    std::nullopt, "<>", 1},
        ReplaceCase{"UnclosedBrace", opts("a", SearchMode::Regex), "a", "${1", std::nullopt, "${1",
                    1},
        ReplaceCase{"CaseSensitiveLiteral", opts("a.", SearchMode::Normal, true), "a.A.a.b", "$0-",
                    TextRange{1, 7}, "a.A.$0-b", 1},
        ReplaceCase{"NoMatch", opts("z"), "abc", "x", std::nullopt, "abc", 0}),
    [](const auto &info) { return info.param.name; });

// An end past the text is accepted and cut to its length, as the replace cases show, but a start
// after the end is an error.
TEST(ReplaceAll, RangeStartingAfterItsEndIsRefused) {
  auto r = oc::replace_all("abc", opts("a"), "x", TextRange{2, 1});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().msg, "invalid range");
}

// Only the expanded replacement is returned, so the "xx " before the match does not appear in the
// result.
TEST(ExpandReplacement, ExpandsAgainstFirstMatchOnly) {
  auto r =
      oc::expand_replacement("xx key=value", opts("(\\w+)=(\\w+)", SearchMode::Regex), "$2:$1\\t");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "value:key\t");
  // Without a match the replacement comes back exactly as typed; not even "\n" is turned into a
  // newline.
  auto none = oc::expand_replacement("abc", opts("z", SearchMode::Regex), "\\1 $1\\n");
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value(), "\\1 $1\\n");
}

// Arguments are lowered into buffers and results lifted back, so this covers the encoding as well
// as the search. The range {1, 5} leaves out the first a, hence one replacement.
TEST(SearchEntries, ResultsAndErrorsCrossTheTable) {
  CallStatus st{};
  auto r = lift<oc::ReplaceResult>(olmaris_code_fn_func_replace_all(
      buf("a b a"), oc::wire::lower(opts("a")), buf("x"),
      oc::wire::lower(std::optional<TextRange>(TextRange{1, 5})), &st));
  EXPECT_EQ(st.code, 0);
  EXPECT_EQ(r.text, "a b x");
  EXPECT_EQ(r.count, 1u);

  // The status is cleared so that the code and error read below can only come from the second
  // call.
  st = {};
  CoreBuffer out = olmaris_code_fn_func_find_all(buf("a"), oc::wire::lower(opts("")), &st);
  EXPECT_EQ(st.code, 1);
  EXPECT_EQ(out.len, 0u);
  // Compares the whole error, not just its text, so the kind must survive the crossing too.
  EXPECT_EQ(lift<oc::CodeError>(st.error_buf), oc::invalid("empty pattern"));
}

TEST(SearchMethods, AnswerThroughJson) {
  // The answer is copied into a string before oc_free gives back the buffer returned by oc_call.
  auto run = [](const char *method, const char *args) {
    char *out = oc_call(method, args);
    std::string s(out);
    oc_free(out);
    return s;
  };
  // Options may be given as an array in field order, here pattern, mode and the three flags. The
  // escape reaches the JSON parser undecoded because this is a raw string; é is two bytes but one
  // unit, so the second a starts at 2.
  EXPECT_EQ(run("find_all", R"({"text":"a\u00e9a","options":["a","Normal",false,false,false]})"),
            R"({"ok":[{"start":0,"end":1},{"start":2,"end":3}]})");
  // The same options as an object with named fields. The range {1, 3} covers " b", so the first a
  // is left alone.
  EXPECT_EQ(run("replace_all",
                R"({"text":"a b","options":{"pattern":"\\w","mode":"Regex","match_case":true,)"
                R"("whole_word":false,"dot_matches_newline":false},"replacement":"<$0>",)"
                R"("within":{"start":1,"end":3}})"),
            R"({"ok":{"text":"a <b>","count":1}})");
  // Leaving out "within" means the whole text.
  EXPECT_EQ(run("replace_all", R"({"text":"ab","options":["b","Normal",false,false,false],)"
                               R"("replacement":"c"})"),
            R"({"ok":{"text":"ac","count":1}})");
  // The raw string needs its own delimiter because the pattern "(a)" followed by a quote would
  // otherwise end it. JSON turns each double backslash into one, so the replacement that arrives
  // is "\1\1".
  EXPECT_EQ(run("expand_replacement", R"j({"matched":"ab","options":["(a)","Regex",false,)j"
                                      R"j(false,false],"replacement":"\\1\\1"})j"),
            R"({"ok":"aa"})");
  // Errors arrive here as one string with the kind spelled out in front, whereas the table
  // delivers a structured error holding the bare message.
  EXPECT_EQ(run("find_all", R"({"text":"a","options":["","Normal",false,false,false]})"),
            R"({"err":"invalid input: empty pattern"})");
}

}  // namespace
