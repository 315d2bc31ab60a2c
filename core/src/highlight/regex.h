// Oniguruma patterns of the highlighting grammars. A pattern is compiled on
// first use and then shared read-only by every thread; searches bring their
// own match region and limits.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "highlight/prefilter.h"
#include "highlight/start_set.h"

// Oniguruma's types, declared rather than included: its header clashes
// with the system's <regex.h>, which other code of the process includes.
struct re_pattern_buffer;
struct re_registers;
struct OnigMatchParamStruct;

namespace oc::hl {

using OnigRegex = re_pattern_buffer *;
using OnigRegion = re_registers;
using OnigMatchParam = OnigMatchParamStruct;

// How far one search may backtrack before it gives up: past this, the line
// being highlighted counts as failed rather than hanging the caller.
constexpr unsigned long kRetryLimitInSearch = 2'000'000;
constexpr unsigned long kRetryLimitInMatch = 500'000;

// A grammar pattern. \A and \G only hold where the tokenizer allows them
// (the first line of the text, the anchor position), so up to four variants
// are compiled, each where that anchor is replaced by a never-matching group.
class Regex {
 public:
  explicit Regex(std::string source);
  ~Regex();
  Regex(const Regex &) = delete;
  Regex &operator=(const Regex &) = delete;

  const std::string &source() const { return source_; }
  bool has_anchor_g() const { return has_g_; }
  const Prefilter &prefilter() const { return prefilter_; }
  // Where a match can start; where \G does not hold (`allow_g` false) the
  // set is that of the variant without it.
  const StartSet &start_set(bool allow_g = false) const {
    return has_g_ && !allow_g ? start_set_without_g_ : start_set_;
  }
  // Dense number of this pattern in the process, for per-call tables.
  uint32_t id() const { return id_; }
  // The compiled variant, or nullptr when the pattern does not compile.
  // A `watched` variant asks its Searcher's budget at every start position
  // it tries; it matches exactly what the plain one does.
  OnigRegex get(bool allow_a, bool allow_g, bool watched = false) const;

 private:
  std::string source_;
  bool has_a_ = false;
  bool has_g_ = false;
  Prefilter prefilter_;
  StartSet start_set_, start_set_without_g_;
  uint32_t id_;
  mutable std::atomic<OnigRegex> compiled_[8] = {};
  mutable std::atomic<bool> failed_[8] = {};
};

// Compiles a pattern as the grammars expect (UTF-8, Ruby syntax, plain groups
// capturing beside named ones); nullptr when it does not compile. `watched`
// puts the budget's check in front of it.
OnigRegex compile_pattern(std::string_view source, bool watched = false);

// A deadline for watched searches: past it, they fail.
struct SearchBudget {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  uint32_t calls = 0;
  bool spent = false;  // set when a search failed on the deadline
};

void free_pattern(OnigRegex re);
OnigRegion *new_region();
void free_region(OnigRegion *region);

// Escapes text so that a pattern matches it literally (for back-references
// from an end or while pattern to its begin captures).
std::string escape_for_pattern(std::string_view text);

// One search context: a region and a match parameter with the retry limits.
class Searcher {
 public:
  Searcher();
  ~Searcher();
  Searcher(const Searcher &) = delete;
  Searcher &operator=(const Searcher &) = delete;
  // Searches str..end from start; >= 0 is the match start, -1 no match, -2
  // the search failed (retry limit or engine error).
  int search(OnigRegex re, const char *str, const char *end, const char *start, OnigRegion *region);
  // The leftmost match starting in [start, last] of a pattern without \G,
  // tried at each start in turn (a search's range would also cut the text
  // the match may read); answers as search().
  int match_from(OnigRegex re, const char *str, const char *end, const char *start,
                 const char *last, OnigRegion *region);
  // Whether a match starts exactly at `at`: 1 yes, 0 no, -2 failure.
  int match_at(OnigRegex re, const char *str, const char *end, const char *at, OnigRegion *region);
  OnigMatchParam *param() { return mp_; }
  // The budget watched searches answer to (none: they never fail on time).
  void set_budget(SearchBudget *budget);
  // Retry limits of the searches to come (the defaults above until set).
  void set_retry_limits(unsigned long in_match, unsigned long in_search);

 private:
  OnigMatchParam *mp_;
  unsigned long in_match_ = kRetryLimitInMatch, in_search_ = kRetryLimitInSearch;
};

}  // namespace oc::hl
