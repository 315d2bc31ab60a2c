/*
 * Tests JSON in two stages: parse() turns text into a Value or an error with a position, and
 * from_json() turns a Value into a record or throws ReadError. The way back runs through to_json()
 * and then write() or write_pretty(). The helpers join the two reading stages, so that a case can
 * give plain text and expect a record or an exact message. Message wording is compared in full, so
 * a change of wording must be made here too.
 */
#include "frame/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/json_codec.h"
#include "frame/records.h"

namespace {

using oc::json::from_json;
using oc::json::parse;
using oc::json::to_json;
using oc::json::write;

// EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void. After a
// failed parse the test goes on with whatever `value` holds.
oc::json::Value P(std::string_view text) {
  auto r = parse(text);
  EXPECT_TRUE(r.ok) << text << ": " << r.error.message();
  return r.value;
}

// Gives the message of the second stage only; the text itself must parse. If reading succeeds the
// result is "(read)", so an error that fails to appear shows up as a mismatch.
template <class T>
std::string read_error(std::string_view text) {
  try {
    from_json<T>(P(text));
  } catch (const oc::json::ReadError &e) {
    return e.what();
  }
  return "(read)";
}

struct ParseErrorCase {
  std::string text;
  std::string message;
};
class ParseErrors : public testing::TestWithParam<ParseErrorCase> {};
TEST_P(ParseErrors, ReportPosition) {
  auto r = parse(GetParam().text);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.message(), GetParam().message);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseErrors,
    testing::Values(
        ParseErrorCase{"", "EOF while parsing a value at line 1 column 0"},
        ParseErrorCase{"   ", "EOF while parsing a value at line 1 column 3"},
        ParseErrorCase{"1 2", "trailing characters at line 1 column 3"},
        ParseErrorCase{"{}\n{}", "trailing characters at line 2 column 1"},
        ParseErrorCase{"x", "expected value at line 1 column 1"},
        ParseErrorCase{"[1,]", "trailing comma at line 1 column 4"},
        ParseErrorCase{"[1 2]", "expected `,` or `]` at line 1 column 4"},
        ParseErrorCase{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        ParseErrorCase{"{1:2}", "key must be a string at line 1 column 2"},
        ParseErrorCase{"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        ParseErrorCase{"\"ab", "EOF while parsing a string at line 1 column 3"},
        ParseErrorCase{"\"a\tb\"",
                       "control character (\\u0000-\\u001F) found while parsing a "
                       "string at line 1 column 3"},
        ParseErrorCase{"\"\\q\"", "invalid escape at line 1 column 3"},
        ParseErrorCase{"01", "invalid number at line 1 column 2"},
        ParseErrorCase{"1e999", "number out of range at line 1 column 5"},
        ParseErrorCase{"tru", "EOF while parsing a value at line 1 column 3"},
        ParseErrorCase{"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        ParseErrorCase{"\"\\ud800x", "unexpected end of hex escape at line 1 column 8"},
        ParseErrorCase{"\"\\ud800\\x", "unexpected end of hex escape at line 1 column 9"},
        ParseErrorCase{"\"\\ud800", "EOF while parsing a string at line 1 column 7"},
        ParseErrorCase{"trux", "expected ident at line 1 column 4"}));

// 127 levels are accepted, and the 128th opening bracket is refused where it stands, before any
// closing one is read.
TEST(Parse, NestingLimit) {
  std::string ok(127, '['), bad(128, '[');
  ok += std::string(127, ']');
  bad += std::string(128, ']');
  EXPECT_TRUE(parse(ok).ok);
  auto r = parse(bad);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.what, "recursion limit exceeded");
  EXPECT_EQ(r.error.column, 128u);
}

