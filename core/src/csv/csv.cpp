/*
 * Splits delimited text into rows and fields, finds the delimiter when none is given, and rewrites
 * a table as JSON, Markdown or aligned columns. parse_csv joins lines into records by counting
 * quotes, cuts each record into byte ranges with split_into and unquotes the pieces; convert_csv
 * builds its output from that table. csv_column_spans uses the same splitter on the raw text, one
 * line at a time, and reports positions instead of values. No state is kept between calls.
 */
#include "csv/csv.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "frame/json.h"
#include "frame/util.h"

namespace oc {

namespace {

constexpr size_t kSpanLimit = 400000;
constexpr size_t kDetectLines = 20;

// Decodes the character starting at s[i]; an invalid sequence reads as one
// byte that is no whitespace, so bad bytes are kept rather than trimmed.
UChar32 decode_at(std::string_view s, size_t i, size_t &len) {
  auto b = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b < 0x80) return b;
  size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > s.size()) return -1;
  // The mask keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F, so c
  // runs 0x2, 0x82, 0x20AC.
  UChar32 c = b & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) {
    auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return -1;
    c = (c << 6) | (t & 0x3F);
  }
  len = n;
  return c;
}

bool is_space(UChar32 c) {
  // The -1 that decode_at gives for a bad byte lands in this branch too and counts as no space.
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return c > 0 && u_isUWhiteSpace(c);
}

// Length of the text without its trailing whitespace.
size_t rtrim_len(std::string_view s) {
  size_t e = s.size();
  while (e > 0) {
    // Steps back over at most three continuation bytes to reach the lead byte of the last
    // character.
    size_t lead = e - 1;
    while (lead > 0 && e - lead < 4 && (static_cast<unsigned char>(s[lead]) & 0xC0) == 0x80) --lead;
    size_t len;
    UChar32 c = decode_at(s, lead, len);
    // If the character found does not end exactly at e, the tail holds stray bytes and trimming
    // stops. In "a" followed by 0x80, lead reaches the "a", whose length 1 falls short of e = 2.
    if (lead + len != e || !is_space(c)) break;
    e = lead;
  }
  return e;
}

std::string_view trim_ws(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    size_t len;
    if (!is_space(decode_at(s, b, len))) break;
    b += len;
  }
  s.remove_prefix(b);
  return s.substr(0, rtrim_len(s));
}

bool is_blank(std::string_view s) { return trim_ws(s).empty(); }

size_t count_chars(std::string_view s) {
  size_t n = 0;
  // Continuation bytes are skipped, so the result is in code points: a two-byte "é" counts as one.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Cuts at each delimiter outside quotes and leaves the quotes in the ranges: a,"b,c" gives {0,1}
// and {2,7}. A doubled quote flips the state twice and so changes nothing. The output vector is
// cleared first, which lets callers reuse one across lines.
void split_into(std::string_view line, std::string_view d, std::vector<csvx::ByteRange> &out) {
  out.clear();
  bool quoted = false;
  size_t field = 0;
  const char *p = line.data();
  const size_t n = line.size();
  if (d.size() == 1) {
    const char dc = d[0];
    for (size_t i = 0; i < n; ++i) {
      char c = p[i];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == dc && !quoted) {
        out.push_back({field, i});
        field = i + 1;
      }
    }
  } else {
    for (size_t i = 0; i < n;) {
      if (p[i] == '"') {
        quoted = !quoted;
        ++i;
      } else if (!quoted && !d.empty() && line.compare(i, d.size(), d) == 0) {
        // An empty delimiter never gets here, so the whole line stays one field.
        out.push_back({field, i});
        i += d.size();
        field = i;
      } else {
        ++i;
      }
    }
  }
  // The last field is added even when empty, so the result has at least one range;
  // detect_csv_delimiter relies on this when it subtracts 1 from the size.
  out.push_back({field, n});
}

size_t count_quotes(std::string_view s) {
  size_t n = 0;
  const char *p = s.data();
  const char *end = p + s.size();
  while ((p = static_cast<const char *>(std::memchr(p, '"', static_cast<size_t>(end - p))))) {
    ++n;
    ++p;
  }
  return n;
}

