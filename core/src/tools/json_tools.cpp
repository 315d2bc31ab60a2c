/*
 * Parses a JSON text and writes it back indented, compact or with sorted names, or reports where
 * parsing failed. The three tools read through read_json_or_error, which has already merged
 * repeated names, and pass its error on. validate_json calls the parser directly, after its own
 * UTF-8 check.
 */
#include "tools/json_tools.h"

#include <algorithm>

#include "tools/tools.h"
#include "tools/text.h"
#include "frame/util.h"

namespace oc::tools {

Result<std::string> json_format(std::string_view text) {
  Result<json::Value> v = read_json_or_error(text);
  if (!v) return v.take_error();
  return json::write_pretty(v.value());
}

Result<std::string> json_minify(std::string_view text) {
  Result<json::Value> v = read_json_or_error(text);
  if (!v) return v.take_error();
  return json::write(v.value());
}

void sort_keys(json::Value &v) {
  if (v.is_array()) {
    for (auto &e : v.as_array()) sort_keys(e);
  } else if (v.is_object()) {
    json::Object &o = v.as_object();
    for (auto &m : o) sort_keys(m.second);
    // Names compare as unsigned bytes, so "Z" sorts before "a"; stability keeps members of equal
    // name in order for a caller that has not merged them.
    std::stable_sort(o.begin(), o.end(), [](const json::Member &a, const json::Member &b) {
      return a.first < b.first;
    });
  }
}

Result<std::string> json_sort_keys(std::string_view text) {
  Result<json::Value> v = read_json_or_error(text);
  if (!v) return v.take_error();
  sort_keys(v.value());
  return json::write_pretty(v.value());
}

}  // namespace oc::tools

namespace oc {

JsonCheck validate_json(const std::string &text) {
  JsonCheck c;
  if (auto bad = utf8_error_offset(text)) {
    // Bytes that are not UTF-8 are no JSON text: name the first bad byte in
    // the reader's own terms (line from 1, column in bytes, just past it).
    json::ParseError e;
    e.line = 1;
    for (size_t k = 0; k <= *bad; ++k) {
      if (text[k] == '\n') {
        ++e.line;
        e.column = 0;
      } else {
        ++e.column;
      }
    }
    e.what = "invalid unicode code point";
    return JsonCheck{false, e.line, e.column, e.message()};
  }
  json::ParseResult r = json::parse(text);
  c.ok = r.ok;
  if (!r.ok) {
    c.line = r.error.line;
    c.column = r.error.column;
    c.message = r.error.message();
  }
  return c;
}

}  // namespace oc
