/*
 * Checks the CSV code from its small helpers upwards: naming the delimiter, splitting a line,
 * unquoting a field and detecting the delimiter, then parsing whole texts, finding column spans
 * and converting to other formats. Much of it is tables of inputs and expected results, each run
 * by a short test body. The last two tests send the same operations through the binary function
 * table and the JSON entry point. An empty delimiter means a comma to the naming helper, but asks
 * the whole-text functions to detect one.
 */
#include "csv/csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "olmaris_code.h"
#include "support.h"
#include "frame/wire.h"

namespace {

using oc_test::call;

using oc_test::buf;
using oc_test::lift;

using oc::ColumnSpan;
using oc::csvx::ByteRange;
using Rows = std::vector<std::vector<std::string>>;

// Shared by the three tables that map one string to another.
struct Pair {
  std::string in, out;
};

class DelimChar : public testing::TestWithParam<Pair> {};
TEST_P(DelimChar, NamesOneCharacter) {
  EXPECT_EQ(oc::csvx::delim_char(GetParam().in), GetParam().out);
}
// The word "tab", a backslash followed by "t" and a real TAB all mean TAB. Otherwise only the
// first character counts, taken whole even when it is two bytes long.
INSTANTIATE_TEST_SUITE_P(Cases, DelimChar,
                         testing::Values(Pair{"", ","}, Pair{"tab", "\t"}, Pair{"\\t", "\t"},
                                         Pair{"\t", "\t"}, Pair{";;", ";"},
                                         Pair{"\xC2\xA7x", "\xC2\xA7"} /* a whole character */));

// Ranges are byte offsets with the end left out, and they keep the quotes of a quoted field.
struct SplitCase {
  std::string line, delim;
  std::vector<ByteRange> fields;
};
class SplitRow : public testing::TestWithParam<SplitCase> {};
TEST_P(SplitRow, FindsFieldRanges) {
  EXPECT_EQ(oc::csvx::split_row(GetParam().line, GetParam().delim), GetParam().fields);
}
// Each delimiter outside quotes ends one field and starts another, so there is always at least one
// field, even for an empty line. In "a,,b" the middle field is the empty range 2 to 2. After a
// two-byte delimiter the next field starts two bytes on, at 3 in the last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitRow,
    testing::Values(SplitCase{"", ",", {{0, 0}}}, SplitCase{"a,,b", ",", {{0, 1}, {2, 2}, {3, 4}}},
                    SplitCase{"a,", ",", {{0, 1}, {2, 2}}},
                    SplitCase{"\"x,y\",z", ",", {{0, 5}, {6, 7}}},
                    // A quote in the middle of a field still hides the delimiter.
                    SplitCase{"a\"b,c\"d,e", ",", {{0, 7}, {8, 9}}},
                    // A quote used as delimiter never splits.
                    SplitCase{"a\"b", "\"", {{0, 3}}},
                    SplitCase{"a\xC2\xA7"
                              "b",
                              "\xC2\xA7",
                              {{0, 1}, {3, 4}}}));

class Unquote : public testing::TestWithParam<Pair> {};
TEST_P(Unquote, TakesQuotedInside) { EXPECT_EQ(oc::csvx::unquote(GetParam().in), GetParam().out); }
// Outer whitespace is dropped only when the rest is enclosed in quotes; "  plain " keeps its
// spaces. Inside, a doubled quote becomes one. A lone quote cannot both open and close a field, so
// it stays as it is, while two quotes give an empty field.
INSTANTIATE_TEST_SUITE_P(Cases, Unquote,
                         testing::Values(Pair{"  \"a \"\"b\"\"\"  ", "a \"b\""},
                                         Pair{"\"abc", "\"abc"}, Pair{"  plain ", "  plain "},
                                         Pair{"\"", "\""}, Pair{"\"\"", ""},
                                         // No-break space counts as whitespace.
                                         Pair{"\xC2\xA0\"x\"", "x"}));