// Walks the lines of a text: split at LF, a CR right before the LF dropped,
// no empty line after a final LF.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view &line) {
    if (pos_ >= text_.size()) return false;
    const char *start = text_.data() + pos_;
    auto *nl = static_cast<const char *>(std::memchr(start, '\n', text_.size() - pos_));
    if (!nl) {
      // Without a final LF the rest is taken as it stands, a trailing CR included.
      line = text_.substr(pos_);
      pos_ = text_.size();
      return true;
    }
    size_t len = static_cast<size_t>(nl - start);
    pos_ += len + 1;
    if (len > 0 && start[len - 1] == '\r') --len;
    line = std::string_view(start, len);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string delimiter_for(std::string_view text, std::string_view delimiter) {
  // The view of the detected string is valid only until this statement ends; delim_char returns a
  // copy of its own.
  return csvx::delim_char(delimiter.empty() ? std::string_view(detect_csv_delimiter(text))
                                            : delimiter);
}

// The decimal exponent of the first non-zero digit of a plain decimal number,
// its exponent part included; saturates far beyond any double's range.
int64_t magnitude(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  int64_t int_digits = 0, frac_digits = 0, lead_int = -1, lead_frac = 0;
  bool point = false;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      point = true;
      continue;
    }
    bool first = lead_int < 0 && lead_frac == 0 && s[i] != '0';
    if (point) {
      ++frac_digits;
      if (first) lead_frac = frac_digits;
    } else {
      if (first) lead_int = int_digits;
      ++int_digits;
    }
  }
  // For "1234" this is 4 - 1 - 0 = 3; for "0.05" the first non-zero digit is the second after the
  // point, giving -2.
  int64_t lead = lead_int >= 0 ? int_digits - 1 - lead_int : -lead_frac;
  int64_t exp = 0;
  if (i < s.size()) {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    // The cap is applied at each digit, so a very long exponent cannot overflow.
    for (; i < s.size(); ++i) exp = std::min<int64_t>(exp * 10 + (s[i] - '0'), 1000000000);
    if (neg) exp = -exp;
  }
  return lead + exp;
}

}  // namespace

