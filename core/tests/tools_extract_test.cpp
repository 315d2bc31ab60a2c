/*
 * Checks the tools that pull addresses and numbers out of free text, the Unicode and slug tools,
 * and the number summary. Text cases go through oc::run_text_tool, and the extraction ones expect
 * matches one per line in order of appearance. The summary is called directly and compared field
 * by field; it splits at a comma that number extraction keeps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tools/tools.h"

namespace {

struct ToolCase {
  std::string id, in, out;
};
std::ostream &operator<<(std::ostream &os, const ToolCase &c) {
  return os << c.id << " on \"" << c.in << "\"";
}

class TextTools : public testing::TestWithParam<ToolCase> {};
TEST_P(TextTools, Transform) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), GetParam().out);
}

// Matches are not deduplicated, and a URL keeps a trailing comma or dot but stops at a closing
// bracket. A number takes at most one separator: "1.000.000" matches 1.000, the next dot cannot
// start a number, and 000 follows. In "10-20" the hyphen counts as a sign.
INSTANTIATE_TEST_SUITE_P(
    Extraction, TextTools,
    testing::Values(
        ToolCase{"extract_emails", "mail a.b@x.org, c@d.co.uk; bad@x a.b@x.org",
                 "a.b@x.org\nc@d.co.uk\na.b@x.org"},
        ToolCase{"extract_urls", "see https://a.b/c?d=1, (http://x.y/z) <https://q.r>'",
                 "https://a.b/c?d=1,\nhttp://x.y/z\nhttps://q.r"},
        ToolCase{"extract_urls", "go to https://a.b.\nor [https://c.d/é]",
                 "https://a.b.\nhttps://c.d/é"},
        ToolCase{"extract_urls", "ftp://x.y http:/ https://", ""},
        ToolCase{"extract_ips", "1.2.3.4.5", "1.2.3.4"}, ToolCase{"extract_ips", "256.1.1.1", ""},
        ToolCase{"extract_ips", "abc1.2.3.4", ""},
        ToolCase{"extract_ips", "10.0.0.1, 192.168.1.255 and 01.2.3.4",
                 "10.0.0.1\n192.168.1.255\n01.2.3.4"},
        ToolCase{"extract_ips", "é1.2.3.4", ""},  // a letter outside ASCII is a word character
        ToolCase{"extract_numbers", "10-20", "10\n-20"},
        ToolCase{"extract_numbers", "1.000.000", "1.000\n000"},
        ToolCase{"extract_numbers", "3,5 and x7", "3,5\n7"},
        ToolCase{"extract_numbers", "\xD9\xA3\xD9\xA4", "\xD9\xA3\xD9\xA4"},  // Arabic-Indic digits
        ToolCase{"extract_numbers", "none", ""}));

// Đ has no canonical decomposition, so dropping combining marks alone would not give D. Slugs work
// line by line, and letters that do not reduce to ASCII act as separators, as ß does in
// "stra-e-5".
INSTANTIATE_TEST_SUITE_P(
    UnicodeAndVietnamese, TextTools,
    testing::Values(ToolCase{"nfc", "e\xCC\x81", "é"}, ToolCase{"nfd", "é", "e\xCC\x81"},
                    ToolCase{"nfc", "\xEF\xAC\x81", "\xEF\xAC\x81"},  // no compatibility forms
                    ToolCase{"nfd", "\xEF\xAC\x81", "\xEF\xAC\x81"},
                    ToolCase{"strip_accents", "Đà Nẵng\ntiếng Việt", "Da Nang\ntieng Viet"},
                    ToolCase{"slugify", "Tiếng Việt có dấu!", "tieng-viet-co-dau"},
                    ToolCase{"slugify", " -- Hello__World -- ", "hello-world"},
                    ToolCase{"slugify", "Straße 5", "stra-e-5"},
                    ToolCase{"slugify", "Đà Nẵng\n\nΑθήνα x\n", "da-nang\n\nx\n"}));

TEST(UnicodeForms, RoundTripVietnamese) {
  const std::string text = "Tiếng Việt có dấu: Đà Nẵng, Huế";
  auto d = oc::run_text_tool("nfd", text);
  ASSERT_TRUE(d.ok());
  // Without a changed middle form the round trip would prove nothing.
  EXPECT_NE(d.value(), text);
  auto c = oc::run_text_tool("nfc", d.value());
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c.value(), text);
}

struct SummaryCase {
  std::string in;
  uint32_t count;
  double sum, average;
};
class SummarizeNumbers : public testing::TestWithParam<SummaryCase> {};
TEST_P(SummarizeNumbers, CountsSumsAverages) {
  auto s = oc::summarize_numbers(GetParam().in);
  EXPECT_EQ(s.count, GetParam().count);
  EXPECT_EQ(s.sum, GetParam().sum);
  EXPECT_EQ(s.average, GetParam().average);
}
// "1.5.5" reads as 1.5 and 5: sum 6.5, average 3.25. The sums and averages here are exact in
// binary, so plain equality on doubles holds.
INSTANTIATE_TEST_SUITE_P(Cases, SummarizeNumbers,
                         testing::Values(SummaryCase{"10 items, -2.5 and 7.5", 3, 15, 5},
                                         SummaryCase{"1,5", 2, 6, 3},
                                         SummaryCase{"1.5.5", 2, 6.5, 3.25},
                                         // Digits of other scripts match but are not read.
                                         SummaryCase{"\xD9\xA3 and 4", 1, 4, 4}));

TEST(SummarizeNumbers, NoNumbersGiveNegativeZeroSum) {
  auto s = oc::summarize_numbers("no digits");
  EXPECT_EQ(s.count, 0u);
  // Zero and negative zero compare equal, so signbit is needed to tell them apart.
  EXPECT_TRUE(s.sum == 0 && std::signbit(s.sum));
  EXPECT_TRUE(s.average == 0 && !std::signbit(s.average));
}

}  // namespace
