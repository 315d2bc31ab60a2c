// Find and replace in a text: one pattern compiler shared with the folder
// search, the match loop of matcher.h and our own "$" expansion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/lib.h"
#include "olmaris_code/records.h"
#include "search/matcher.h"

namespace oc {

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
// A text that every match of a case-sensitive regular expression contains.
std::optional<std::string> required_literal(std::string_view pattern);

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
