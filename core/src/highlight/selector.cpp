/*
 * Parses a scope selector into a tree of nodes and tests such a tree against a stack of scopes.
 * tokenize() cuts the text into names and operators, Parser builds the tree by recursive descent,
 * and ScopeSelector::parse() turns each top-level comma-separated part into an alternative with
 * its priority. matches() then walks a tree recursively and keeps no state between calls.
 */
#include "highlight/selector.h"

#include <cctype>

namespace oc::hl {

// path: a run of scope names that must occur in this order (not necessarily
// adjacent); not/all/any combine.
struct SelectorNode {
  enum Kind { Path, Not, All, Any } kind = Path;
  std::vector<std::string> names;
  std::vector<std::shared_ptr<const SelectorNode>> kids;
};

namespace {

bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':' ||
         c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

std::vector<std::string> tokenize(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // Tested before names, since ':' is also a name character: "L:text.html" has to give "L:" and
    // "text.html", not one token.
    if ((c == 'L' || c == 'R') && i + 1 < s.size() && s[i + 1] == ':') {
      out.emplace_back(s.substr(i, 2));
      i += 2;
    } else if (c == ',' || c == '|' || c == '-' || c == '(' || c == ')') {
      // A '-' counts as an operator only where a token begins; the name loop below keeps it inside
      // a name such as "inherited-class".
      out.emplace_back(1, c);
      ++i;
    } else if (ident_char(c)) {
      size_t j = i + 1;
      while (j < s.size() && ident_char(s[j])) ++j;
      out.emplace_back(s.substr(i, j - i));
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

bool is_ident(const std::string &t) {
  // ident_char() accepts '-' and ':', so the operator and two-character prefixes like "L:" are
  // ruled out here; otherwise operand() would take them into a path.
  return !t.empty() && t != "-" && ident_char(t[0]) && !(t.size() == 2 && t[1] == ':');
}

struct Parser {
  std::vector<std::string> toks;
  size_t pos = 0;
  const std::string *tok() const { return pos < toks.size() ? &toks[pos] : nullptr; }
  void next() { ++pos; }

  std::shared_ptr<SelectorNode> operand() {
    const std::string *t = tok();
    if (!t) return nullptr;
    if (*t == "-") {
      next();
      // Negation binds to one operand only: a whole run of names, a group or another negation.
      auto inner = operand();
      if (!inner) return nullptr;
      auto n = std::make_shared<SelectorNode>();
      n->kind = SelectorNode::Not;
      n->kids.push_back(inner);
      return n;
    }
    if (*t == "(") {
      next();
      auto inner = inner_expression();
      if (tok() && *tok() == ")") next();
      return inner;
    }
    if (is_ident(*t)) {
      auto n = std::make_shared<SelectorNode>();
      n->kind = SelectorNode::Path;
      while (tok() && is_ident(*tok())) {
        n->names.push_back(*tok());
        next();
      }
      return n;
    }
    return nullptr;
  }

  std::shared_ptr<SelectorNode> conjunction() {
    auto n = std::make_shared<SelectorNode>();
    n->kind = SelectorNode::All;
    while (auto m = operand()) n->kids.push_back(m);
    return n;
  }

  std::shared_ptr<SelectorNode> inner_expression() {
    auto n = std::make_shared<SelectorNode>();
    n->kind = SelectorNode::Any;
    for (;;) {
      auto c = conjunction();
      if (c->kids.empty()) break;
      n->kids.push_back(c);
      // Inside parentheses ',' and '|' both mean "or", and a run of them counts as one separator.
      if (tok() && (*tok() == "|" || *tok() == ",")) {
        while (tok() && (*tok() == "|" || *tok() == ",")) next();
      } else {
        break;
      }
    }
    return n;
  }
};

// "text.html" matches the scope "text.html" and "text.html.basic", whole parts only.
bool scope_matches(std::string_view scope, std::string_view name) {
  if (scope.size() < name.size() || scope.compare(0, name.size(), name) != 0) return false;
  return scope.size() == name.size() || scope[name.size()] == '.';
}

}  // namespace

ScopeSelector ScopeSelector::parse(std::string_view text) {
  ScopeSelector sel;
  Parser p{tokenize(text)};
  while (p.tok()) {
    int priority = 0;
    const std::string &t = *p.tok();
    if (t.size() == 2 && t[1] == ':') {
      // "L:text.html - (comment, string)" gets priority -1 and an All of the path "text.html" and
      // a Not over the group.
      priority = t[0] == 'L' ? -1 : (t[0] == 'R' ? 1 : 0);
      p.next();
    }
    auto m = p.conjunction();
    sel.alts_.push_back({m, priority});
    // Anything but a comma ends the parse, and the alternatives read so far are kept.
    if (!p.tok() || *p.tok() != ",") break;
    p.next();
  }
  return sel;
}

bool ScopeSelector::matches(const SelectorNode &node, const std::vector<std::string_view> &scopes) {
  switch (node.kind) {
    case SelectorNode::Path: {
      if (scopes.size() < node.names.size()) return false;
      size_t from = 0;
      for (const std::string &name : node.names) {
        bool found = false;
        for (size_t i = from; i < scopes.size(); ++i) {
          if (scope_matches(scopes[i], name)) {
            // Each name takes the earliest scope that fits, which leaves the most scopes for the
            // names after it, so no backtracking is needed. For "text.html string" over text.html,
            // meta.tag, string.quoted, the first name takes index 0 and the second searches from 1
            // and takes 2.
            from = i + 1;
            found = true;
            break;
          }
        }
        if (!found) return false;
      }
      return true;
    }
    case SelectorNode::Not:
      // operand() builds a Not only with exactly one kid, so the index is valid.
      return !matches(*node.kids[0], scopes);
    case SelectorNode::All:
      for (const auto &k : node.kids)
        if (!matches(*k, scopes)) return false;
      return true;
    case SelectorNode::Any:
      for (const auto &k : node.kids)
        if (matches(*k, scopes)) return true;
      return false;
  }
  return false;
}

}  // namespace oc::hl
