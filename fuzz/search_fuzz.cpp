// find_all and replace_all with any pattern in every mode: ranges are ordered,
// non-empty, non-overlapping and on character boundaries inside the text;
// replacing never touches the text outside the part it works on, counts what
// find_all finds, and for a literal pattern matched by case does what a plain
// string replace does; the text required of a regular expression's matches
// is in all of them.
#include <string>

#include "fuzz_check.h"
#include "search/search.h"
#include "spans.h"
#include "frame/util.h"

namespace {

std::string plain_replace(const std::string &text, const std::string &pat, const std::string &rep,
                          uint32_t &count) {
  std::string out;
  size_t at = 0;
  count = 0;
  for (size_t hit; (hit = text.find(pat, at)) != std::string::npos; at = hit + pat.size()) {
    out.append(text, at, hit - at);
    out += rep;
    ++count;
  }
  out.append(text, at);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Flags, then pattern NUL replacement NUL text.
  if (size < 3) return 0;
  std::string in(reinterpret_cast<const char *>(data + 3), size - 3);
  size_t a = in.find('\0');
  if (a == std::string::npos) return 0;
  size_t b = in.find('\0', a + 1);
  if (b == std::string::npos) return 0;
  oc::SearchOptions o;
  o.pattern = in.substr(0, a);
  std::string replacement = in.substr(a + 1, b - a - 1);
  std::string text = in.substr(b + 1);
  // Patterns and texts reach the core through the JSON reader or the value
  // encoding, both UTF-8 checked; a pattern is what a user types in one line.
  if (o.pattern.size() > 256 || !oc::is_valid_utf8(in)) return 0;
  uint8_t f = data[0];
  o.mode = f % 3 == 0   ? oc::SearchMode::Normal
           : f % 3 == 1 ? oc::SearchMode::Extended
                        : oc::SearchMode::Regex;
  o.match_case = f & 4;
  o.whole_word = f & 8;
  o.dot_matches_newline = f & 16;

  auto found = oc::find_all(text, o);
  if (!found.ok()) {
    FUZZ_CHECK(!found.error().msg.empty());
    FUZZ_CHECK(!oc::replace_all(text, o, replacement, std::nullopt).ok());
    return 0;
  }
  auto bounds = u16_boundaries(text);
  check_ranges(bounds, found.value(), true);
  // The text a search looks for before it asks the engine is in every match
  // that the engine finds without that help.
  if (o.mode == oc::SearchMode::Regex && o.match_case)
    if (auto req = oc::required_literal(o.pattern)) {
      auto re = oc::build_regex(o);
      if (re.ok()) {
        re.value().set_required(std::nullopt);
        oc::Matcher m(re.value());
        (void)oc::for_each_match(m, text, [&](const oc::Matcher &mm) {
          FUZZ_CHECK(text.substr(mm.start(), mm.end() - mm.start()).find(*req) !=
                     std::string::npos);
          return true;
        });
      }
    }
  if (o.mode == oc::SearchMode::Normal && o.match_case && !o.whole_word)
    for (const oc::TextRange &r : found.value()) {
      size_t s = oc::u16_to_byte(text, r.start), e = oc::u16_to_byte(text, r.end);
      FUZZ_CHECK(text.compare(s, e - s, o.pattern) == 0);
    }

  std::optional<oc::TextRange> within;
  if (f & 32) {
    uint32_t len = static_cast<uint32_t>(bounds.size() - 1);
    uint32_t s = len ? data[1] % (len + 2) : data[1] % 2;
    uint32_t e = s + data[2] % (len + 2);
    within = oc::TextRange{s, e};
  }
  auto rep = oc::replace_all(text, o, replacement, within);
  if (!rep.ok()) {
    // The engine may give up on its limits in a part where the whole text passed.
    FUZZ_CHECK(rep.error().msg == "pattern too complex");
    return 0;
  }
  const std::string &out = rep.value().text;
  FUZZ_CHECK(oc::is_valid_utf8(out));
  if (!within) {
    if (found.value().size() < 200000) FUZZ_CHECK(rep.value().count == found.value().size());
    if (o.mode == oc::SearchMode::Normal && o.match_case && !o.whole_word) {
      uint32_t n;
      FUZZ_CHECK(out == plain_replace(text, o.pattern, replacement, n));
      FUZZ_CHECK(rep.value().count == n);
    }
  } else {
    size_t s = oc::u16_to_byte(text, within->start), e = oc::u16_to_byte(text, within->end);
    if (e < s) e = s;
    FUZZ_CHECK(out.size() >= s + (text.size() - e));
    FUZZ_CHECK(out.compare(0, s, text, 0, s) == 0);
    FUZZ_CHECK(out.compare(out.size() - (text.size() - e), text.size() - e, text, e) == 0);
  }
  // One match replaced by hand: UTF-8 in, UTF-8 out.
  if (!found.value().empty()) {
    const oc::TextRange &r = found.value().front();
    size_t s = oc::u16_to_byte(text, r.start), e = oc::u16_to_byte(text, r.end);
    auto one = oc::expand_replacement(text.substr(s, e - s), o, replacement);
    if (one.ok()) FUZZ_CHECK(oc::is_valid_utf8(one.value()));
  }
  return 0;
}
