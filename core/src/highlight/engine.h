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

class Tokenizer {
 public:
  // `prefilter` false searches every pattern even where its literals are
  // missing from the line (for checking that the shortcut changes nothing).
  explicit Tokenizer(const Grammar &grammar, bool prefilter = true);
  ~Tokenizer();
  Tokenizer(const Tokenizer &) = delete;
  Tokenizer &operator=(const Tokenizer &) = delete;

  // Tokenizes the next line and replaces `ops` by its scope operations in
  // offset order. False when the line fails (too long, too many tokens, a
  // search over its limit, bytes that are not UTF-8); the state is then spent.
  bool tokenize_line(std::string_view line, std::vector<ScopeOp> &ops);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oc::hl
