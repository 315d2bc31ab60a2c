/*
 * Runs the case-changing text tools on small inputs and compares the whole output, then checks
 * directly the word splitter whose breaks the identifier cases show. Each table entry names a
 * tool, goes through oc::run_text_tool and has to succeed before its value is read. Letter cases
 * map text in place, while identifier cases rebuild each line from its words.
 */
#include "tools/case.h"

#include <gtest/gtest.h>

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

class CaseTools : public testing::TestWithParam<ToolCase> {};
TEST_P(CaseTools, Transform) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), GetParam().out);
}

// Capital and small sigma, and the final form.
#define SIGMA "\xCE\xA3"
#define SMALL_SIGMA "\xCF\x83"
#define FINAL_SIGMA "\xCF\x82"

INSTANTIATE_TEST_SUITE_P(
    Letters, CaseTools,
    testing::Values(
        ToolCase{"upper", "straße", "STRASSE"}, ToolCase{"lower", "ΟΔΟ" SIGMA, "οδο" FINAL_SIGMA},
        ToolCase{"lower", SIGMA "Α " SIGMA, SMALL_SIGMA "α " SMALL_SIGMA},
        ToolCase{"lower", "İ", "i\xCC\x87"},  // full mapping, no Turkish rule
        ToolCase{"upper", "i ŉ", "I ʼN"},
        ToolCase{"title", "hello wORLD-wide_web 2nd", "Hello World-Wide_Web 2nd"},
        ToolCase{"title", "o'neil jean-luc\nßa", "O'neil Jean-Luc\nSSa"},
        // Each character maps on its own, so no final form inside title.
        ToolCase{"title", "ΟΔΟ" SIGMA, "Οδο" SMALL_SIGMA},
        ToolCase{"sentence", "HELLO. how ARE you? fine", "Hello. How are you? Fine"},
        ToolCase{"sentence", "3 apples", "3 Apples"}, ToolCase{"sentence", "a\nb! c", "A\nB! C"},
        ToolCase{"invert", "Hello World 1", "hELLO wORLD 1"}, ToolCase{"invert", "ß Ǆ", "SS ǆ"}));

// Lines are converted one by one: "--\nx y" has no word on its first line, which stays empty, and
// camel starts afresh with a small x. In the pascal sigma case the word is lowered as a whole, so
// the sigma takes its final form, unlike under title.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, CaseTools,
    testing::Values(ToolCase{"camel", "Hello world-foo_bar", "helloWorldFooBar"},
                    ToolCase{"pascal", "myJSONValue", "MyJsonvalue"},
                    ToolCase{"snake", "parseXMLFile", "parse_xmlfile"},
                    ToolCase{"snake", "XMLParser version2Beta", "xmlparser_version2_beta"},
                    ToolCase{"kebab", "Tiếng Việt", "tiếng-việt"},
                    ToolCase{"constant", "a b\nc", "A_B\nC"}, ToolCase{"camel", "!!!\n", "\n"},
                    ToolCase{"camel", "--\nx y", "\nxY"},
                    ToolCase{"pascal", "ΟΔΟ" SIGMA " straße", "Οδο" FINAL_SIGMA "Straße"},
                    ToolCase{"constant", "straße", "STRASSE"}, ToolCase{"snake", "", ""}));

TEST(Words, BreakBeforeCapitalsAfterSmallLettersOrDigits) {
  using V = std::vector<std::string_view>;
  // A break needs a small letter or ASCII digit before the capital. In parseXMLFile only e before
  // X qualifies; L before F does not, so XMLFile stays one word.
  EXPECT_EQ(oc::tools::words("parseXMLFile"), (V{"parse", "XMLFile"}));
  EXPECT_EQ(oc::tools::words("version2Beta"), (V{"version2", "Beta"}));
  EXPECT_EQ(oc::tools::words("  a--b__Cd "), (V{"a", "b", "Cd"}));
  EXPECT_EQ(oc::tools::words("٣x"), (V{"٣x"}));  // a non-ASCII digit sets no break
  EXPECT_EQ(oc::tools::words("٣X"), (V{"٣X"}));
}

}  // namespace
