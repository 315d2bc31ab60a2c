// Finds every match of a fixed PCRE2 pattern in a text, to list the matches one per line or to add
// them up. The extract tools hand their pattern to find_matches and join what comes back;
// summarize_numbers first makes the text valid UTF-8, then converts each match to a double.
// Matches are views into the searched text, which must outlive them. The code unit width has to be
// defined before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "tools/extract.h"

#include <pcre2.h>

#include <memory>

#include "frame/lib.h"
#include "frame/records.h"
#include "tools/tools.h"
#include "tools/text.h"

namespace oc::tools {

namespace {

constexpr std::string_view kEmail = R"([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,})";
// A closing bracket or quote ends the match, but a trailing comma or full stop stays in it.
constexpr std::string_view kUrl = R"(https?://[^\s<>"')\]]+)";
constexpr std::string_view kIp =
    R"(\b(?:(?:25[0-5]|2[0-4]\d|1?\d?\d)\.){3}(?:25[0-5]|2[0-4]\d|1?\d?\d)\b)";
// "1,234.5" gives two matches, "1,234" and "5".
constexpr std::string_view kNumber = R"(-?\d+(?:[.,]\d+)?)";
// No comma here, because read_plain_decimal accepts only a dot.
constexpr std::string_view kSummaryNumber = R"(-?\d+(?:\.\d+)?)";

struct CodeFree {
  void operator()(pcre2_code *c) const { pcre2_code_free(c); }
};
struct DataFree {
  void operator()(pcre2_match_data *d) const { pcre2_match_data_free(d); }
};

std::string matches_joined(std::string_view pattern, std::string_view text) {
  return join(find_matches(pattern, text), "\n");
}

}  // namespace

std::vector<std::string_view> find_matches(std::string_view pattern, std::string_view text) {
  int err = 0;
  PCRE2_SIZE err_at = 0;
  // Compiled on every call: the tools keep nothing between calls.
  std::unique_ptr<pcre2_code, CodeFree> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_UCP, &err, &err_at, nullptr));
  if (!code) throw Panic("extraction pattern does not compile");
  // The result may be ignored: without JIT code pcre2_match falls back to the interpreter.
  pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
  std::unique_ptr<pcre2_match_data, DataFree> md(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  std::vector<std::string_view> out;
  const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  PCRE2_SIZE start = 0;
  // The text was checked once by the caller; none of the patterns matches
  // the empty string, so every match moves the start forward.
  uint32_t options = PCRE2_NO_UTF_CHECK;
  while (start <= text.size()) {
    int rc = pcre2_match(code.get(), subject, text.size(), start, options, md.get(), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) throw Panic("extraction match failed");
    PCRE2_SIZE *ov = pcre2_get_ovector_pointer(md.get());
    // An empty match would leave start in place and loop forever.
    if (ov[1] <= ov[0]) break;
    out.push_back(text.substr(ov[0], ov[1] - ov[0]));
    start = ov[1];
  }
  return out;
}

std::string extract_emails(std::string_view text) { return matches_joined(kEmail, text); }
std::string extract_urls(std::string_view text) { return matches_joined(kUrl, text); }
std::string extract_ips(std::string_view text) { return matches_joined(kIp, text); }
std::string extract_numbers(std::string_view text) { return matches_joined(kNumber, text); }

}  // namespace oc::tools

namespace oc {

NumberSummary summarize_numbers(const std::string &text) {
  std::string scratch;
  std::string_view t = tools::valid_utf8(text, scratch);
  NumberSummary s;
  // Negative zero is the neutral start of a sum: adding -0.0 to 0.0 would lose the sign.
  s.sum = -0.0;
  for (auto m : tools::find_matches(tools::kSummaryNumber, t)) {
    double v;
    // Digits of other scripts match \d but are no decimal number here.
    if (!tools::read_plain_decimal(m, v)) continue;
    ++s.count;
    s.sum += v;
  }
  // Without any number the division would be 0/0, a NaN.
  s.average = s.count == 0 ? 0.0 : s.sum / s.count;
  return s;
}

}  // namespace oc
