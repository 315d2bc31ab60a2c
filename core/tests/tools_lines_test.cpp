/*
 * Runs text tools by id through oc::run_text_tool and compares the whole result with an expected
 * string. One parameterized body serves the three suites, so a new case is one table row of tool
 * id, input and expected output. The comparison is exact, so a final line break, a CR or a blank
 * in the expected string is part of the check.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tools/tools.h"

namespace {

struct ToolCase {
  std::string id, in, out;
};
// gtest prints the parameter with this when a case fails; without it the struct would show as raw
// bytes.
std::ostream &operator<<(std::ostream &os, const ToolCase &c) {
  return os << c.id << " on \"" << c.in << "\"";
}

class LineTools : public testing::TestWithParam<ToolCase> {};
TEST_P(LineTools, Transform) {
  auto r = oc::run_text_tool(GetParam().id, GetParam().in);
  // ASSERT leaves the body on a failed result, so value() below is read only after success.
  ASSERT_TRUE(r.ok()) << r.error().msg;
  EXPECT_EQ(r.value(), GetParam().out);
}

// 400 nines lie beyond the largest double, about 1.8e308. The sort_num row expects the negative
// one first and the positive one last, even after "x", which has no number.
const std::string k400(400, '9');

// "1e3" has the key 1, because the run stops at "e", so it lands between -2.5 and 9. The run of
// "5-3" is no number as a whole, so that line goes with the rest. Equal keys, such as 2 and 2.0,
// keep their input order. sort_len counts "é" as one character although it is two bytes, or "x"
// would come before it.
INSTANTIATE_TEST_SUITE_P(
    Sorts, LineTools,
    testing::Values(
        // Byte order, stable, and the one final break kept.
        ToolCase{"sort_asc", "b\nB\na\n", "B\na\nb\n"},
        ToolCase{"sort_desc", "b\nB\na\n", "b\na\nB\n"},
        ToolCase{"sort_ci", "b\nB\na\n", "a\nb\nB\n"},
        ToolCase{"sort_ci", "Đà\nDa\ndz", "Đà\nDa\ndz"},
        ToolCase{"sort_asc", "b\na\n\n", "\na\nb\n"},  // only one final break is set aside
        ToolCase{"sort_asc", "", ""}, ToolCase{"sort_desc", "\n", "\n"},
        ToolCase{"sort_asc", "é\nz\nab", "ab\nz\né"},  // bytes, not code-point-agnostic locale
        // Number keys: the leading run of digits, "-" and "."; the rest sorts last, in order.
        ToolCase{"sort_num", "10\n9\nabc\n-2.5\n\n1e3", "-2.5\n1e3\n9\n10\nabc\n"},
        ToolCase{"sort_num", "10 apples\n3,5\n  7\n", "3,5\n  7\n10 apples\n"},
        ToolCase{"sort_num", "-\n.\n1.2.3\n--5\n5-3\n4", "4\n-\n.\n1.2.3\n--5\n5-3"},
        ToolCase{"sort_num", k400 + "\nx\n-" + k400 + "\n5", "-" + k400 + "\n5\nx\n" + k400},
        ToolCase{"sort_num", "2\n2.0\n1", "1\n2\n2.0"},
        ToolCase{"sort_len", "ab\né\nx", "é\nx\nab"}, ToolCase{"reverse", "a\nb\nc", "c\nb\na"},
        ToolCase{"reverse", "\n", "\n"}, ToolCase{"reverse", "a\n\n", "\na\n"},
        // CR stays inside line-list lines.
        ToolCase{"sort_asc", "b\r\na\r\n", "a\r\nb\r\n"}));

// dedupe keeps the first of equal lines even when they are not adjacent, and "a " differs from
// "a". remove_empty drops lines of blanks but leaves the blanks of the lines it keeps. count_dupes
// ignores a CR at the line end, unlike sort_asc.
INSTANTIATE_TEST_SUITE_P(
    Filters, LineTools,
    testing::Values(ToolCase{"dedupe", "a\na \na\nb\nb", "a\na \nb"},
                    ToolCase{"remove_empty", "", ""}, ToolCase{"remove_empty", "\n", "\n"},
                    ToolCase{"remove_empty", " x \n \t\n\n\xE3\x80\x80\ny\n", " x \ny\n"},
                    ToolCase{"trim", " a \n\tb\r\n", "a\nb\n"},
                    ToolCase{"trim", "\xE3\x80\x80x\xC2\xA0", "x"},  // ideographic space, NBSP
                    ToolCase{"trim_trailing", "  a \t\nb\r\n", "  a\nb\n"},
                    ToolCase{"join", "alpha\n\n   \nbeta", "alpha beta"},
                    ToolCase{"join", " a \r\n b \r\n", "a b"}, ToolCase{"join", "", ""},
                    ToolCase{"count_dupes", "x\ny\nx\nz\ny\nx", "3\tx\n2\ty\n1\tz"},
                    ToolCase{"count_dupes", "", ""},
                    ToolCase{"count_dupes", "b\na\n\n\n",
                             "2\t\n1\tb\n1\ta"},  // ties keep first appearance
                    ToolCase{"count_dupes", "a\r\na\n", "2\ta"}));

// An SQL item stays bare only if the whole line reads as a number: "5." does, "1e" and "0x10" do
// not. Each quote is doubled, so two quotes become four inside the outer pair. number_lines pads
// to the widest number, hence " 1." once there are ten lines.
INSTANTIATE_TEST_SUITE_P(
    Lists, LineTools,
    testing::Values(
        ToolCase{"to_sql_in", "42\nO'Brien\n\n-1.5e3\nNaN", "IN (42, 'O''Brien', -1.5e3, NaN)"},
        ToolCase{"to_sql_in", "", "IN ()"},
        ToolCase{"to_sql_in", " +5 \n.5\n5.\n1e\ninf\n-Infinity\n0x10\n.\ne5\n1E-2",
                 "IN (+5, .5, 5., '1e', inf, -Infinity, '0x10', '.', 'e5', 1E-2)"},
        ToolCase{"to_sql_in", "''", "IN ('''''')"}, ToolCase{"to_json_array", "", "[]"},
        ToolCase{"to_json_array", " a \n\n\"b\n", "[\n  \"a\",\n  \"\\\"b\"\n]"},
        ToolCase{"number_lines", "x", "1. x"}, ToolCase{"number_lines", "x\n", "1. x"},
        ToolCase{"number_lines", "", ""}, ToolCase{"number_lines", "\n", "1. "},
        ToolCase{"number_lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
                 " 1. 1\n 2. 2\n 3. 3\n 4. 4\n 5. 5\n 6. 6\n 7. 7\n 8. 8\n 9. 9\n10. 10"}));

}  // namespace
