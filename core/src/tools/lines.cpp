/*
 * Sorts, filters, counts and converts the lines of a text. Tools that return the same kind of line
 * list cut it with line_list and rejoin it, so a final line break survives. Those that build a new
 * form, such as the SQL list or the numbered lines, start from standard_lines and drop that break.
 * Lines stay views into the input until the output is built.
 */
#include "tools/lines.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "fsops/fold.h"
#include "tools/text.h"
#include "frame/util.h"

namespace oc::tools {

namespace {

// Reorders the lines stably by a key computed once per line.
template <class Key, class Less>
std::string sort_by_key(std::string_view text, Key key, Less less) {
  LineList l = line_list(text);
  using K = decltype(key(std::string_view{}));
  std::vector<K> keys;
  keys.reserve(l.lines.size());
  for (auto line : l.lines) keys.push_back(key(line));
  // Indices are sorted instead of lines, so each key is computed once and still finds its line by
  // position.
  std::vector<size_t> order(l.lines.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
  LineList sorted;
  // The break belongs to the text and not to its last line, so it stays at the end whichever line
  // lands there.
  sorted.final_break = l.final_break;
  sorted.lines.reserve(order.size());
  for (size_t k : order) sorted.lines.push_back(l.lines[k]);
  return sorted.join();
}

// fn must return a view that outlives the call, such as a part of the line it was given; a view of
// a temporary string would dangle before the join.
template <class Fn>
std::string map_lines(std::string_view text, Fn fn) {
  LineList l = line_list(text);
  for (auto &line : l.lines) line = fn(line);
  return l.join();
}

std::vector<std::string_view> trimmed_nonempty(std::string_view text) {
  std::vector<std::string_view> out;
  for (auto line : standard_lines(text)) {
    std::string_view t = trim(line);
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

namespace {

// Lines in byte order. Lines that compare equal are byte-identical, so an
// unstable sort gives the same text as a stable one; the first eight bytes,
// read big-endian, settle most comparisons without leaving the array.
std::string sort_bytes(std::string_view text, bool descending) {
  LineList l = line_list(text);
  struct Keyed {
    uint64_t prefix;
    std::string_view line;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(l.lines.size());
  for (auto line : l.lines) {
    uint64_t p = 0;
    // Short lines are padded with zero bytes: "ab" becomes 0x6162000000000000. The cast to
    // unsigned keeps bytes from 0x80 up from smearing sign bits over the prefix.
    for (size_t k = 0; k < 8; ++k)
      p = p << 8 | (k < line.size() ? static_cast<unsigned char>(line[k]) : 0u);
    keyed.push_back({p, line});
  }
  auto less = [](const Keyed &a, const Keyed &b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    // Equal prefixes do not mean equal lines: the lines may differ after byte eight, or one may
    // end where the other holds a zero byte.
    return a.line < b.line;
  };
  // Swapping the arguments keeps a strict order; negating less would call equal lines smaller than
  // each other, which std::sort does not allow.
  if (descending)
    std::sort(keyed.begin(), keyed.end(),
              [&](const Keyed &a, const Keyed &b) { return less(b, a); });
  else
    std::sort(keyed.begin(), keyed.end(), less);
  for (size_t k = 0; k < keyed.size(); ++k) l.lines[k] = keyed[k].line;
  return l.join();
}

}  // namespace

std::string sort_asc(std::string_view text) { return sort_bytes(text, false); }

std::string sort_desc(std::string_view text) { return sort_bytes(text, true); }

std::string sort_ci(std::string_view text) {
  return sort_by_key(
      text, [](std::string_view line) { return fold_for_match(line); }, std::less<>());
}

// "12 apples" gives 12 and "1e5" gives 1, because the run stops at the first other character.
// "1-2" is one run but no number, so it gets the largest double, like a line without digits, and
// such lines keep their input order among themselves.
double number_key(std::string_view line) {
  std::string_view t = trim(line);
  size_t n = 0;
  while (n < t.size() && (ascii_digit(t[n]) || t[n] == '-' || t[n] == '.')) ++n;
  double v;
  if (read_plain_decimal(t.substr(0, n), v)) return v;
  return std::numeric_limits<double>::max();
}

std::string sort_num(std::string_view text) { return sort_by_key(text, number_key, std::less<>()); }

// Length is counted in characters, so "é" counts as one although it takes two bytes.
std::string sort_len(std::string_view text) { return sort_by_key(text, char_count, std::less<>()); }

std::string reverse_lines(std::string_view text) {
  LineList l = line_list(text);
  std::reverse(l.lines.begin(), l.lines.end());
  return l.join();
}

std::string dedupe(std::string_view text) {
  LineList l = line_list(text);
  std::unordered_map<std::string_view, bool> seen;
  seen.reserve(l.lines.size());
  std::vector<std::string_view> kept;
  // emplace reports false for a line already seen, so the first occurrence stays. The comparison
  // is by exact bytes, and "a\r" differs from "a".
  for (auto line : l.lines)
    if (seen.emplace(line, true).second) kept.push_back(line);
  l.lines = std::move(kept);
  return l.join();
}

std::string remove_empty(std::string_view text) {
  LineList l = line_list(text);
  // A line of white space alone counts as empty too. The final break is kept, so "\n\n" becomes
  // "\n".
  std::erase_if(l.lines, [](std::string_view line) { return trim(line).empty(); });
  return l.join();
}

// A "\r" before the line break is white space and goes as well.
std::string trim_lines(std::string_view text) { return map_lines(text, trim); }

std::string trim_trailing(std::string_view text) { return map_lines(text, trim_end); }

std::string join_lines(std::string_view text) { return join(trimmed_nonempty(text), " "); }

std::string count_dupes(std::string_view text) {
  std::vector<std::string_view> distinct;
  std::vector<size_t> counts;
  // Maps each line to its position in distinct and counts, which grow together.
  std::unordered_map<std::string_view, size_t> index;
  for (auto line : standard_lines(text)) {
    // The current size is the position a new line is about to take; for a known line emplace
    // changes nothing and returns the old entry.
    auto [it, fresh] = index.emplace(line, distinct.size());
    if (fresh) {
      distinct.push_back(line);
      counts.push_back(1);
    } else {
      ++counts[it->second];
    }
  }
  std::vector<size_t> order(distinct.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The stable sort leaves equal counts in order of first appearance: "b\na\nb" gives "2\tb", then
  // "1\ta".
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return counts[a] > counts[b]; });
  std::string out;
  bool first = true;
  for (size_t k : order) {
    if (!first) out += '\n';
    first = false;
    out += to_dec(static_cast<uint64_t>(counts[k]));
    out += '\t';
    out += distinct[k];
  }
  return out;
}

bool reads_as_float(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::string word;
  // Nine characters are enough, one more than "infinity", so a long item is not copied whole.
  for (size_t k = i; k < s.size() && word.size() < 9; ++k)
    word += static_cast<char>(s[k] >= 'A' && s[k] <= 'Z' ? s[k] + 32 : s[k]);
  std::string_view rest = s.substr(i);
  if (rest.size() == word.size() && (word == "inf" || word == "infinity" || word == "nan"))
    return true;
  // Digits on both sides of the dot are counted together, so "5." and ".5" pass but "." fails.
  size_t digits = 0;
  while (i < s.size() && ascii_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && ascii_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp_digits = 0;
    while (i < s.size() && ascii_digit(s[i])) ++i, ++exp_digits;
    // An exponent mark needs digits after it: "1e" and "1e+" are refused.
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

std::string to_sql_in(std::string_view text) {
  std::string out = "IN (";
  bool first = true;
  for (auto item : trimmed_nonempty(text)) {
    if (!first) out += ", ";
    first = false;
    if (reads_as_float(item)) {
      out += item;
      continue;
    }
    out += '\'';
    // A quote inside the item is doubled so that it does not end the literal: it's becomes
    // 'it''s'.
    for (char c : item) {
      if (c == '\'') out += '\'';
      out += c;
    }
    out += '\'';
  }
  out += ')';
  return out;
}

std::string to_json_array(std::string_view text) {
  json::Array a;
  // Every item becomes a JSON string, even one that looks like a number.
  for (auto item : trimmed_nonempty(text)) a.emplace_back(item);
  return json::write_pretty(json::Value{std::move(a)});
}

std::string number_lines(std::string_view text) {
  std::vector<std::string_view> lines = standard_lines(text);
  // Width of the largest line number: with 12 lines it is 2, and the first line starts " 1. ". No
  // later number is longer, so the padding below cannot go negative.
  size_t width = to_dec(static_cast<uint64_t>(std::max<size_t>(lines.size(), 1))).size();
  std::string out;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out += '\n';
    std::string num = to_dec(static_cast<uint64_t>(k + 1));
    out.append(width - num.size(), ' ');
    out += num;
    out += ". ";
    out += lines[k];
  }
  return out;
}

}  // namespace oc::tools
