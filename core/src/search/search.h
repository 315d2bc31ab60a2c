// Find and replace in a text: one pattern compiler shared with the folder
// search, our own match iteration (empty matches next to a previous match are
// passed over, as Perl-style tools do) and our own "$" expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/lib.h"
#include "frame/records.h"

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;
struct pcre2_real_jit_stack_8;

namespace oc {

// A compiled pattern; read-only once built, so one value may serve several
// threads, each through its own Matcher.
class Regex {
 public:
  explicit Regex(pcre2_real_code_8 *code) : code_(code) {}
  Regex(Regex &&o) noexcept : code_(o.code_), literal_(std::move(o.literal_)) { o.code_ = nullptr; }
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

 private:
  pcre2_real_code_8 *code_;
  std::optional<std::string> literal_;
};

// The match state of one thread over one Regex.
class Matcher {
 public:
  explicit Matcher(const Regex &re);
  Matcher(const Matcher &) = delete;
  ~Matcher();

  // The leftmost match at or after `from` in a subject that is valid UTF-8.
  // False when there is none; Invalid "pattern too complex" when the engine
  // gives up on one of its limits.
  Result<bool> find(std::string_view subject, size_t from);
  size_t start() const;
  size_t end() const;
  // Byte bounds of a group in the last match; nullopt when it took no part.
  std::optional<std::pair<size_t, size_t>> group(uint32_t i) const;

 private:
  const Regex &re_;
  pcre2_real_match_data_8 *md_ = nullptr;
  pcre2_real_match_context_8 *mc_ = nullptr;
  pcre2_real_jit_stack_8 *jit_ = nullptr;
  size_t lit_start_ = 0, lit_end_ = 0;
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

// A prepared replacement parsed once against the groups of one Regex.
class Expansion {
 public:
  Expansion(const Regex &re, std::string_view prepared);
  void append(const Matcher &m, std::string_view subject, std::string &out) const;

 private:
  struct Piece {
    std::string literal;
    int group = -1;  // -1: the literal; -2: a group that does not exist
  };
  std::vector<Piece> pieces_;
};

Result<Regex> build_regex(const SearchOptions &options);
std::string unescape_extended(std::string_view text);
std::string prepare_replacement(const SearchOptions &options, std::string_view replacement);

// Replaces every match (empty ones included) of a subject; counts the non-empty ones.
Status replace_matches(Matcher &m, const Expansion &exp, std::string_view subject, std::string &out,
                       uint32_t &count);

Result<std::vector<TextRange>> find_all(const std::string &text, const SearchOptions &options);
Result<ReplaceResult> replace_all(const std::string &text, const SearchOptions &options,
                                  const std::string &replacement,
                                  const std::optional<TextRange> &within);
Result<std::string> expand_replacement(const std::string &matched, const SearchOptions &options,
                                       const std::string &replacement);

}  // namespace oc
