// A compiled pattern and the match loop over it, with one work budget per
// operation. PCRE2's own limit restarts at every start position and every
// call, so a pattern that is slow at many positions (".*foo.*|bar" on one
// long line) could run for minutes; the budget bounds the whole operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frame/lib.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

namespace oc {

// A compiled pattern; read-only once built, so one value may serve several
// threads, each through its own Matcher.
class Regex {
 public:
  explicit Regex(pcre2_real_code_8 *code);
  Regex(Regex &&o) noexcept;
  Regex &operator=(Regex &&o) noexcept;
  Regex(const Regex &) = delete;
  ~Regex();

  pcre2_real_code_8 *code() const { return code_; }
  uint32_t group_count() const;
  // Number of the group of that name, or -1.
  int group_number(std::string_view name) const;
  // A case-sensitive literal without word boundaries is found by a plain
  // substring search; the compiled pattern means the same.
  const std::optional<std::string> &literal() const { return literal_; }
  void set_literal(std::string text) { literal_ = std::move(text); }
  // A text that every match contains: where it is absent, the engine is not
  // asked at all.
  const std::optional<std::string> &required() const { return required_; }
  void set_required(std::optional<std::string> text) { required_ = std::move(text); }

 private:
  pcre2_real_code_8 *code_;
  std::optional<std::string> literal_;
  std::optional<std::string> required_;
};

// The match state of one thread over one Regex.
class Matcher {
 public:
  // The most start positions handed to the engine in one call.
  static constexpr size_t kWidestWindow = size_t{1} << 20;

  explicit Matcher(const Regex &re);
  Matcher(const Matcher &) = delete;
  ~Matcher();

  // Starts a fresh budget; the next search sets its end from the size of its
  // subject. A new Matcher starts with one.
  void new_budget() {
    deadline_ = 0;
    window_ = kWidestWindow;
  }

  // The leftmost match at or after `from` in a subject that is valid UTF-8.
  // False when there is none; Invalid "pattern too complex" when the engine
  // gives up on one of its limits or the budget is spent.
  Result<bool> find(std::string_view subject, size_t from);
  size_t start() const { return start_; }
  size_t end() const { return end_; }
  // Byte bounds of a group in the last match; nullopt when it took no part.
  std::optional<std::pair<size_t, size_t>> group(uint32_t i) const;

 private:
  const Regex &re_;
  pcre2_real_match_data_8 *md_ = nullptr;
  pcre2_real_match_context_8 *mc_ = nullptr;
  pcre2_real_jit_stack_8 *jit_ = nullptr;
  const size_t *ovector_ = nullptr;
  size_t start_ = 0, end_ = 0;  // of the last match
  // The last place of the required text in the subject searched last.
  const char *required_in_ = nullptr;
  size_t required_in_size_ = 0;
  size_t required_last_ = SIZE_MAX;
  int64_t deadline_ = 0;  // monotonic nanoseconds; 0 before the first search
  size_t window_ = kWidestWindow;  // start positions handed to the engine at once
};

// Successive non-overlapping leftmost matches; an empty match right where the
// previous match ended is not reported. `f(matcher)` returns false to stop.
template <class F>
Status for_each_match(Matcher &m, std::string_view subject, F &&f) {
  size_t pos = 0;
  std::optional<size_t> last_end;
  while (pos <= subject.size()) {
    Result<bool> found = m.find(subject, pos);
    if (!found.ok()) return found.take_error();
    if (!found.value()) break;
    size_t s = m.start(), e = m.end();
    if (s == e && last_end && *last_end == s) {
      // Step one character past the empty match.
      if (s >= subject.size()) break;
      pos = s + 1;
      while (pos < subject.size() && (static_cast<uint8_t>(subject[pos]) & 0xC0) == 0x80) ++pos;
      continue;
    }
    if (!f(m)) break;
    last_end = e;
    pos = e;
  }
  return {};
}

}  // namespace oc
