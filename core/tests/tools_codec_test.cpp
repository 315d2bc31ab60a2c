/*
 * Pins the encoding tools, their inverses and the JWT reader to exact output and exact error text.
 * Success tables and the failure table both go through oc::run_text_tool, but one kind expects a
 * value and the other a CodeError whose message is the third field of the case. The last test
 * follows decoded bytes further, through the step that turns them into text, where byte-order
 * marks, line ends and bytes that are not UTF-8 matter.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tools/tools.h"

namespace {

const std::string kAngles = "<<?\?\?>>";

struct ToolCase {
  std::string id, in, out;
};
std::ostream &operator<<(std::ostream &os, const ToolCase &c) {
  return os << c.id << " on \"" << c.in << "\"";
}

class EncodeTools : public testing::TestWithParam<ToolCase> {};
TEST_P(EncodeTools, Transform) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), GetParam().out);
}

// Decoding skips white space, the no-break space included, and is lenient about padding: "w6k" has
// none, "YW Jj=" and "YQ====" have too much. The URL-safe encoder writes no padding.
INSTANTIATE_TEST_SUITE_P(
    Base64, EncodeTools,
    testing::Values(
        ToolCase{"base64_encode", "", ""}, ToolCase{"base64_encode", "abc", "YWJj"},
        ToolCase{"base64_encode", kAngles, "PDw/Pz8+Pg=="},
        ToolCase{"base64url_encode", kAngles, "PDw_Pz8-Pg"}, ToolCase{"base64_encode", "é", "w6k="},
        ToolCase{"base64url_encode", "é", "w6k"}, ToolCase{"base64_decode", "YWJj", "abc"},
        ToolCase{"base64_decode", "YW Jj", "abc"}, ToolCase{"base64_decode", "YW Jj=", "abc"},
        ToolCase{"base64_decode", "YW\nJj\n\xC2\xA0", "abc"},
        ToolCase{"base64_decode", "PDw/Pz8+Pg==", kAngles},
        ToolCase{"base64url_decode", "PDw_Pz8-Pg", kAngles}, ToolCase{"base64_decode", "w6k", "é"},
        ToolCase{"base64_decode", "", ""}, ToolCase{"base64_decode", "YQ====", "a"}));

// A percent sign without two hex digits stays as it is, so "%zz" and a final "%4" pass through.
// Unescaping makes a single pass: "&amp;lt;" becomes "&lt;" and not "<". Entities outside the
// handled set, such as "&copy;", are left alone.
INSTANTIATE_TEST_SUITE_P(
    Text, EncodeTools,
    testing::Values(ToolCase{"url_encode", "a-b c.é", "a%2Db%20c%2E%C3%A9"},
                    ToolCase{"url_decode", "a+b%20c%zz", "a b c%zz"},
                    ToolCase{"url_decode", "%C3%a9%2B%4", "é+%4"},
                    ToolCase{"url_decode", "%FF100%",
                             "\xEF\xBF\xBD"
                             "100%"},
                    ToolCase{"html_escape", "\"<&'>", "&quot;&lt;&amp;&#39;&gt;"},
                    ToolCase{"html_unescape", "&amp;lt;", "&lt;"},
                    ToolCase{"html_unescape",
                             "&lt;b&gt; &quot;x&quot; &#39;&apos;&nbsp;&copy;&#60;",
                             "<b> \"x\" ''\xC2\xA0&copy;&#60;"},
                    ToolCase{"json_escape", "\t\"é\\", "\\t\\\"é\\\\"},
                    ToolCase{"json_escape", "\x01/\x7F\n", "\\u0001/\x7F\\n"},
                    ToolCase{"json_unescape", "a\\tb\\u00e9\\/\\\"", "a\tbé/\""},
                    ToolCase{"json_unescape", "\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
                    ToolCase{"json_unescape", "", ""}, ToolCase{"hex_encode", "Hi", "48 69"},
                    ToolCase{"hex_encode", "", ""}, ToolCase{"hex_encode", "é", "c3 a9"},
                    ToolCase{"hex_decode", "48 69", "Hi"}, ToolCase{"hex_decode", "4869", "Hi"},
                    ToolCase{"hex_decode", "48:69", "Hi"}, ToolCase{"hex_decode", "C3A9", "é"}));

// Every failure the decoders report, with their exact messages.
class EncodeFailures : public testing::TestWithParam<ToolCase> {};
TEST_P(EncodeFailures, Message) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  // The streamed value is evaluated only when the assertion fails, which is just when there is a
  // value to read.
  ASSERT_FALSE(r.ok()) << r.value();
  EXPECT_EQ(r.error(), oc::CodeError::invalid(GetParam().out));
}
// R is 17 in base64, binary 010001; two symbols carry 12 bits for one 8-bit byte, so its low four
// bits must be zero and are not. Offsets and lengths count bytes after white space is removed:
// "YWJj Z" has 5. json_unescape reads its input between added quotes, so in a"b the stray b is
// column 4 of "a"b".
INSTANTIATE_TEST_SUITE_P(
    Decoders, EncodeFailures,
    testing::Values(
        ToolCase{"base64_decode", "YR==", "Invalid last symbol 82, offset 1."},
        ToolCase{"base64_decode", "YWJ=", "Invalid last symbol 74, offset 2."},
        ToolCase{"base64_decode", "Y", "Invalid input length: 1"},
        ToolCase{"base64_decode", "YWJj Z", "Invalid input length: 5"},
        ToolCase{"base64_decode", "YW=Jj", "Invalid symbol 61, offset 2."},
        ToolCase{"base64_decode", "PDw_", "Invalid symbol 95, offset 3."},
        ToolCase{"base64url_decode", "PDw/", "Invalid symbol 47, offset 3."},
        ToolCase{"base64_decode", "YWé", "Invalid symbol 195, offset 2."},
        // A stray last symbol is named before an earlier bad one.
        ToolCase{"base64_decode", "!AAA!", "Invalid symbol 33, offset 4."},
        ToolCase{"base64_decode", "!AAAA", "Invalid symbol 33, offset 0."},
        ToolCase{"hex_decode", "48 6", "odd number of hex digits"},
        ToolCase{"json_unescape", "a\nb",
                 "JSON error at line 2, column 0: control character (\\u0000-\\u001F) found "
                 "while parsing a string at line 2 column 0"},
        ToolCase{"json_unescape", "a\"b",
                 "JSON error at line 1, column 4: trailing characters at line 1 column 4"},
        ToolCase{"json_unescape", "\\q",
                 "JSON error at line 1, column 3: invalid escape at line 1 column 3"},
        ToolCase{"jwt_decode", "  abc  ", "not a JWT (expected header.payload.signature)"},
        ToolCase{"jwt_decode", "", "not a JWT (expected header.payload.signature)"},
        ToolCase{"jwt_decode", "e30.a!b", "Invalid symbol 33, offset 1."},
        ToolCase{"jwt_decode", "e30.bm90anNvbg.sig",
                 "JSON error at line 1, column 2: expected ident at line 1 column 2"},
        ToolCase{"jwt_decode", ".",
                 "JSON error at line 1, column 0: EOF while parsing a value at line 1 column 0"}));

const std::string kHeader = "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9";
const std::string kPayload =
    "eyJzdWIiOiIxMjM0NTY3ODkwIiwibmFtZSI6IkpvaG4gRG9lIiwiaWF0IjoxNTE2MjM5MDIyfQ";
// Each part is printed under its own heading line and ends in a newline.
const std::string kDecoded =
    "// header\n{\n  \"alg\": \"HS256\",\n  \"typ\": \"JWT\"\n}\n"
    "// payload\n{\n  \"sub\": \"1234567890\",\n  \"name\": \"John Doe\",\n  \"iat\": "
    "1516239022\n}\n";

// Surrounding white space is trimmed, and whatever follows the second dot leaves the output
// unchanged; the last case has no third part at all. A repeated member keeps its last value, here
// 2.
INSTANTIATE_TEST_SUITE_P(
    Jwt, EncodeTools,
    testing::Values(ToolCase{"jwt_decode",
                             kHeader + "." + kPayload +
                                 ".SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c",
                             kDecoded},
                    ToolCase{"jwt_decode", "\n " + kHeader + "." + kPayload + " \n", kDecoded},
                    ToolCase{"jwt_decode", kHeader + "." + kPayload + ".x.y.z", kDecoded},
                    // Padding and a repeated member are read as the JSON tools read them.
                    ToolCase{"jwt_decode", "e30=.eyJhIjoxLCJhIjoyfQ==",
                             "// header\n{}\n// payload\n{\n  \"a\": 2\n}\n"}));

TEST(DecodedBytes, GoThroughTextDecoding) {
  // "Hi" as UTF-16LE with a byte-order mark: FF FE 48 00 69 00.
  auto r = oc::run_text_tool("base64_decode", "//5IAGkA");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "Hi");
  // UTF-16BE with its mark, CR LF inside: the line end comes out as LF.
  r = oc::run_text_tool("base64url_decode", "/v8ASABpAA0ACgDp");
  ASSERT_FALSE(r.ok());  // "/" is not of the URL-safe alphabet
  r = oc::run_text_tool("base64_decode", "/v8ASABpAA0ACgDp");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "Hi\né");
  // CR LF inside decoded bytes comes out as LF.
  r = oc::run_text_tool("hex_decode", "61 0d 0a 62");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), "a\nb");
  // The 0 of 0x stays: 04 80 69, not "Hi".
  r = oc::run_text_tool("hex_decode", "0x48 0x69");
  ASSERT_TRUE(r.ok());
  // Dropping each x leaves the six digits 048069, an even count, so decoding succeeds with other
  // bytes instead of failing.
  EXPECT_NE(r.value(), "Hi");
}

}  // namespace
