// The line tools: sorts, filters and line-to-list conversions.
#pragma once

#include <string>
#include <string_view>

namespace oc::tools {

std::string sort_asc(std::string_view text);
std::string sort_desc(std::string_view text);
std::string sort_ci(std::string_view text);
std::string sort_num(std::string_view text);
std::string sort_len(std::string_view text);
std::string reverse_lines(std::string_view text);
std::string dedupe(std::string_view text);
std::string remove_empty(std::string_view text);
std::string trim_lines(std::string_view text);
std::string trim_trailing(std::string_view text);
std::string join_lines(std::string_view text);
std::string count_dupes(std::string_view text);
std::string to_sql_in(std::string_view text);
std::string to_json_array(std::string_view text);
std::string number_lines(std::string_view text);

// The key "sort_num" sorts by: the number read from the leading run of
// digits, "-" and "." of the trimmed line, or the largest finite double.
double number_key(std::string_view line);
// Whether a trimmed line reads as a decimal float (signs, exponent, inf, nan).
bool reads_as_float(std::string_view s);

}  // namespace oc::tools
