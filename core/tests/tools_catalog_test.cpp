/*
 * Checks the tool catalogue, the dispatch by id and the two outer ways into the tools. The
 * catalogue rows drive the tests: their ids are run on empty and awkward inputs, so a listed tool
 * without a dispatch shows up. JSON calls take a method name and argument text and return a string
 * to free; the typed entries take buffers, report through a CallStatus and return encoded records
 * or text.
 */
#include <gtest/gtest.h>
#include <unicode/normalizer2.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "../include/olmaris_code.h"
#include "support.h"
#include "tools/tools.h"
#include "frame/util.h"
#include "frame/wire.h"

namespace {

using oc_test::buf;
using oc_test::take;

bool is_nfc(const std::string &s) {
  // ICU functions do nothing when handed a status that already holds a failure, so it must start
  // as U_ZERO_ERROR.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *n = icu::Normalizer2::getNFCInstance(status);
  return n->isNormalized(icu::UnicodeString::fromUTF8(s), status) && U_SUCCESS(status);
}

TEST(ToolCatalog, FortyNineRowsInOrderWithExactNames) {
  auto tools = oc::text_tools();
  // Stops here on a wrong size, since the fixed indexes below could otherwise read past the end.
  ASSERT_EQ(tools.size(), 49u);
  EXPECT_EQ(tools.front(),
            (oc::ToolInfo{"sort_asc", "lines", "Sort lines A→Z", "Sắp xếp dòng A→Z"}));
  EXPECT_EQ(tools[12],
            (oc::ToolInfo{"to_sql_in", "lines", "Lines → SQL IN (…)", "Dòng → SQL IN (…)"}));
  EXPECT_EQ(tools[19], (oc::ToolInfo{"invert", "case", "iNVERT cASE", "Đảo hoa/thường"}));
  EXPECT_EQ(tools[41],
            (oc::ToolInfo{"nfc", "unicode", "Unicode NFC (composed)", "Unicode dựng sẵn (NFC)"}));
  EXPECT_EQ(tools.back(),
            (oc::ToolInfo{"extract_numbers", "extract", "Extract numbers", "Trích số"}));

  std::set<std::string> ids;
  std::map<std::string, int> per_group;
  std::vector<std::string> group_order;
  for (const auto &t : tools) {
    ids.insert(t.id);
    // The old count is zero only for the first row of a group, so the vector keeps groups in order
    // of appearance; the map sorts its keys and would lose that order.
    if (per_group[t.group]++ == 0) group_order.push_back(t.group);
    EXPECT_TRUE(is_nfc(t.name_en) && is_nfc(t.name_vi)) << t.id;
    // Every listed tool is dispatched.
    EXPECT_TRUE(oc::run_text_tool(t.id, "").ok() || t.id.find("json") != std::string::npos ||
                t.id == "jwt_decode")
        << t.id;
  }
  // A set drops repeats, so 49 entries mean that no id occurs twice.
  EXPECT_EQ(ids.size(), 49u);
  EXPECT_EQ(group_order, (std::vector<std::string>{"lines", "case", "encode", "json", "unicode",
                                                   "vietnamese", "extract"}));
  EXPECT_EQ(per_group, (std::map<std::string, int>{{"lines", 15},
                                                   {"case", 10},
                                                   {"encode", 13},
                                                   {"json", 3},
                                                   {"unicode", 2},
                                                   {"vietnamese", 2},
                                                   {"extract", 4}}));
}

TEST(ToolDispatch, IdsMatchExactly) {
  // Near misses by case, space or prefix must fail, and the message repeats the id with its spaces
  // untouched.
  for (std::string id : {"SORT_ASC", "", " sort_asc", "sort_asc ", "sort"}) {
    auto r = oc::run_text_tool(id, "b\na");
    ASSERT_FALSE(r.ok()) << id;
    EXPECT_EQ(r.error(), oc::CodeError::invalid("unknown tool " + id));
  }
}

TEST(ToolDispatch, InvalidUtf8IsRepairedNotTrusted) {
  // The literal is split because a hex escape takes every hex digit that follows; "\xFFb" would be
  // one escape. The stray byte comes out as U+FFFD.
  auto r = oc::run_text_tool("upper",
                             "a\xFF"
                             "b");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(),
            "A\xEF\xBF\xBD"
            "B");
  // The check does not call bytes JSON that are not even UTF-8.
  EXPECT_EQ(oc::validate_json("[1,\n \"\xC3\"]"),
            (oc::JsonCheck{false, 2, 3, "invalid unicode code point at line 2 column 3"}));
}

