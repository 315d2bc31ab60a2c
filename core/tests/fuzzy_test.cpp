#include "fsops/fuzzy.h"

#include <gtest/gtest.h>

#include "../include/olmaris_code.h"
#include "support.h"

namespace {

using oc_test::call;

using Strings = std::vector<std::string>;

// ---- accent_insensitive_contains

struct ContainsCase {
  std::string name, query;
  bool want;
};
class Contains : public testing::TestWithParam<ContainsCase> {};
TEST_P(Contains, EveryFoldedWordOccurs) {
  EXPECT_EQ(oc::accent_insensitive_contains(GetParam().name, GetParam().query), GetParam().want)
      << GetParam().name << " / " << GetParam().query;
}
INSTANTIATE_TEST_SUITE_P(Cases, Contains,
                         testing::Values(ContainsCase{"M\xC3\xA3 ho\xC3\xA1 Base64", "base ma",
                                                      true},
                                         // No initials, no subsequences.
                                         ContainsCase{"M\xC3\xA3 ho\xC3\xA1 Base64", "mah", false},
                                         ContainsCase{"M\xC3\xA3 ho\xC3\xA1 Base64", "", true},
                                         ContainsCase{"M\xC3\xA3 ho\xC3\xA1 Base64", " \t\n", true},
                                         // Accents on the query side fold away too.
                                         ContainsCase{"Ma hoa", "M\xC3\x83 HO\xC3\x81", true},
                                         // Words may overlap, repeat and come in any order.
                                         ContainsCase{"banana", "nan ana ana", true},
                                         ContainsCase{"Sort Lines", "lines  sort", true},
                                         ContainsCase{"Sort Lines", "sort linesx", false},
                                         // A no-break space separates words as well.
                                         ContainsCase{"Sort Lines", "lines\xC2\xA0sort", true},
                                         ContainsCase{"ab", "abc", false},
                                         ContainsCase{"", "a", false}, ContainsCase{"", "", true}));

// ---- fuzzy scores, spelled out

struct ScoreCase {
  std::string item, query;
  std::optional<int64_t> want;
};
class Score : public testing::TestWithParam<ScoreCase> {};
TEST_P(Score, IsExact) {
  EXPECT_EQ(oc::fuzzy_score(GetParam().item, GetParam().query), GetParam().want)
      << GetParam().item << " / " << GetParam().query;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Score,
    testing::Values(
        // m in the name (10+8+10), r after "." (10+8+10), minus 11 characters.
        ScoreCase{"src/main.rs", "m r", 45},
        // The greedy walk takes the m of "domain" (10), not that of "model".
        ScoreCase{"src/domain/model.rs", "m r", 19}, ScoreCase{"README.md", "m r", std::nullopt},
        ScoreCase{"Makefile", "m r", std::nullopt},
        // r at the name start, then five adjacent characters of 25+8.
        ScoreCase{"readme.md", "readme", 184}, ScoreCase{"a/b/readme.md", "readme", 180},
        // The r of "src" is taken first; m starts a word after "_".
        ScoreCase{"src/read_me.md", "readme", 141},
        // Accents and case fold away on both sides.
        ScoreCase{"docs/M\xE1\xBB\xA5"
                  "c l\xE1\xBB\xA5"
                  "c.md",
                  "muc", 79},
        ScoreCase{"docs/muc.md",
                  "M\xE1\xBB\xA4"
                  "C",
                  83},
        ScoreCase{"", "a", std::nullopt}, ScoreCase{"abc", "", std::nullopt},
        // A backslash ends the path part but starts no word.
        ScoreCase{"x\\y/z", "y", 5}, ScoreCase{"x_y/z", "y", 15}, ScoreCase{"x\\y", "y", 25},
        // The name start is counted on the item as given, and a Hangul
        // syllable folds into three jamo: j = 2 is the name start here.
        ScoreCase{"\xED\x95\x9C/ab", "\xE1\x86\xAB", 22},
        // Characters beyond the last match still cost a point each.
        ScoreCase{"a", "a", 27}, ScoreCase{"a.txt", "a", 23}));

// ---- fuzzy_filter

TEST(FuzzyFilter, RanksByScoreAndDropsNonMatches) {
  EXPECT_EQ(
      oc::fuzzy_filter({"README.md", "src/domain/model.rs", "Makefile", "src/main.rs"}, "m r", 200),
      (Strings{"src/main.rs", "src/domain/model.rs"}));
  EXPECT_EQ(oc::fuzzy_filter({"src/read_me.md", "a/b/readme.md", "readme.md"}, "readme", 200),
            (Strings{"readme.md", "a/b/readme.md", "src/read_me.md"}));
  EXPECT_EQ(oc::fuzzy_filter({"src/read_me.md", "a/b/readme.md", "readme.md"}, "readme", 2),
            (Strings{"readme.md", "a/b/readme.md"}));
}

TEST(FuzzyFilter, EqualScoresComeInByteOrderOfTheItemsAsGiven) {
  // Both fold to "b/x"; the results are the items themselves, upper case first.
  EXPECT_EQ(oc::fuzzy_filter({"b/x", "B/x", "b/x", "a/x"}, "x", 10),
            (Strings{"B/x", "a/x", "b/x", "b/x"}));
}

TEST(FuzzyFilter, ABlankQueryKeepsTheGivenOrder) {
  const Strings items{"z", "a", "z", "m"};
  EXPECT_EQ(oc::fuzzy_filter(items, "", 10), items);
  EXPECT_EQ(oc::fuzzy_filter(items, " \t\xE3\x80\x80", 3), (Strings{"z", "a", "z"}));
  EXPECT_EQ(oc::fuzzy_filter(items, "", 0), Strings{});
  EXPECT_EQ(oc::fuzzy_filter(items, "z", 0), Strings{});
  EXPECT_EQ(oc::fuzzy_filter({}, "z", 10), Strings{});
}

// ---- the JSON methods

struct CallCase {
  const char *method, *args, *reply;
};
class JsonMethods : public testing::TestWithParam<CallCase> {};
TEST_P(JsonMethods, Reply) {
  EXPECT_EQ(call(GetParam().method, GetParam().args), GetParam().reply);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMethods,
    testing::Values(
        CallCase{"strip_accents", "{\"text\":\"\xC4\x90\xC3\xA0 N\xE1\xBA\xB5ng\"}",
                 "{\"ok\":\"Da Nang\"}"},
        CallCase{"strip_accents", "{}",
                 "{\"err\":\"argument `text`: invalid type: null, expected a string\"}"},
        CallCase{"accent_insensitive_contains",
                 "{\"name\":\"M\xC3\xA3 ho\xC3\xA1 Base64\",\"query\":\"base ma\"}",
                 "{\"ok\":true}"},
        CallCase{"accent_insensitive_contains", "{\"name\":\"x\",\"query\":\"y\"}",
                 "{\"ok\":false}"},
        CallCase{"fuzzy_filter",
                 "{\"items\":[\"README.md\",\"src/domain/model.rs\",\"src/main.rs\"],"
                 "\"query\":\"m r\",\"limit\":1}",
                 "{\"ok\":[\"src/main.rs\"]}"},
        // limit defaults to 100 when missing or null.
        CallCase{"fuzzy_filter", "{\"items\":[\"b\",\"a\"],\"query\":\"\",\"limit\":null}",
                 "{\"ok\":[\"b\",\"a\"]}"},
        CallCase{"fuzzy_filter", "{\"items\":[\"b\",\"a\"],\"query\":\"\",\"limit\":-1}",
                 "{\"err\":\"argument `limit`: invalid value: integer `-1`, expected u32\"}"},
        CallCase{"fuzzy_filter", "{\"items\":[\"b\",1],\"query\":\"\"}",
                 "{\"err\":\"argument `items`: invalid type: integer `1`, expected a string\"}"}));

}  // namespace