class Detect : public testing::TestWithParam<Pair> {};
TEST_P(Detect, PicksDelimiter) {
  EXPECT_EQ(oc::detect_csv_delimiter(GetParam().in), GetParam().out);
}
// Delimiters inside quotes do not count, so the second case is TAB although it has commas. Without
// any delimiter the answer is a comma. In the case "a;b;c,d" the semicolon finds three fields, but
// only in the first line, while the comma finds two in all three lines and wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detect,
    testing::Values(Pair{"a;b;c\n1;2;3\n", ";"}, Pair{"\"a,b\"\tc\n\"1,2\"\t3\n", "\t"},
                    Pair{"", ","}, Pair{"plain\ntext\n", ","},
                    // Equal scores keep the earlier candidate.
                    Pair{"a,b;c\n", ","}, Pair{"a|b\tc\n", "\t"},
                    // More agreeing lines beat more fields in the first line.
                    Pair{"a;b;c,d\n1,2\n3,4\n", ","},
                    // Blank lines are not taken, and CR before LF is not part of a line.
                    Pair{"\n  \n a|b\r\n1|2\r\n", "|"}));

// The 20 semicolon lines each have a blank line after them; the 50 comma lines that follow must
// not sway the choice.
TEST(Detect, ReadsOnlyTwentyNonBlankLines) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "a;b\n\n";
  for (int i = 0; i < 50; ++i) text += "a,b\n";
  EXPECT_EQ(oc::detect_csv_delimiter(text), ";");
}

TEST(ParseCsv, QuotedFieldOverThreeLines) {
  auto t = oc::parse_csv("id,note\n1,\"one\ntwo\nthree\"\n2,x\n", "", 5000);
  EXPECT_EQ(t.delimiter, ",");
  EXPECT_EQ(t.rows, (Rows{{"id", "note"}, {"1", "one\ntwo\nthree"}, {"2", "x"}}));
  EXPECT_EQ(t.row_lines, (std::vector<uint32_t>{1, 2, 5}));
  EXPECT_FALSE(t.truncated);
}

TEST(ParseCsv, BlankLinesCountButGiveNoRows) {
  auto t = oc::parse_csv("a;b\r\n\r\n   \r\nc;\"d;e\"\r\n", "", 5000);
  EXPECT_EQ(t.delimiter, ";");
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}, {"c", "d;e"}}));
  EXPECT_EQ(t.row_lines, (std::vector<uint32_t>{1, 4}));
}

TEST(ParseCsv, UnclosedQuoteTakesTheRest) {
  auto t = oc::parse_csv("a,b\nc,\"d\ne,f\n\ng", ",", 5000);
  // With no closing quote the field is not unquoted, so it keeps its opening quote along with the
  // later delimiters, line breaks and blank line.
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}, {"c", "\"d\ne,f\n\ng"}}));
  EXPECT_EQ(t.row_lines, (std::vector<uint32_t>{1, 2}));
  EXPECT_FALSE(t.truncated);
}

TEST(ParseCsv, UnclosedQuoteOnALargeTextStaysOneRow) {
  std::string text = "h\n\"";
  for (int i = 0; i < 200000; ++i) text += "x,y\n";
  auto t = oc::parse_csv(text, "", 5000);
  ASSERT_EQ(t.rows.size(), 2u);
  // The field is the whole text but for three characters: "h", the line break after it and the
  // final line break.
  EXPECT_EQ(t.rows[1][0].size(), text.size() - 3);
}

TEST(ParseCsv, NamedDelimiterAndEmptyFields) {
  // A line of only a TAB is blank, so it gives no row.
  auto t = oc::parse_csv("a\t\tb\n\t\nx\t\n", "tab", 5000);
  EXPECT_EQ(t.delimiter, "\t");
  EXPECT_EQ(t.rows, (Rows{{"a", "", "b"}, {"x", ""}}));
  EXPECT_EQ(t.row_lines, (std::vector<uint32_t>{1, 3}));
}

struct LimitCase {
  std::string text;
  uint32_t max_rows;
  size_t rows;
  bool truncated;
};
class ParseLimit : public testing::TestWithParam<LimitCase> {};
TEST_P(ParseLimit, StopsAtMaxRows) {
  auto t = oc::parse_csv(GetParam().text, ",", GetParam().max_rows);
  EXPECT_EQ(t.rows.size(), GetParam().rows);
  EXPECT_EQ(t.row_lines.size(), GetParam().rows);
  EXPECT_EQ(t.truncated, GetParam().truncated);
}
// The limit is tested after a line has been taken. With limit 0 the first line still gives its
// row, or none if it is blank. Reaching the limit sets truncated even if no row was left over, as
// the first case shows; an empty text leaves it false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLimit,
    testing::Values(LimitCase{"a\nb\nc\n", 3, 3, true}, LimitCase{"a\nb\nc", 4, 3, false},
                    LimitCase{"a\nb\nc\n", 2, 2, true}, LimitCase{"a\nb\n", 0, 1, true},
                    LimitCase{"\na\nb\n", 0, 0, true}, LimitCase{"", 0, 0, false}));