TEST(ToolDispatch, AwkwardInputsGiveValidText) {
  const std::string inputs[] = {"",
                                "\r",
                                std::string("a\0b\n", 4),
                                "\xF4\x8F\xBF\xBF\xEF\xBB\xBF",
                                "\xC0\x80\xED\xA0\x80\xFF",
                                "\xCC\x81\xCC\x81 \xCE\xA3\n\n",
                                "[\"\\ud800\"]",
                                "%\xE2%E2%82 &amp \\u12 0x 1e999999 -.5. 255.255.255.255"};
  for (const auto &t : oc::text_tools())
    for (const auto &in : inputs) {
      // A tool may refuse an input, but the result or message must be valid UTF-8 either way.
      auto r = oc::run_text_tool(t.id, in);
      if (r.ok())
        EXPECT_TRUE(oc::is_valid_utf8(r.value())) << t.id;
      else
        EXPECT_TRUE(oc::is_valid_utf8(r.error().msg)) << t.id;
    }
}

// ---- the typed entries and the JSON methods

struct Call {
  std::string method, args, reply;
};
class ToolMethods : public testing::TestWithParam<Call> {};
TEST_P(ToolMethods, Reply) {
  char *out = oc_call(GetParam().method.c_str(), GetParam().args.c_str());
  // Copies the reply before oc_free, after which out must not be read.
  std::string reply(out);
  oc_free(out);
  EXPECT_EQ(reply, GetParam().reply);
}
// The outer key tells whether the call worked and the inner ok is the verdict on the text, so bad
// JSON still replies under "ok". A missing argument is reported as null.
INSTANTIATE_TEST_SUITE_P(
    Json, ToolMethods,
    testing::Values(
        Call{"run_text_tool", R"({"id":"upper","text":"straße"})", R"({"ok":"STRASSE"})"},
        Call{"run_text_tool", R"({"id":"nope","text":"x"})",
             R"({"err":"invalid input: unknown tool nope"})"},
        Call{"run_text_tool", R"({"id":"upper"})",
             R"({"err":"argument `text`: invalid type: null, expected a string"})"},
        Call{
            "validate_json", R"({"text":""})",
            R"({"ok":{"ok":false,"line":1,"column":0,"message":"EOF while parsing a value at line 1 column 0"}})"},
        Call{"validate_json", R"({"text":"[1]"})",
             R"({"ok":{"ok":true,"line":0,"column":0,"message":""}})"},
        Call{"summarize_numbers", R"({"text":"no digits"})",
             R"({"ok":{"count":0,"sum":-0.0,"average":0.0}})"},
        Call{"summarize_numbers", R"({"text":"10, -2.5 and 7.5"})",
             R"({"ok":{"count":3,"sum":15.0,"average":5.0}})"}));

TEST(ToolMethods, CatalogueAsJson) {
  char *out = oc_call("text_tools", nullptr);
  std::string reply(out);
  oc_free(out);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(
      reply.rfind(
          R"({"ok":[{"id":"sort_asc","group":"lines","name_en":"Sort lines A→Z","name_vi":"Sắp xếp dòng A→Z"},)",
          0),
      0u);
}

TEST(ToolEntries, RunTextToolReturnsTextOrCodeError) {
  CallStatus st{0, {0, 0, nullptr}};
  std::string out = take(olmaris_code_fn_func_run_text_tool(buf("sort_asc"), buf("b\na\n"), &st));
  EXPECT_EQ(st.code, 0);
  EXPECT_EQ(out, "a\nb\n");

  st = CallStatus{0, {0, 0, nullptr}};
  CoreBuffer none = olmaris_code_fn_func_run_text_tool(buf("hex_decode"), buf("abc"), &st);
  EXPECT_EQ(none.len, 0u);
  ASSERT_EQ(st.code, 1);
  std::string err = take(st.error_buf);
  // Invalid is case 2, then the message as a length-prefixed string.
  ASSERT_GE(err.size(), 4u);
  // The explicit length 4 is needed since the literal begins with a zero byte. The case number is
  // four bytes, highest first.
  EXPECT_EQ(err.substr(0, 4), std::string("\0\0\0\2", 4));
  EXPECT_EQ(oc::wire::lift_bytes<std::string>(reinterpret_cast<const uint8_t *>(err.data()) + 4,
                                              err.size() - 4),
            "odd number of hex digits");
}

TEST(ToolEntries, RecordsTravelEncoded) {
  CallStatus st{0, {0, 0, nullptr}};
  std::string bytes = take(olmaris_code_fn_func_summarize_numbers(buf("1,5"), &st));
  ASSERT_EQ(st.code, 0);
  auto s = oc::wire::lift_bytes<oc::NumberSummary>(reinterpret_cast<const uint8_t *>(bytes.data()),
                                                   bytes.size());
  // The comma separates here: 1 and 5 give count 2, sum 6 and average 3.
  EXPECT_EQ(s, (oc::NumberSummary{2, 6, 3}));

  bytes = take(olmaris_code_fn_func_text_tools(&st));
  ASSERT_EQ(st.code, 0);
  auto tools = oc::wire::lift_bytes<std::vector<oc::ToolInfo>>(
      reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  EXPECT_EQ(tools, oc::text_tools());
}

}  // namespace
