// Delimiter-separated text: the table of the CSV preview, the per-column
// colouring of the editor and conversion to JSON, Markdown or padded columns.
// A small reader of our own: double quotes protect delimiters and line feeds,
// a doubled quote inside a quoted field is one quote, everything else is
// taken literally. Malformed input is never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc {

// The best of ",", TAB, ";" and "|" over the first 20 non-blank lines; "," when none scores.
std::string detect_csv_delimiter(std::string_view text);
// Rows of the text (delimiter "" = detect), stopping once `max_rows` rows are reached.
CsvTable parse_csv(std::string_view text, std::string_view delimiter, uint32_t max_rows);
// One span per non-empty field of every line, stopping past 400,000 spans.
std::vector<ColumnSpan> csv_column_spans(std::string_view text, std::string_view delimiter);
// The whole table as "json", "markdown" or "align"; "" for a text without rows.
Result<std::string> convert_csv(std::string_view text, std::string_view delimiter,
                                std::string_view target);

namespace csvx {

struct ByteRange {
  size_t start = 0;
  size_t end = 0;
  bool operator==(const ByteRange &) const = default;
};

// The UTF-8 bytes of the one delimiter character a delimiter argument names.
std::string delim_char(std::string_view delimiter);
// Byte ranges of the fields of one line or record; quotes hide the delimiter.
std::vector<ByteRange> split_row(std::string_view line, std::string_view delim);
// A field's text: the inside of a quoted field with doubled quotes halved,
// anything else exactly as it stands.
std::string unquote(std::string_view field);
// The value a field takes in the "json" target when it is a number there.
std::optional<double> json_number(std::string_view field);

}  // namespace csvx

}  // namespace oc
