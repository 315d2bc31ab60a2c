/*
 * Holds the groundwork of the text tools: walking UTF-8, trimming, cutting and joining lines, and
 * reading JSON and decimals. Callers run valid_utf8 first where input may be malformed, because
 * the character functions below it do not check their input. Trims and line cuts return views into
 * the text and copy nothing; the joins build new strings. JSON passes from the parser through the
 * merge of repeated names before a tool sees it.
 */
#include "tools/text.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "frame/util.h"

namespace oc::tools {

// The result points into either text or scratch, so both must outlive it.
std::string_view valid_utf8(const std::string &text, std::string &scratch) {
  if (is_valid_utf8(text)) return text;
  scratch = utf8_lossy(text);
  return scratch;
}

// Needs i < s.size(), as the first byte is read unchecked.
char32_t next_char(std::string_view s, size_t &i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes. For E2 82 AC it leaves 2, and two rounds of six bits make 0x20AC.
  char32_t c = b & (0x3F >> extra);
  ++i;
  for (int k = 0; k < extra && i < s.size(); ++k, ++i)
    c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

size_t char_count(std::string_view s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx; counting the others counts each character once.
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

bool is_white_space(char32_t c) {
  // ASCII is settled here, and only other characters need the ICU lookup.
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return u_isUWhiteSpace(static_cast<UChar32>(c));
}

namespace {

// Byte offset where the trailing white space of s begins.
size_t white_tail(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    // Steps back over continuation bytes to the lead byte, so that a whole character is tested.
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    size_t i = start;
    if (!is_white_space(next_char(s, i))) break;
    end = start;
  }
  return end;
}

}  // namespace

std::string_view trim_end(std::string_view s) { return s.substr(0, white_tail(s)); }

std::string_view trim(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    // k probes ahead, and i follows only when the character was white space; otherwise trimming
    // would eat the first real character.
    size_t k = i;
    if (!is_white_space(next_char(s, k))) break;
    i = k;
  }
  return trim_end(s.substr(i));
}

std::string LineList::join() const {
  // The qualifier is needed: a plain join would find this member, which takes no arguments.
  std::string out = tools::join(lines, "\n");
  if (final_break) out += '\n';
  return out;
}

LineList line_list(std::string_view text) {
  LineList r;
  // Only one break is set aside: "a\n\n" becomes the lines "a" and "" with final_break set.
  if (!text.empty() && text.back() == '\n') {
    r.final_break = true;
    text.remove_suffix(1);
  }
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      r.lines.push_back(text.substr(start));
      break;
    }
    r.lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return r;
}

std::vector<std::string_view> standard_lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, nl - start);
    // Reached only for a line that had a "\n", so a "\r" at the very end of the text stays.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    start = nl + 1;
  }
  return out;
}

