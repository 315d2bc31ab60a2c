/*
 * Checks the JSON layouts, the reader's limits and messages, and the validator. Layout tools parse
 * and write anew, so the expected text shows canonical numbers, escapes and merged names and not
 * the input's spelling. Failures give the position twice, in the tool's prefix and in the reader's
 * own message, while the validator returns line and column as fields and treats bad JSON as a
 * normal result.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tools/tools.h"
#include "frame/util.h"

namespace {

struct ToolCase {
  std::string id, in, out;
};
std::ostream &operator<<(std::ostream &os, const ToolCase &c) {
  // Cut to 80 bytes, as one input is 256 brackets long.
  return os << c.id << " on \"" << c.in.substr(0, 80) << "\"";
}

class JsonTools : public testing::TestWithParam<ToolCase> {};
TEST_P(JsonTools, Transform) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), GetParam().out);
}

const std::string kBA = R"({"b":1.50,"a":[]})";

// Names sort by byte value, so Z (0x5A) precedes _ (0x5F) and a (0x61), and sorting reaches
// objects inside arrays. 1E2 prints as 100.0 and -0 as -0.0, the integer extremes stay exact, and
// 1e-400 is too small for a double and becomes 0.0.
INSTANTIATE_TEST_SUITE_P(
    Layouts, JsonTools,
    testing::Values(
        ToolCase{"json_format", kBA, "{\n  \"b\": 1.5,\n  \"a\": []\n}"},
        ToolCase{"json_minify", " \n" + kBA + "\t", R"({"b":1.5,"a":[]})"},
        ToolCase{"json_sort_keys", kBA, "{\n  \"a\": [],\n  \"b\": 1.5\n}"},
        ToolCase{
            "json_sort_keys", R"([{"a":1,"Z":2,"_":3},{"y":[{"d":0,"c":0}],"x":{}}])",
            "[\n  {\n    \"Z\": 2,\n    \"_\": 3,\n    \"a\": 1\n  },\n  {\n    \"x\": {},\n"
            "    \"y\": [\n      {\n        \"c\": 0,\n        \"d\": 0\n      }\n    ]\n  }\n]"},
        // The writer's canonical numbers and strings.
        ToolCase{"json_minify",
                 R"([1E2,-0,0.1e1,18446744073709551615,-9223372036854775808,1e-400])",
                 "[100.0,-0.0,1.0,18446744073709551615,-9223372036854775808,0.0]"},
        ToolCase{"json_minify", R"(["\u00e9\/\u001f\u007f", "é"])", "[\"é/\\u001f\x7F\",\"é\"]"},
        ToolCase{"json_format", "[[],{},[1]]", "[\n  [],\n  {},\n  [\n    1\n  ]\n]"},
        ToolCase{"json_format", "\"x\"", "\"x\""},
        // A repeated name keeps its first place and takes the last value, at any depth.
        ToolCase{"json_minify", R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},
        ToolCase{"json_format", R"({"a":1,"b":2,"a":3})", "{\n  \"a\": 3,\n  \"b\": 2\n}"},
        ToolCase{"json_sort_keys", R"({"b":1,"a":2,"b":{"y":1,"x":2,"y":3}})",
                 "{\n  \"a\": 2,\n  \"b\": {\n    \"x\": 2,\n    \"y\": 3\n  }\n}"},
        ToolCase{"json_minify", R"([{"k":1,"k":[{"j":1,"j":2}]}])", R"([{"k":[{"j":2}]}])"}));

TEST(JsonTools, RepeatedNamesInLargeObjects) {
  std::string in = "{", expect = "{";
  for (int k = 0; k < 40; ++k) {
    std::string m = "\"k";
    m += oc::to_dec(k);
    m += "\":";
    m += oc::to_dec(k);
    in += m;
    in += ',';
    // The input keeps a comma after each member because more k3 entries follow; the expected text
    // needs commas only between members.
    if (k) expect += ',';
    // k3 stays fourth but takes the value of its last repeat, so "mid" is lost as well as 3.
    expect += k == 3 ? std::string("\"k3\":\"last\"") : m;
  }
  in += "\"k3\":\"mid\",\"k3\":\"last\"}";
  expect += "}";
  auto r = oc::run_text_tool("json_minify", in);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), expect);
}

class JsonFailures : public testing::TestWithParam<ToolCase> {};
TEST_P(JsonFailures, Message) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  ASSERT_FALSE(r.ok()) << r.value();
  EXPECT_EQ(r.error(), oc::CodeError::invalid(GetParam().out));
}
// Columns count from 1, and column 0 means nothing has been read on that line yet. In "[1e400]"
// the number ends at column 6, where its overflow is reported. The 128th open bracket already
// exceeds the limit.
INSTANTIATE_TEST_SUITE_P(
    Reader, JsonFailures,
    testing::Values(
        ToolCase{"json_format", "",
                 "JSON error at line 1, column 0: EOF while parsing a value at line 1 column 0"},
        ToolCase{"json_minify", "{} {}",
                 "JSON error at line 1, column 4: trailing characters at line 1 column 4"},
        ToolCase{"json_sort_keys", "{\n  \"a\": 1,\n}",
                 "JSON error at line 3, column 1: trailing comma at line 3 column 1"},
        ToolCase{"json_format", "[1e400]",
                 "JSON error at line 1, column 6: number out of range at line 1 column 6"},
        ToolCase{
            "json_format", std::string(128, '[') + std::string(128, ']'),
            "JSON error at line 1, column 128: recursion limit exceeded at line 1 column 128"}));

TEST(JsonTools, NestingBelowTheLimitReads) {
  // One level fewer than the failing case, which fixes the limit between 127 and 128.
  std::string deep = std::string(127, '[') + std::string(127, ']');
  auto r = oc::run_text_tool("json_minify", deep);
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), deep);
}

struct CheckCase {
  std::string in;
  oc::JsonCheck check;
};
class ValidateJson : public testing::TestWithParam<CheckCase> {};
TEST_P(ValidateJson, Reports) { EXPECT_EQ(oc::validate_json(GetParam().in), GetParam().check); }
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateJson,
    testing::Values(CheckCase{R"({"a": [1, 2.5, null]})", {true, 0, 0, ""}},
                    CheckCase{"", {false, 1, 0, "EOF while parsing a value at line 1 column 0"}},
                    CheckCase{"  \n",
                              {false, 2, 0, "EOF while parsing a value at line 2 column 0"}},
                    CheckCase{"[1] x", {false, 1, 5, "trailing characters at line 1 column 5"}},
                    CheckCase{"{\"a\" 1}", {false, 1, 6, "expected `:` at line 1 column 6"}},
                    CheckCase{R"({"a":1,"a":2})", {true, 0, 0, ""}}));

}  // namespace
