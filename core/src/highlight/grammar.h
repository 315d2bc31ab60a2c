// Grammars in TextMate's JSON form, turned into rule trees. A grammar is
// loaded on first use from the embedded files and is read-only afterwards;
// grammars reach each other by scope name through the registry.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/regex.h"
#include "highlight/selector.h"

namespace oc::hl {

struct Rule;
class Grammar;

// A scope name as written in a rule: the text and, when it holds no capture
// reference, its space-separated scopes.
struct ScopeName {
  std::string text;
  bool dynamic = false;  // "$1" or "${1:/downcase}" inside
  // Owned copies, so that views of them survive moves of the rule tables.
  std::vector<std::string> parts;  // empty when dynamic
  bool empty() const { return text.empty(); }
};

// Where an include points. Local names are resolved when the grammar loads;
// $base depends on the grammar a call starts with, and other grammars are
// looked up when first reached.
struct Include {
  enum Kind { Direct, Base, External } kind = Direct;
  const Rule *rule = nullptr;  // Direct
  std::string scope;           // External: the other grammar's scope
  std::string name;            // External: a repository entry, or empty for its root
};

struct Capture {
  ScopeName name;
  ScopeName content_name;
  const Rule *patterns = nullptr;  // captured text is tokenized again with these
};

struct Rule {
  enum Kind { Patterns, Match, BeginEnd, BeginWhile } kind = Patterns;
  const Grammar *grammar = nullptr;
  ScopeName name;
  ScopeName content_name;
  std::unique_ptr<Regex> match;  // match or begin
  std::unique_ptr<Regex> end;    // end or while; never matches when absent
  bool end_has_backrefs = false;
  bool apply_end_pattern_last = false;
  std::vector<Capture> captures;      // match or begin captures, by group number
  std::vector<Capture> end_captures;  // end or while captures
  std::vector<Include> patterns;
};

struct Injection {
  ScopeSelector selector;
  const Rule *rule = nullptr;
};

class Grammar {
 public:
  // Builds the grammar from its JSON text; false when it is no grammar.
  bool load(std::string_view json, std::string_view scope);
  const std::string &scope_name() const { return scope_; }
  const Rule *root() const { return root_; }
  const Rule *repository_entry(std::string_view name) const;
  const std::vector<Injection> &injections() const { return injections_; }
  const std::deque<Rule> &rules() const { return rules_; }
  // The selector an injection grammar brings (where it applies); empty otherwise.
  const ScopeSelector &own_selector() const { return own_selector_; }

 private:
  friend struct GrammarBuilder;
  std::string scope_;
  std::deque<Rule> rules_;
  const Rule *root_ = nullptr;
  std::map<std::string, const Rule *, std::less<>> repository_;
  std::vector<Injection> injections_;
  ScopeSelector own_selector_;
};

// Every embedded grammar by scope name, each loaded once on first request.
class Registry {
 public:
  static const Registry &instance();
  // The grammar of that scope, or nullptr when there is none or it fails to load.
  const Grammar *find(std::string_view scope) const;
  const Grammar *find_stem(std::string_view stem) const;
  // Grammars injected into a root grammar of that scope, in registry order.
  std::vector<const Grammar *> injected_into(std::string_view scope) const;
  // The embedded data file of that name ("languages.tsv"), or empty.
  std::string_view data_file(std::string_view name) const;

 private:
  Registry();
  struct Entry {
    std::string stem, scope;
    std::vector<std::string> inject_to;
    std::string_view bytes;
    mutable std::once_flag once;
    mutable std::unique_ptr<Grammar> grammar;
  };
  const Grammar *load(const Entry &e) const;
  std::deque<Entry> entries_;
  std::map<std::string, const Entry *, std::less<>> by_scope_, by_stem_;
  std::map<std::string, std::string_view, std::less<>> data_;
};

}  // namespace oc::hl