TEST(Parse, NumbersKeepTheirKind) {
  auto v =
      P("[0, 18446744073709551615, -9223372036854775808, 18446744073709551616, -0, 1.50, 1E2, "
        "1e-400]");
  const auto &a = v.as_array();
  // std::get throws if the variant holds another type, so these lines check the kind as well as
  // the value. Integers without a sign become uint64_t and negative ones int64_t;
  // 18446744073709551616 is one too large for uint64_t and becomes a double.
  EXPECT_EQ(std::get<uint64_t>(a[0].v), 0u);
  EXPECT_EQ(std::get<uint64_t>(a[1].v), 18446744073709551615u);
  EXPECT_EQ(std::get<int64_t>(a[2].v), std::numeric_limits<int64_t>::min());
  EXPECT_DOUBLE_EQ(std::get<double>(a[3].v), 18446744073709551616.0);
  // `-0` is a double because an integer would lose the sign; signbit() is needed since -0.0 ==
  // 0.0. In the output 1E2 keeps a `.0`, so it reads back as a double, and 1e-400 underflows to
  // 0.0, whereas 1e999 is an error.
  EXPECT_TRUE(std::signbit(std::get<double>(a[4].v)));
  EXPECT_EQ(
      write(v),
      "[0,18446744073709551615,-9223372036854775808,1.8446744073709552e19,-0.0,1.5,100.0,0.0]");
}

TEST(Parse, StringsAndEscapes) {
  auto v = P(R"(["\u00e9\/\ud83d\ude00", "tab\there"])");
  EXPECT_EQ(v.as_array()[0].as_string(), "\xC3\xA9/\xF0\x9F\x98\x80");
  // Either half of a surrogate pair alone is refused; only the two together, as above, give one
  // four-byte character.
  EXPECT_FALSE(parse(R"("\ud83d")").ok);
  EXPECT_FALSE(parse(R"("\ude00")").ok);
}

// Value keeps repeated keys, which is what lets from_json() report "duplicate field" later.
TEST(Parse, DuplicatesStayVisibleInOrder) {
  auto v = P(R"({"b":1,"a":2,"b":3})");
  ASSERT_EQ(v.as_object().size(), 3u);
  EXPECT_EQ(write(v), R"({"b":1,"a":2,"b":3})");
}

TEST(Write, EscapesOnlyWhatItMust) {
  std::string s = "\t\"\xC3\xA9/\x7F\x01\\\b\f\r\n";
  EXPECT_EQ(write(oc::json::Value{s}), "\"\\t\\\"\xC3\xA9/\x7F\\u0001\\\\\\b\\f\\r\\n\"");
}

TEST(Write, PrettyLayout) {
  auto v = P(R"({"a":[1,{"b":null}],"c":{},"d":[]})");
  EXPECT_EQ(
      oc::json::write_pretty(v),
      "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {},\n  \"d\": []\n}");
}

TEST(RecordJson, WritesEveryFieldInOrder) {
  oc::Session s;
  EXPECT_EQ(write(to_json(s)),
            R"({"root_folder":null,"tabs":[],"active_index":0,"recent_folders":[]})");
  // JSON has no infinity, so the sum is written as null.
  oc::NumberSummary n{2, std::numeric_limits<double>::infinity(), 1.5};
  EXPECT_EQ(write(to_json(n)), R"({"count":2,"sum":null,"average":1.5})");
  oc::DirEntry d{"a", "/a", false, 3, -1};
  EXPECT_EQ(write(to_json(d)), R"({"name":"a","path":"/a","is_dir":false,"size":3,"modified":-1})");
  EXPECT_EQ(
      write(to_json(oc::FolderCompareEntry{"x", true, oc::CompareStatus::LeftOnly})),
      R"({"rel_path":"x","is_dir":true,"status":"LeftOnly","left_size":0,"right_size":0,"left_modified":0,"right_modified":0})");
}

TEST(RecordJson, SessionRoundTrip) {
  oc::Session s;
  s.root_folder = "/home/u/p";
  // One tab holds an empty string where the other holds nullopt; the round trip must keep the two
  // apart.
  s.tabs.push_back(
      {"/a.txt", "a.txt", std::string(""), "UTF-8", true, oc::LineEnding::Crlf, "C++", 7});
  s.tabs.push_back(
      {"", "Untitled", std::nullopt, "UTF-16LE", false, oc::LineEnding::Cr, "Plain Text", 0});
  s.active_index = 1;
  s.recent_folders = {"/x", "/y"};
  EXPECT_EQ(from_json<oc::Session>(P(oc::json::write_pretty(to_json(s)))), s);
}

// For an optional field a missing key and null mean the same. A list is not optional: without
// `tabs` reading fails instead of giving an empty list.
TEST(RecordJson, OptionalFields) {
  EXPECT_FALSE(from_json<oc::Session>(
                   P(R"({"root_folder":null,"tabs":[],"active_index":0,"recent_folders":[]})"))
                   .root_folder);
  EXPECT_FALSE(
      from_json<oc::Session>(P(R"({"tabs":[],"active_index":0,"recent_folders":[]})")).root_folder);
  EXPECT_EQ(read_error<oc::Session>(R"({"root_folder":"/r","active_index":0,"recent_folders":[]})"),
            "missing field `tabs`");
}