TEST(ColumnSpans, SkipsEmptyFieldsKeepsNumbersAndCountsUtf16) {
  // U+1F600 takes two UTF-16 units; the quoted field keeps its quotes.
  const std::string text = "\xF0\x9F\x98\x80,,\"b,c\"\n\n x ,y\r\n";
  // The emoji fills units 0 to 2 and the empty field gives no span, but the next one is still
  // column 2. The CR counts in the last span, so "y" runs from 15 to 17.
  auto spans = oc::csv_column_spans(text, "");
  std::vector<ColumnSpan> want = {{0, 2, 0}, {4, 9, 2}, {11, 14, 0}, {15, 17, 1}};
  EXPECT_EQ(spans, want);
}

TEST(ColumnSpans, QuotesDoNotCarryAcrossLines) {
  // Each line is split on its own here. In parse_csv the same open quote would take in the second
  // line as well.
  auto spans = oc::csv_column_spans("\"a\nb,c", ",");
  std::vector<ColumnSpan> want = {{0, 2, 0}, {3, 4, 0}, {5, 6, 1}};
  EXPECT_EQ(spans, want);
}

TEST(ColumnSpans, StopsAfterTheLinePastTheLimit) {
  std::string text;
  for (int i = 0; i < 200010; ++i) text += "a,b,\n";
  // 400,000 spans after line 200,000 is not past the limit; the next line is.
  EXPECT_EQ(oc::csv_column_spans(text, ",").size(), 400002u);
}

// The value matters only when number is true.
struct NumberCase {
  std::string field;
  bool number;
  double value;
};
class JsonNumber : public testing::TestWithParam<NumberCase> {};
TEST_P(JsonNumber, ReadsWholeFiniteDecimals) {
  auto v = oc::csvx::json_number(GetParam().field);
  ASSERT_EQ(v.has_value(), GetParam().number) << GetParam().field;
  if (v) {
    EXPECT_EQ(*v, GetParam().value);
    // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(*v), std::signbit(GetParam().value));
  }
}
// A value too large for a double is refused, while one too small becomes zero and keeps its sign.
// Extra leading zeros are refused, so a code such as 007 stays text and does not turn into 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumber,
    testing::Values(
        NumberCase{"42", true, 42}, NumberCase{"1e3", true, 1000}, NumberCase{"-7", true, -7},
        NumberCase{"+2.5", true, 2.5}, NumberCase{".5", true, 0.5}, NumberCase{"5.", true, 5},
        NumberCase{"0", true, 0}, NumberCase{"0.25", true, 0.25}, NumberCase{"-0", true, -0.0},
        NumberCase{"1E+2", true, 100}, NumberCase{"1e-400", true, 0.0},
        NumberCase{"-1e-400", true, -0.0}, NumberCase{"0.0000000001e-400", true, 0.0},
        NumberCase{"1e400", false, 0}, NumberCase{"007", false, 0}, NumberCase{"0x1F", false, 0},
        NumberCase{"12abc", false, 0}, NumberCase{"inf", false, 0}, NumberCase{"nan", false, 0},
        NumberCase{"", false, 0}, NumberCase{" 1", false, 0}, NumberCase{"1 ", false, 0},
        NumberCase{"+-1", false, 0}, NumberCase{"1e", false, 0}, NumberCase{".", false, 0},
        NumberCase{"0e5", false, 0}));

