#include "highlight/regex.h"

#include <oniguruma.h>

#include <mutex>

namespace oc::hl {
namespace {

std::mutex &compile_mutex() {
  static std::mutex m;
  return m;
}

constexpr std::string_view kWatchName = "oc_budget";

// Called at every start position a watched search tries: reading the clock
// there bounds a search whose attempts each read on to the end of the line.
int watch_callout(OnigCalloutArgs *, void *user_data) {
  auto *budget = static_cast<SearchBudget *>(user_data);
  if (!budget || (++budget->calls & 31) != 0) return ONIG_CALLOUT_SUCCESS;
  if (std::chrono::steady_clock::now() < budget->deadline) return ONIG_CALLOUT_SUCCESS;
  budget->spent = true;
  return ONIGERR_INVALID_ARGUMENT;  // any error ends the search
}

// The grammars' syntax with named callouts, for the watched variants only.
OnigSyntaxType watched_syntax;

void ensure_initialized() {
  static const bool done = [] {
    OnigEncoding enc[] = {ONIG_ENCODING_UTF8};
    onig_initialize(enc, 1);
    onig_copy_syntax(&watched_syntax, ONIG_SYNTAX_DEFAULT);
    onig_set_syntax_op2(&watched_syntax, onig_get_syntax_op2(ONIG_SYNTAX_DEFAULT) |
                                             ONIG_SYN_OP2_ASTERISK_CALLOUT_NAME);
    std::string name(kWatchName);
    auto *n = reinterpret_cast<OnigUChar *>(name.data());
    onig_set_callout_of_name(ONIG_ENCODING_UTF8, ONIG_CALLOUT_TYPE_SINGLE, n, n + name.size(),
                             ONIG_CALLOUT_IN_PROGRESS, watch_callout, nullptr, 0, nullptr, 0,
                             nullptr);
    return true;
  }();
  (void)done;
}

// Replaces \A (when !allow_a) and \G (when !allow_g) by a group that never
// matches, leaving escaped backslashes alone.
std::string variant_source(const std::string &src, bool allow_a, bool allow_g) {
  std::string out;
  out.reserve(src.size() + 8);
  for (size_t i = 0; i < src.size(); ++i) {
    if (src[i] == '\\' && i + 1 < src.size()) {
      char n = src[i + 1];
      if ((n == 'A' && !allow_a) || (n == 'G' && !allow_g)) {
        out += "(?!)";
      } else {
        out += src[i];
        out += n;
      }
      ++i;
    } else {
      out += src[i];
    }
  }
  return out;
}

void scan_anchors(const std::string &src, bool &has_a, bool &has_g) {
  for (size_t i = 0; i + 1 < src.size(); ++i) {
    if (src[i] != '\\') continue;
    if (src[i + 1] == 'A') has_a = true;
    if (src[i + 1] == 'G') has_g = true;
    ++i;
  }
}

}  // namespace

OnigRegex compile_pattern(std::string_view source, bool watched) {
  ensure_initialized();
  std::string prefixed;
  if (watched) {
    // In front of everything, so it runs first at each start position; a
    // pattern that already used this syntax failed to compile without it.
    prefixed = "(*" + std::string(kWatchName) + ")";
    prefixed += source;
    source = prefixed;
  }
  std::lock_guard<std::mutex> lock(compile_mutex());
  OnigRegex re = nullptr;
  OnigErrorInfo einfo;
  const auto *p = reinterpret_cast<const OnigUChar *>(source.data());
  int r = onig_new(&re, p, p + source.size(), ONIG_OPTION_CAPTURE_GROUP, ONIG_ENCODING_UTF8,
                   watched ? &watched_syntax : ONIG_SYNTAX_DEFAULT, &einfo);
  if (r != ONIG_NORMAL) return nullptr;
  return re;
}

// Grammars are fed one line at a time, each with its line feed, so \z would
// hold at the end of every line; as grammar authors mean it (the end of the
// document) it never holds inside a line that ends in a line feed.
static std::string rewrite_end_of_text(std::string src) {
  std::string out;
  bool changed = false;
  for (size_t i = 0; i < src.size(); ++i) {
    if (src[i] == '\\' && i + 1 < src.size()) {
      if (src[i + 1] == 'z') {
        out += "$(?!\\n)(?<!\\n)";
        changed = true;
      } else {
        out += src[i];
        out += src[i + 1];
      }
      ++i;
    } else {
      out += src[i];
    }
  }
  return changed ? out : src;
}

Regex::Regex(std::string source) : source_(rewrite_end_of_text(std::move(source))) {
  static std::atomic<uint32_t> next_id{0};
  id_ = next_id.fetch_add(1, std::memory_order_relaxed);
  scan_anchors(source_, has_a_, has_g_);
  prefilter_ = analyse_pattern(source_);
  start_set_ = analyse_start(source_);
  if (has_g_) start_set_without_g_ = analyse_start(variant_source(source_, true, false));
}

Regex::~Regex() {
  for (auto &c : compiled_) {
    if (OnigRegex re = c.load(std::memory_order_relaxed)) onig_free(re);
  }
}

OnigRegex Regex::get(bool allow_a, bool allow_g, bool watched) const {
  // Variants that differ only in an anchor the pattern lacks are the same.
  if (!has_a_) allow_a = true;
  if (!has_g_) allow_g = true;
  int v = (allow_a ? 1 : 0) | (allow_g ? 2 : 0) | (watched ? 4 : 0);
  if (OnigRegex re = compiled_[v].load(std::memory_order_acquire)) return re;
  if (failed_[v].load(std::memory_order_acquire)) return nullptr;
  std::string src = (allow_a && allow_g) ? source_ : variant_source(source_, allow_a, allow_g);
  OnigRegex fresh = compile_pattern(src, watched);
  if (!fresh) {
    failed_[v].store(true, std::memory_order_release);
    return nullptr;
  }
  OnigRegex expected = nullptr;
  if (!compiled_[v].compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
    onig_free(fresh);  // another thread won the race
    return expected;
  }
  return fresh;
}

void free_pattern(OnigRegex re) {
  if (re) onig_free(re);
}
OnigRegion *new_region() { return onig_region_new(); }
void free_region(OnigRegion *region) { onig_region_free(region, 1); }

std::string escape_for_pattern(std::string_view text) {
  static constexpr std::string_view kSpecial = "-\\{}*+?|^$.,[]()# \t\n\r\f\v";
  std::string out;
  for (char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

Searcher::Searcher() {
  ensure_initialized();
  mp_ = onig_new_match_param();
  onig_initialize_match_param(mp_);
  onig_set_retry_limit_in_match_of_match_param(mp_, kRetryLimitInMatch);
  onig_set_retry_limit_in_search_of_match_param(mp_, kRetryLimitInSearch);
}

Searcher::~Searcher() { onig_free_match_param(mp_); }

void Searcher::set_retry_limits(unsigned long in_match, unsigned long in_search) {
  if (in_match != in_match_) onig_set_retry_limit_in_match_of_match_param(mp_, in_match);
  if (in_search != in_search_) onig_set_retry_limit_in_search_of_match_param(mp_, in_search);
  in_match_ = in_match;
  in_search_ = in_search;
}

void Searcher::set_budget(SearchBudget *budget) {
  onig_set_callout_user_data_of_match_param(mp_, budget);
}

int Searcher::search(OnigRegex re, const char *str, const char *end, const char *start,
                     OnigRegion *region) {
  const auto *s = reinterpret_cast<const OnigUChar *>(str);
  const auto *e = reinterpret_cast<const OnigUChar *>(end);
  const auto *st = reinterpret_cast<const OnigUChar *>(start);
  int r = onig_search_with_param(re, s, e, st, e, region, ONIG_OPTION_NONE, mp_);
  if (r >= 0) return r;
  if (r == ONIG_MISMATCH) return -1;
  return -2;
}

int Searcher::match_at(OnigRegex re, const char *str, const char *end, const char *at,
                       OnigRegion *region) {
  int r = onig_match_with_param(re, reinterpret_cast<const OnigUChar *>(str),
                                reinterpret_cast<const OnigUChar *>(end),
                                reinterpret_cast<const OnigUChar *>(at), region, ONIG_OPTION_NONE,
                                mp_);
  if (r >= 0) return 1;
  return r == ONIG_MISMATCH ? 0 : -2;
}

int Searcher::match_from(OnigRegex re, const char *str, const char *end, const char *start,
                         const char *last, OnigRegion *region) {
  const auto *s = reinterpret_cast<const OnigUChar *>(str);
  const auto *e = reinterpret_cast<const OnigUChar *>(end);
  for (const char *at = start; at <= last;) {
    int r = onig_match_with_param(re, s, e, reinterpret_cast<const OnigUChar *>(at), region,
                                  ONIG_OPTION_NONE, mp_);
    if (r >= 0) return static_cast<int>(at - str);
    if (r != ONIG_MISMATCH) return -2;
    if (at == end) break;
    // On to the next character's first byte (the text is valid UTF-8).
    do ++at;
    while (at < end && (static_cast<unsigned char>(*at) & 0xC0) == 0x80);
  }
  return -1;
}

}  // namespace oc::hl