namespace csvx {

std::string delim_char(std::string_view delimiter) {
  if (delimiter.empty()) return ",";
  // The names for a tab are tested before the cut to one character below, which would turn "tab"
  // into "t".
  if (delimiter == "tab" || delimiter == "\\t") return "\t";
  size_t len;
  decode_at(delimiter, 0, len);
  return std::string(delimiter.substr(0, len));
}

std::vector<ByteRange> split_row(std::string_view line, std::string_view delim) {
  std::vector<ByteRange> out;
  split_into(line, delim, out);
  return out;
}

std::string unquote(std::string_view field) {
  std::string_view t = trim_ws(field);
  // A field without enclosing quotes comes back whole, outer blanks included; a quoted one loses
  // the blanks around its quotes.
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return std::string(field);
  std::string_view inner = t.substr(1, t.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    out += inner[i];
    // Skips the second quote of a pair, so "a""b" yields a"b.
    if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
  }
  return out;
}

// A field that the "json" target writes as a number: a whole decimal
// floating-point text with a finite value, and no leading zero that would
// make it an identifier ("007") rather than a quantity.
std::optional<double> json_number(std::string_view f) {
  if (f.empty()) return std::nullopt;
  if (f[0] == '0' && f != "0" && !f.starts_with("0.")) return std::nullopt;
  std::string_view s = f;
  // std::from_chars takes a minus but no plus, so a plus is removed here; the sign test after it
  // keeps "+-5" from passing as -5.
  if (s[0] == '+') {
    s.remove_prefix(1);
    if (s.empty() || s[0] == '+' || s[0] == '-') return std::nullopt;
  }
  double v = 0;
  const char *end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
  // The number must fill the field: "12abc" stops at the "a" and stays text.
  if (p != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero; too large is infinite.
    if (magnitude(s) >= 0) return std::nullopt;
    // from_chars leaves v unchanged on a range error, so zero and its sign are set by hand:
    // "-1e-400" has magnitude -400 and becomes -0.0.
    v = s[0] == '-' ? -0.0 : 0.0;
  } else if (ec != std::errc()) {
    return std::nullopt;
  }
  // from_chars also reads "inf" and "nan", which JSON cannot hold as numbers.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace csvx

std::string detect_csv_delimiter(std::string_view text) {
  std::vector<std::string_view> lines;
  Lines walk(text);
  std::string_view line;
  while (lines.size() < kDetectLines && walk.next(line))
    if (!is_blank(line)) lines.push_back(line);

  static constexpr std::string_view kCandidates[] = {",", "\t", ";", "|"};
  std::string_view best = ",";
  std::pair<size_t, size_t> best_score{0, 0};
  if (lines.empty()) return std::string(best);
  std::vector<csvx::ByteRange> fields;
  for (std::string_view cand : kCandidates) {
    split_into(lines[0], cand, fields);
    size_t first = fields.size() - 1;
    // A delimiter missing from the first sampled line is out, whatever later lines hold; if this
    // drops all candidates, the comma stays.
    if (first == 0) continue;
    size_t same = 1;
    for (size_t k = 1; k < lines.size(); ++k) {
      split_into(lines[k], cand, fields);
      same += fields.size() - 1 == first;
    }
    // Pairs compare by agreeing lines first, then by delimiters per line. With the lines "a;b,c"
    // and "d;e", comma scores {1,1} and semicolon {2,1}, so semicolon wins. On a tie the earlier
    // candidate stays.
    std::pair<size_t, size_t> score{same, first};
    if (score > best_score) {
      best_score = score;
      best = cand;
    }
  }
  return std::string(best);
}

CsvTable parse_csv(std::string_view text, std::string_view delimiter, uint32_t max_rows) {
  CsvTable table;
  table.delimiter = delimiter_for(text, delimiter);
  const std::string &d = table.delimiter;

  std::vector<csvx::ByteRange> fields;
  auto take = [&](std::string_view record, uint32_t first_line) {
    // Returning before either push keeps rows and row_lines in step. With a tab delimiter, a line
    // of tabs alone is blank too.
    if (is_blank(record)) return;
    split_into(record, d, fields);
    std::vector<std::string> row;
    row.reserve(fields.size());
    for (const auto &f : fields)
      row.push_back(csvx::unquote(record.substr(f.start, f.end - f.start)));
    table.rows.push_back(std::move(row));
    table.row_lines.push_back(first_line);
  };

  // A record runs on while it holds an odd number of quotes. The count grows
  // line by line, so an unclosed quote costs one pass, not one per line.
  std::string pending;
  bool continuing = false;
  size_t quotes = 0;
  uint32_t first_line = 0, line_no = 0;
  Lines walk(text);
  std::string_view line;
  while (walk.next(line)) {
    ++line_no;
    std::string_view record;
    if (!continuing) {
      first_line = line_no;
      quotes = count_quotes(line);
      if (quotes % 2 == 1) {
        pending.assign(line);
        continuing = true;
        continue;
      }
      record = line;
    } else {
      // Lines has dropped the break, so it is put back as LF; a CRLF inside a quoted field thus
      // becomes LF.
      pending += '\n';
      pending += line;
      quotes += count_quotes(line);
      if (quotes % 2 == 1) continue;
      // This is a view into pending, which must stay untouched until take has copied the fields.
      record = pending;
      continuing = false;
    }
    take(record, first_line);
    if (table.rows.size() >= max_rows) {
      table.truncated = true;
      return table;
    }
  }
  // A quote never closed turns everything from its line to the end of the text into one record.
  if (continuing) take(pending, first_line);
  return table;
}

std::vector<ColumnSpan> csv_column_spans(std::string_view text, std::string_view delimiter) {
  const std::string d = delimiter_for(text, delimiter);
  std::vector<ColumnSpan> spans;
  std::vector<csvx::ByteRange> fields;
  U16Map map(text);
  size_t pos = 0;
  while (true) {
    size_t nl = text.find('\n', pos);
    std::string_view piece = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    split_into(piece, d, fields);
    for (size_t k = 0; k < fields.size(); ++k) {
      const auto &f = fields[k];
      // Empty fields get no span but still use up a column number: "a,,b" gives columns 0 and 2.
      if (f.start == f.end) continue;
      uint32_t start = map.at(pos + f.start);
      uint32_t end = map.at(pos + f.end);
      spans.push_back({start, end, static_cast<uint32_t>(k)});
    }
    // Tested after a full line, so the result may pass kSpanLimit but never ends in the middle of
    // a line.
    if (spans.size() > kSpanLimit || nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return spans;
}

namespace {

// Needs at least one row, which convert_csv ensures; a header alone gives an empty array.
std::string to_json_array(const std::vector<std::vector<std::string>> &rows, size_t columns) {
  const auto &header = rows[0];
  // Equal keys share one member: the first one's place, the last one's value.
  std::vector<std::string> keys;
  std::vector<size_t> slot(columns);
  std::unordered_map<std::string_view, size_t> seen;
  std::vector<std::string> names(columns);
  for (size_t i = 0; i < columns; ++i)
    names[i] = i < header.size() ? header[i] : "col" + to_dec(uint64_t(i + 1));
  for (size_t i = 0; i < columns; ++i) {
    // The map's keys are views into names, which therefore has its full size beforehand and must
    // not change. The header a,b,a gives slots 0,1,0, so the row 1,2,3 becomes a = 3, b = 2.
    auto [it, fresh] = seen.try_emplace(names[i], keys.size());
    if (fresh) keys.push_back(names[i]);
    slot[i] = it->second;
  }
  json::Array out;
  out.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto &row = rows[r];
    json::Object obj(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) obj[k].first = keys[k];
    for (size_t i = 0; i < columns; ++i) {
      // Cells missing from a short row are written as empty strings, so each object has all the
      // keys.
      std::string_view field = i < row.size() ? std::string_view(row[i]) : std::string_view();
      if (auto num = csvx::json_number(field))
        obj[slot[i]].second = json::Value(*num);
      else
        obj[slot[i]].second = json::Value(field);
    }
    out.emplace_back(std::move(obj));
  }
  return json::write_pretty(json::Value(std::move(out)));
}

void pad_to(std::string &out, std::string_view s, size_t width) {
  out += s;
  for (size_t n = count_chars(s); n < width; ++n) out += ' ';
}

std::string to_columns(const CsvTable &table, size_t columns, bool markdown) {
  std::vector<size_t> width(columns, 3);
  // Indexing by i is in range because columns is the longest row's size.
  for (const auto &row : table.rows)
    for (size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], count_chars(row[i]));
  std::string out;
  std::string cell;
  const std::string sep = table.delimiter + " ";
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto &row = table.rows[r];
    if (r > 0) out += '\n';
    size_t line_start = out.size();
    if (markdown) out += "| ";
    for (size_t i = 0; i < columns; ++i) {
      std::string_view field = i < row.size() ? std::string_view(row[i]) : std::string_view();
      if (i > 0) out += markdown ? std::string_view(" | ") : std::string_view(sep);
      if (markdown) {
        cell.clear();
        for (char c : field) {
          // A bare pipe would end the Markdown cell early.
          if (c == '|') cell += '\\';
          cell += c;
        }
        field = cell;
      }
      pad_to(out, field, width[i]);
    }
    if (markdown) {
      out += " |";
      if (r == 0) {
        out += "\n|";
        for (size_t i = 0; i < columns; ++i) {
          if (i > 0) out += '|';
          // The extra two cover the blanks on either side of a cell, so the rule lines up with the
          // header.
          out.append(width[i] + 2, '-');
        }
        out += '|';
      }
    } else {
      // Only the current line is trimmed, which removes the padding after its last cell.
      out.resize(line_start + rtrim_len(std::string_view(out).substr(line_start)));
    }
  }
  return out;
}

}  // namespace

Result<std::string> convert_csv(std::string_view text, std::string_view delimiter,
                                std::string_view target) {
  CsvTable table = parse_csv(text, delimiter, UINT32_MAX);
  // Both writers are reached with at least one row; to_json_array reads rows[0] unchecked.
  if (table.rows.empty()) return std::string();
  size_t columns = 0;
  for (const auto &row : table.rows) columns = std::max(columns, row.size());
  if (target == "json") return to_json_array(table.rows, columns);
  if (target == "markdown") return to_columns(table, columns, true);
  if (target == "align") return to_columns(table, columns, false);
  return invalid("unknown target " + std::string(target));
}

}  // namespace oc