struct ConvertCase {
  std::string text, target, out;
};
class Convert : public testing::TestWithParam<ConvertCase> {};
TEST_P(Convert, WritesTarget) {
  auto r = oc::convert_csv(GetParam().text, "", GetParam().target);
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), GetParam().out);
}
// A short row is filled with empty text, and a field past the header is named by its position, as
// col3 is. Markdown and aligned columns are at least three wide and measured in characters, so the
// two-byte "é" gets two spaces. The backslash put before a pipe counts in the width.
INSTANTIATE_TEST_SUITE_P(
    Cases, Convert,
    testing::Values(
        ConvertCase{"a,b\n1\n", "json", "[\n  {\n    \"a\": 1.0,\n    \"b\": \"\"\n  }\n]"},
        ConvertCase{"a,b\n1,2,x,007\n", "json",
                    "[\n  {\n    \"a\": 1.0,\n    \"b\": 2.0,\n    \"col3\": \"x\",\n"
                    "    \"col4\": \"007\"\n  }\n]"},
        // Equal header fields keep the first place and the last value.
        ConvertCase{"k,v,k\n1,2,3\n", "json", "[\n  {\n    \"k\": 3.0,\n    \"v\": 2.0\n  }\n]"},
        ConvertCase{"h\n1e21\n", "json", "[\n  {\n    \"h\": 1e21\n  }\n]"},
        ConvertCase{"only,header\n", "json", "[]"},
        ConvertCase{"a,b\n", "markdown", "| a   | b   |\n|-----|-----|"},
        ConvertCase{"name,v\nx|y,12345\n", "markdown",
                    "| name | v     |\n|------|-------|\n| x\\|y | 12345 |"},
        ConvertCase{"a;b;c\nlong;x\n", "align", "a   ; b  ; c\nlong; x  ;"},
        ConvertCase{"\xC3\xA9,b\n", "align", "\xC3\xA9  , b"}));

TEST(Convert, EmptyTextAndUnknownTarget) {
  // A text without rows gives an empty result before the target is looked at, so even "xml"
  // succeeds.
  for (const char *target : {"json", "markdown", "align", "xml"}) {
    auto r = oc::convert_csv("\n\n", "", target);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), "");
  }
  // With a row present the target is checked, and its case matters.
  auto r = oc::convert_csv("a,b\n", "", "JSON");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), oc::invalid("unknown target JSON"));
}

TEST(CsvEntries, ResultsAndErrorsCrossTheTable) {
  CallStatus st{};
  auto t = lift<oc::CsvTable>(olmaris_code_fn_func_parse_csv(buf("a;b\nc;d\n"), buf(""), 1, &st));
  EXPECT_EQ(st.code, 0);
  EXPECT_EQ(t.delimiter, ";");
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}}));
  EXPECT_TRUE(t.truncated);

  // The status is written by the call, so it is cleared before being used again.
  st = {};
  CoreBuffer out = olmaris_code_fn_func_convert_csv(buf("a"), buf(""), buf("xml"), &st);
  // Code 1 means the error is in error_buf, and the returned buffer is empty.
  EXPECT_EQ(st.code, 1);
  EXPECT_EQ(out.len, 0);
  EXPECT_EQ(lift<oc::CodeError>(st.error_buf), oc::invalid("unknown target xml"));
}

TEST(CsvMethods, ArgumentsAndDefaults) {
  EXPECT_EQ(call("parse_csv", R"({"text":"a"})"),
            R"({"err":"argument `delimiter`: invalid type: null, expected a string"})");
  std::string many;
  // The doubled backslash puts the two characters \n into the JSON, where they stand for a line
  // break.
  for (int i = 0; i < 5010; ++i) many += "x\\n";
  std::string reply = call("parse_csv", ("{\"text\":\"" + many + "\",\"delimiter\":\"\"}").c_str());
  EXPECT_NE(reply.find("\"truncated\":true"), std::string::npos);
  // Without max_rows the limit is 5000. Each row is one line, so the list of row lines must end in
  // 5000.
  EXPECT_NE(reply.find(",5000]"), std::string::npos);
  EXPECT_EQ(reply.find(",5001]"), std::string::npos);
  EXPECT_EQ(call("parse_csv", R"({"text":"a;b\n","delimiter":"","max_rows":1})"),
            R"({"ok":{"delimiter":";","rows":[["a","b"]],"row_lines":[1],"truncated":true}})");
  EXPECT_EQ(call("detect_csv_delimiter", R"({"text":"a|b"})"), R"({"ok":"|"})");
  EXPECT_EQ(call("csv_column_spans", R"({"text":"a,b","delimiter":","})"),
            R"({"ok":[{"start":0,"end":1,"column":0},{"start":2,"end":3,"column":1}]})");
  // The JSON reply puts "invalid input: " before the message; the typed error above holds the bare
  // text.
  EXPECT_EQ(call("convert_csv", R"({"text":"a","delimiter":"","target":"x"})"),
            R"({"err":"invalid input: unknown target x"})");
}

}  // namespace
