#include "fsops/fuzzy.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "fsops/fold.h"

namespace oc {

namespace {

bool is_blank(UChar32 c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');
  return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

char32_t ascii_lower(char c) {
  return static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Code points of UTF-8 text; an ill-formed sequence reads as U+FFFD.
void decode(std::string_view s, std::u32string &out) {
  out.clear();
  const auto *p = reinterpret_cast<const uint8_t *>(s.data());
  const int64_t len = static_cast<int64_t>(s.size());
  for (int64_t i = 0; i < len;) {
    UChar32 c;
    U8_NEXT_OR_FFFD(p, i, len, c);
    out.push_back(static_cast<char32_t>(c));
  }
}

std::u32string prepare_query(std::string_view query) {
  std::u32string q;
  decode(fold_for_match(query), q);
  std::erase_if(q, [](char32_t c) { return is_blank(static_cast<UChar32>(c)); });
  return q;
}

bool word_start_before(char32_t c) {
  return c == ' ' || c == '-' || c == '.' || c == '/' || c == '_';
}

// One greedy pass: each query character at its first occurrence after the
// previous match.
template <class At>
std::optional<int64_t> walk(size_t n, size_t base, At at, const std::u32string &q) {
  size_t k = 0;
  int64_t s = 0;
  bool matched_before = false;
  size_t prev = 0;
  for (size_t j = 0; j < n && k < q.size(); ++j) {
    if (at(j) != q[k]) continue;
    s += matched_before && prev + 1 == j ? 25 : 10;
    if (j >= base) s += 8;
    if (j == base)
      s += 10;
    else if (j > 0 && word_start_before(at(j - 1)))
      s += 10;
    ++k;
    prev = j;
    matched_before = true;
  }
  if (k < q.size()) return std::nullopt;
  return s - static_cast<int64_t>(n);
}

std::optional<int64_t> score(std::string_view item, const std::u32string &q,
                             std::u32string &scratch) {
  // One pass finds the last separator and whether the item is ASCII.
  bool ascii = true;
  size_t base = 0;  // bytes up to and including the last "/" or "\"
  for (size_t i = 0; i < item.size(); ++i) {
    char c = item[i];
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (c == '/' || c == '\\') base = i + 1;
  }
  // Folding ASCII is lower-casing it; this spares the Unicode machinery for
  // nearly every path.
  if (ascii) {
    return walk(
        item.size(), base, [&](size_t j) { return ascii_lower(item[j]); }, q);
  }
  // The name's start is counted in characters of the item as given.
  size_t chars = 0;
  for (size_t i = 0; i < base; ++i)
    if ((static_cast<unsigned char>(item[i]) & 0xC0) != 0x80) ++chars;
  decode(fold_for_match(item), scratch);
  return walk(
      scratch.size(), chars, [&](size_t j) { return scratch[j]; }, q);
}

}  // namespace

bool accent_insensitive_contains(std::string_view name, std::string_view query) {
  const std::string n = fold_for_match(name);
  const std::string q = fold_for_match(query);
  const auto *p = reinterpret_cast<const uint8_t *>(q.data());
  const int64_t len = static_cast<int64_t>(q.size());
  // Cuts q into maximal runs of non-blank characters, testing each in turn.
  int64_t i = 0;
  while (i < len) {
    int64_t start = i, end = i;
    while (i < len) {
      end = i;
      UChar32 c;
      U8_NEXT_OR_FFFD(p, i, len, c);
      if (is_blank(c)) break;
      end = i;
    }
    if (end > start &&
        n.find(q.data() + start, 0, static_cast<size_t>(end - start)) == std::string::npos)
      return false;
  }
  return true;
}

std::optional<int64_t> fuzzy_score(std::string_view item, std::string_view query) {
  std::u32string q = prepare_query(query);
  if (q.empty()) return std::nullopt;
  std::u32string scratch;
  return score(item, q, scratch);
}

std::vector<std::string> fuzzy_filter(const std::vector<std::string> &items, std::string_view query,
                                      uint32_t limit) {
  const std::u32string q = prepare_query(query);
  if (q.empty()) {
    size_t n = std::min<size_t>(items.size(), limit);
    return std::vector<std::string>(items.begin(), items.begin() + static_cast<ptrdiff_t>(n));
  }
  struct Hit {
    int64_t score;
    const std::string *item;
  };
  std::vector<Hit> hits;
  std::u32string scratch;
  for (const auto &item : items)
    if (auto s = score(item, q, scratch)) hits.push_back({*s, &item});
  // The key orders every pair of different texts, so only identical items tie
  // and their order cannot show: a partial sort gives the stable sort's head.
  auto better = [](const Hit &a, const Hit &b) {
    if (a.score != b.score) return a.score > b.score;
    return *a.item < *b.item;
  };
  size_t keep = std::min<size_t>(hits.size(), limit);
  std::partial_sort(hits.begin(), hits.begin() + static_cast<ptrdiff_t>(keep), hits.end(), better);
  std::vector<std::string> out;
  out.reserve(keep);
  for (size_t i = 0; i < keep; ++i) out.push_back(*hits[i].item);
  return out;
}

}  // namespace oc
