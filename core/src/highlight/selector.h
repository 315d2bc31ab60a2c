// Scope selectors of grammar injections ("L:text.html - (comment, string)"):
// a selector is a list of alternatives, each with a priority and a matcher
// over the scope names from the outermost to the innermost.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace oc::hl {

struct SelectorNode;

class ScopeSelector {
 public:
  struct Alternative {
    std::shared_ptr<const SelectorNode> matcher;
    int priority = 0;  // -1 for "L:" (wins ties), 1 for "R:", else 0
  };
  static ScopeSelector parse(std::string_view text);
  const std::vector<Alternative> &alternatives() const { return alts_; }
  static bool matches(const SelectorNode &node, const std::vector<std::string_view> &scopes);

 private:
  std::vector<Alternative> alts_;
};

}  // namespace oc::hl