std::vector<std::string_view> pieces(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

namespace {

template <class S>
std::string join_any(const std::vector<S> &parts, std::string_view sep) {
  size_t total = 0;
  // Counts one separator too many, which costs a few spare bytes and saves regrowing the string.
  for (const auto &p : parts) total += p.size() + sep.size();
  std::string out;
  out.reserve(total);
  bool first = true;
  for (const auto &p : parts) {
    if (!first) out += sep;
    first = false;
    out += p;
  }
  return out;
}

// FNV-1a, mixed at the end so that the low bits used for the slot vary.
size_t hash_bytes(std::string_view s) {
  uint64_t h = 14695981039346656037u;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211u;
  }
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9u;
  h ^= h >> 32;
  return static_cast<size_t>(h);
}

// A later member of the same name overwrites the value at the first one's
// place and then disappears, at every level.
void merge_repeated_names(json::Value &v) {
  if (v.is_array()) {
    for (auto &e : v.as_array()) merge_repeated_names(e);
    return;
  }
  if (!v.is_object()) return;
  json::Object &o = v.as_object();
  for (auto &m : o) merge_repeated_names(m.second);
  if (o.size() < 2) return;
  // first[k] is the index of the first member named like member k.
  std::vector<size_t> first(o.size());
  bool repeated = false;
  // Up to 16 members, comparing all pairs takes at most 120 comparisons and no hash table.
  if (o.size() <= 16) {
    for (size_t k = 0; k < o.size(); ++k) {
      first[k] = k;
      // The search starts at the front, so first[k] is the earliest index of that name.
      for (size_t j = 0; j < k; ++j)
        if (o[j].first == o[k].first) {
          first[k] = j;
          repeated = true;
          break;
        }
    }
  } else {
    // Open addressing over member indices: a node-based map costs more than
    // the parse itself on objects of many members.
    size_t cap = 1;
    while (cap < o.size() * 2) cap <<= 1;
    // The capacity is a power of two, so the mask works as a modulo, and at least twice the member
    // count, so a probe always reaches an empty slot: 17 members get 64. UINT32_MAX marks an empty
    // slot.
    std::vector<uint32_t> slots(cap, UINT32_MAX);
    for (size_t k = 0; k < o.size(); ++k) {
      const std::string &name = o[k].first;
      size_t h = hash_bytes(name) & (cap - 1);
      for (;; h = (h + 1) & (cap - 1)) {
        if (slots[h] == UINT32_MAX) {
          slots[h] = static_cast<uint32_t>(k);
          first[k] = k;
          break;
        }
        // Different names can meet in one slot, so the names themselves are compared before the
        // probe moves on.
        if (o[slots[h]].first == name) {
          first[k] = slots[h];
          repeated = true;
          break;
        }
      }
    }
  }
  if (!repeated) return;
  // Ascending order lets the last value win. For {"a":1,"b":2,"a":3} first is 0, 1, 0; the 3 moves
  // to index 0, and the result is a:3, b:2.
  for (size_t k = 0; k < o.size(); ++k)
    if (first[k] != k) o[first[k]].second = std::move(o[k].second);
  size_t kept = 0;
  for (size_t k = 0; k < o.size(); ++k) {
    if (first[k] != k) continue;
    // Skips moving a member onto itself, which could empty it.
    if (kept != k) o[kept] = std::move(o[k]);
    ++kept;
  }
  o.resize(kept);
}

}  // namespace

std::string join(const std::vector<std::string_view> &parts, std::string_view sep) {
  return join_any(parts, sep);
}
std::string join(const std::vector<std::string> &parts, std::string_view sep) {
  return join_any(parts, sep);
}

JsonRead read_json(std::string_view text) {
  json::ParseResult p = json::parse(text);
  JsonRead r;
  r.ok = p.ok;
  r.error = std::move(p.error);
  if (p.ok) {
    r.value = std::move(p.value);
    merge_repeated_names(r.value);
  }
  return r;
}

CodeError json_error(const json::ParseError &e) {
  return invalid("JSON error at line " + to_dec(e.line) + ", column " + to_dec(e.column) + ": " +
                 e.message());
}

Result<json::Value> read_json_or_error(std::string_view text) {
  JsonRead r = read_json(text);
  if (!r.ok) return json_error(r.error);
  // A member of a local is not moved implicitly; without std::move the whole value would be
  // copied.
  return std::move(r.value);
}

bool read_plain_decimal(std::string_view s, double &out) {
  if (s.empty()) return false;
  // The fixed format takes no exponent, so "1e5" stops at the "e" and fails the end check below.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  if (r.ptr != s.data() + s.size()) return false;
  // from_chars leaves out untouched in this case, so the result is built by hand: 1 with 400 zeros
  // gives infinity, "0." with 400 zeros and a 1 gives zero, each with the sign of the text.
  if (r.ec == std::errc::result_out_of_range) {
    // Without an exponent, only a non-zero integer part can overflow.
    bool neg = s.front() == '-';
    bool big = false;
    for (char c : s) {
      if (c == '.') break;
      if (c >= '1' && c <= '9') big = true;
    }
    double mag = big ? std::numeric_limits<double>::infinity() : 0.0;
    out = neg ? -mag : mag;
    return true;
  }
  return r.ec == std::errc();
}

}  // namespace oc::tools