struct ReadCase {
  std::string text;
  std::string error;  // empty: reads as TextRange 3..7
};
class TextRangeReads : public testing::TestWithParam<ReadCase> {};
TEST_P(TextRangeReads, ObjectAndArrayForms) {
  if (GetParam().error.empty()) {
    EXPECT_EQ(from_json<oc::TextRange>(P(GetParam().text)), (oc::TextRange{3, 7}));
  } else {
    EXPECT_EQ(read_error<oc::TextRange>(GetParam().text), GetParam().error);
  }
}
// Objects may list keys in any order and carry unknown ones, but a repeated known key is an error.
// Arrays must have exactly two elements. 4294967296 is 2^32, one above the largest u32, so it is a
// bad value, whereas 1.5 is a bad type.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRangeReads,
    testing::Values(
        ReadCase{"[3, 7]", ""}, ReadCase{R"({"start":3,"end":7})", ""},
        ReadCase{R"({"end":7,"extra":[1,{"x":2}],"start":3})", ""},
        ReadCase{"[3]", "invalid length 1, expected struct TextRange with 2 elements"},
        ReadCase{"[3, 7, 9]", "invalid length 3, expected fewer elements in array"},
        ReadCase{R"({"start":3,"start":4,"end":7})", "duplicate field `start`"},
        ReadCase{R"({"start":3})", "missing field `end`"},
        ReadCase{R"({"start":-1,"end":7})", "invalid value: integer `-1`, expected u32"},
        ReadCase{R"({"start":4294967296,"end":7})",
                 "invalid value: integer `4294967296`, expected u32"},
        ReadCase{R"({"start":1.5,"end":7})", "invalid type: floating point `1.5`, expected u32"},
        ReadCase{R"({"start":"3","end":7})", "invalid type: string \"3\", expected u32"},
        ReadCase{"\"3..7\"", "invalid type: string \"3..7\", expected struct TextRange"},
        ReadCase{"null", "invalid type: null, expected struct TextRange"}));

// ReadCase is shared with the suite above; here an empty `error` means that the text reads as
// Crlf.
class EnumReads : public testing::TestWithParam<ReadCase> {};
TEST_P(EnumReads, CaseNamesExactly) {
  if (GetParam().error.empty()) {
    EXPECT_EQ(from_json<oc::LineEnding>(P(GetParam().text)), oc::LineEnding::Crlf);
  } else {
    EXPECT_EQ(read_error<oc::LineEnding>(GetParam().text), GetParam().error);
  }
}
// A case may be a string or a map with that one key and null. Letter case counts, and case numbers
// such as 2 are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnumReads,
    testing::Values(
        ReadCase{"\"Crlf\"", ""}, ReadCase{R"({"Crlf":null})", ""},
        ReadCase{"\"CRLF\"", "unknown variant `CRLF`, expected one of `Lf`, `Crlf`, `Cr`"},
        ReadCase{"\"crlf\"", "unknown variant `crlf`, expected one of `Lf`, `Crlf`, `Cr`"},
        ReadCase{"{}", "invalid value: map, expected map with a single key"},
        ReadCase{R"({"Lf":null,"Cr":null})", "invalid value: map, expected map with a single key"},
        ReadCase{"2", "invalid type: integer `2`, expected string or map"}));

// Array elements are taken in field order: pattern, mode, match_case, whole_word,
// dot_matches_newline.
TEST(RecordJson, SearchOptionsFromArray) {
  auto o = from_json<oc::SearchOptions>(P(R"(["a+", "Regex", true, false, true])"));
  EXPECT_EQ(o.pattern, "a+");
  EXPECT_EQ(o.mode, oc::SearchMode::Regex);
  EXPECT_TRUE(o.match_case && !o.whole_word && o.dot_matches_newline);
  EXPECT_EQ(
      read_error<oc::SearchOptions>(
          R"({"pattern":"a","mode":"Normal","match_case":1,"whole_word":false,"dot_matches_newline":false})"),
      "invalid type: integer `1`, expected a boolean");
}

}  // namespace
