// The tokenizer of TextMate grammars: fed one line at a time (each with its
// line feed), it reports where scopes are pushed and popped. One Tokenizer
// belongs to one caller; the grammars it reads are shared and read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "highlight/grammar.h"

namespace oc::hl {

// Lines longer than this are not tokenized: the line fails.
constexpr size_t kMaxLineBytes = 128 * 1024;

struct ScopeOp {
  enum Kind : uint8_t { Push, Pop };
  uint32_t offset = 0;  // byte offset in the line; may equal the line's length
  Kind kind = Push;
  std::string_view scope;  // valid while the Tokenizer lives
};

// Why the last line failed.
enum class LineFailure : uint8_t { None, TooLong, NotUtf8, Limits, Budget };

struct TokenizerOptions {
  // False searches every pattern even where its literals are missing from the
  // line, and each over the whole rest of it (for checking that the
  // shortcuts change nothing).
  bool prefilter = true;
  // Lines are taken from and kept in the process's line cache.
  bool shared_cache = true;
  // Regex work allowed to one line and to the Tokenizer's whole life, in
  // seconds of wall time: some grammars are quadratic or worse in the line's
  // length on hostile text, beyond what the engine's retry limits see. A
  // line over its budget fails; once the whole budget is spent, every
  // further line fails at once, but for those found in the line cache.
  double line_seconds = 1.0;
  double total_seconds = 10.0;
};

class Tokenizer {
 public:
  explicit Tokenizer(const Grammar &grammar, bool prefilter = true);
  Tokenizer(const Grammar &grammar, const TokenizerOptions &options);
  ~Tokenizer();
  Tokenizer(const Tokenizer &) = delete;
  Tokenizer &operator=(const Tokenizer &) = delete;

  // Tokenizes the next line and replaces `ops` by its scope operations in
  // offset order. False when the line fails (too long, too many tokens, a
  // search over its limit, bytes that are not UTF-8, its regex work over the
  // budget); `ops` is then empty and the state stays as the line found it, so
  // the next line goes on from there.
  bool tokenize_line(std::string_view line, std::vector<ScopeOp> &ops);
  LineFailure last_failure() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oc::hl
