// The CSV reader on any text with any delimiter: rows come with ascending
// source lines, column spans are ordered, non-empty, non-overlapping and on
// character boundaries inside the text, and every conversion gives UTF-8
// (JSON that reads back, for the "json" target).
#include <algorithm>
#include <string>

#include "csv/csv.h"
#include "fuzz_check.h"
#include "frame/json.h"
#include "spans.h"
#include "frame/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
  // Texts arrive through the JSON reader or the value encoding: UTF-8 checked.
  if (!oc::is_valid_utf8(text)) return 0;
  static const char *const kDelims[] = {"",  ",",  "tab", "\\t",       ";",
                                        "|", "\t", "\"",  "\xC3\xA9x", "a"};
  std::string delim = kDelims[data[0] % std::size(kDelims)];
  uint32_t max_rows = data[1] < 0x80 ? data[1] % 8 : 5000;

  oc::CsvTable t = oc::parse_csv(text, delim, max_rows);
  FUZZ_CHECK(oc::is_valid_utf8(t.delimiter) && !t.delimiter.empty());
  FUZZ_CHECK(t.rows.size() == t.row_lines.size());
  FUZZ_CHECK(t.rows.size() <= std::max<uint32_t>(max_rows, 1));
  if (t.truncated) FUZZ_CHECK(t.rows.size() >= max_rows);
  uint32_t lines = 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  for (size_t i = 0; i < t.row_lines.size(); ++i) {
    FUZZ_CHECK(t.row_lines[i] >= 1 && t.row_lines[i] <= lines);
    if (i) FUZZ_CHECK(t.row_lines[i - 1] < t.row_lines[i]);
    FUZZ_CHECK(!t.rows[i].empty());
    for (const std::string &f : t.rows[i]) FUZZ_CHECK(oc::is_valid_utf8(f));
  }

  auto spans = oc::csv_column_spans(text, delim);
  check_ranges(u16_boundaries(text), spans, true);
  // Columns count up within a line and restart on the next.
  for (size_t i = 1; i < spans.size(); ++i) {
    size_t a = oc::u16_to_byte(text, spans[i - 1].end), b = oc::u16_to_byte(text, spans[i].start);
    bool same_line = std::find(text.begin() + a, text.begin() + b, '\n') == text.begin() + b;
    if (same_line) FUZZ_CHECK(spans[i - 1].column < spans[i].column);
  }

  std::string d = oc::detect_csv_delimiter(text);
  FUZZ_CHECK(d == "," || d == "\t" || d == ";" || d == "|");

  // The conversions read the whole text: keep them to inputs of modest size.
  if (text.size() > 4096) return 0;
  static const char *const kTargets[] = {"json", "markdown", "align"};
  const char *target = kTargets[data[1] % 3];
  auto out = oc::convert_csv(text, delim, target);
  FUZZ_CHECK(out.ok());
  FUZZ_CHECK(oc::is_valid_utf8(out.value()));
  if (target == std::string("json") && !out.value().empty())
    FUZZ_CHECK(oc::json::parse(out.value()).ok);
  FUZZ_CHECK(!oc::convert_csv(text, delim, "xml").ok() || out.value().empty());
  return 0;
}
