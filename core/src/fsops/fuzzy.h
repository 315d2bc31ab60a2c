// The two matchers built on accent folding: the command palette's word test
// and the go-to-file sheet's ranking.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oc {

// Every white-space separated word of the folded query occurs in the folded name.
bool accent_insensitive_contains(std::string_view name, std::string_view query);

// The items whose folded form holds every query character in order, best
// first; an empty query gives the first `limit` items as they are.
std::vector<std::string> fuzzy_filter(const std::vector<std::string> &items, std::string_view query,
                                      uint32_t limit);

// The score fuzzy_filter ranks `item` by, or nullopt when it does not match;
// also nullopt for a query that folds to nothing.
std::optional<int64_t> fuzzy_score(std::string_view item, std::string_view query);

}  // namespace oc
