/*
 * Builds a tree of rules from a grammar's JSON text and hands out grammars by scope or file stem.
 * Registry lists the embedded files once and loads an entry the first time it is asked for.
 * Grammar::load drives GrammarBuilder, which notes references to the grammar's own rules as
 * pending, since their targets may not be built yet, and fills them in at the end with resolve.
 * Rules refer to one another by raw pointer, so the containers that own them must not move their
 * elements.
 */
#include "highlight/grammar.h"

#include "highlight/embedded.h"
#include "frame/json.h"

namespace oc::hl {
namespace {

const json::Value *member(const json::Value &v, std::string_view name) {
  const json::Value *m = v.find(name);
  return (m && !m->is_null()) ? m : nullptr;
}

std::string string_member(const json::Value &v, std::string_view name) {
  const json::Value *m = member(v, name);
  return (m && m->is_string()) ? m->as_string() : std::string();
}

// A dollar sign followed by a digit or an opening brace makes the name dynamic: "a.$1" is, while
// "a$b" and a trailing dollar sign are not.
ScopeName scope_name(std::string text) {
  ScopeName s;
  s.text = std::move(text);
  for (size_t i = 0; i + 1 < s.text.size(); ++i) {
    if (s.text[i] == '$' &&
        (std::isdigit(static_cast<unsigned char>(s.text[i + 1])) || s.text[i + 1] == '{')) {
      s.dynamic = true;
      break;
    }
  }
  return s;
}

// Runs of spaces yield no empty parts, so " a  b" gives "a" and "b". A dynamic name stays unsplit
// because its final text depends on what is captured.
void split_parts(ScopeName &s) {
  if (s.dynamic) return;
  std::string_view t = s.text;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && t[i] == ' ') ++i;
    size_t j = i;
    while (j < t.size() && t[j] != ' ') ++j;
    if (j > i) s.parts.emplace_back(t.substr(i, j - i));
    i = j;
  }
}

bool has_backrefs(const std::string &src) {
  for (size_t i = 0; i + 1 < src.size(); ++i) {
    if (src[i] != '\\') continue;
    if (std::isdigit(static_cast<unsigned char>(src[i + 1]))) return true;
    // Steps over the escaped character, so an escaped backslash cannot start another escape: in
    // the three characters \\1 the digit is literal and the answer is false.
    ++i;
  }
  return false;
}

// One level of named rules. A name missing here is sought through parent, so an inner repository
// hides outer entries of the same name.
struct RepoScope {
  std::map<std::string, const Rule *, std::less<>> entries;
  const RepoScope *parent = nullptr;
};

}  // namespace

struct GrammarBuilder {
  Grammar &g;
  std::deque<RepoScope> scopes;
  // A local reference waiting for resolve. inc points into its owner's pattern list, which must
  // not reallocate before then.
  struct Pending {
    Include *inc;
    std::string name;  // "" for $self
    const RepoScope *scope;
  };
  std::deque<Pending> pending;
  // Pattern lists are filled after their owner is in place, so pointers into
  // rules stay valid (deque of rules, vectors reserved per rule).

  Rule &new_rule() {
    Rule &r = g.rules_.emplace_back();
    r.grammar = &g;
    return r;
  }

  void add_include(Rule &owner, const std::string &ref, const RepoScope *scope) {
    Include &inc = owner.patterns.emplace_back();
    if (ref == "$base") {
      inc.kind = Include::Base;
    } else if (ref == "$self") {
      pending.push_back({&inc, "", scope});
    } else if (!ref.empty() && ref[0] == '#') {
      pending.push_back({&inc, ref.substr(1), scope});
    } else {
      // "source.x#str" splits into the scope "source.x" and the name "str"; without a hash the
      // whole text is the scope and the name is empty.
      size_t hash = ref.find('#');
      std::string sc = ref.substr(0, hash);
      std::string name = hash == std::string::npos ? "" : ref.substr(hash + 1);
      // A grammar that names itself by scope is handled as a local reference, so load must set
      // scope_ before it builds the first rule.
      if (sc == g.scope_) {
        pending.push_back({&inc, name, scope});
      } else {
        inc.kind = Include::External;
        inc.scope = std::move(sc);
        inc.name = std::move(name);
      }
    }
  }

  // Fills a table indexed by group number, from an object with numeric keys or from an array.
  // Groups that are not mentioned get empty entries: a lone key "3" gives a table of four, the
  // first three empty.
  std::vector<Capture> captures(const json::Value *v, const RepoScope *scope) {
    std::vector<Capture> out;
    if (!v) return out;
    auto one = [&](size_t index, const json::Value &c) {
      if (!c.is_object()) return;
      if (out.size() <= index) out.resize(index + 1);
      Capture &cap = out[index];
      cap.name = scope_name(string_member(c, "name"));
      split_parts(cap.name);
      cap.content_name = scope_name(string_member(c, "contentName"));
      split_parts(cap.content_name);
      if (member(c, "patterns") || member(c, "include")) cap.patterns = build(c, scope, true);
    };
    if (v->is_object()) {
      for (const auto &[key, c] : v->as_object()) {
        size_t n = 0;
        // Three digits at most bound the table at 1000 entries, the same limit as for the array
        // form. The value computed from any other key is meaningless and goes unused.
        bool digits = !key.empty() && key.size() < 4;
        for (char ch : key) {
          if (!std::isdigit(static_cast<unsigned char>(ch))) digits = false;
          n = n * 10 + static_cast<size_t>(ch - '0');
        }
        if (digits) one(n, c);
      }
    } else if (v->is_array()) {
      const auto &a = v->as_array();
      for (size_t i = 0; i < a.size() && i < 1000; ++i) one(i, a[i]);
    }
    return out;
  }

  // Builds the rule of one JSON object and, by recursion, the rules below it; null comes back only
  // when v is not an object. With patterns_only, match and begin are ignored and the result is a
  // Patterns rule.
  const Rule *build(const json::Value &v, const RepoScope *scope, bool patterns_only = false) {
    if (!v.is_object()) return nullptr;
    if (const json::Value *repo = member(v, "repository"); repo && repo->is_object()) {
      RepoScope &child = scopes.emplace_back();
      child.parent = scope;
      // A nested repository holds for this rule and for its own entries, so the switch comes
      // before they are built. Entries may name later ones, as the lookup waits for resolve.
      scope = &child;
      for (const auto &[key, entry] : repo->as_object()) {
        if (const Rule *r = build(entry, scope)) child.entries.emplace(key, r);
      }
    }
    Rule &r = new_rule();
    r.name = scope_name(string_member(v, "name"));
    split_parts(r.name);
    r.content_name = scope_name(string_member(v, "contentName"));
    split_parts(r.content_name);
    const json::Value *match = patterns_only ? nullptr : member(v, "match");
    const json::Value *begin = patterns_only ? nullptr : member(v, "begin");
    const json::Value *caps = member(v, "captures");
    // match wins over begin, and this branch returns before "patterns" is read, so a match rule
    // has no child patterns.
    if (match && match->is_string()) {
      r.kind = Rule::Match;
      r.match = std::make_unique<Regex>(match->as_string());
      r.captures = captures(caps, scope);
      return &r;
    }
    if (begin && begin->is_string()) {
      r.match = std::make_unique<Regex>(begin->as_string());
      const json::Value *wh = member(v, "while");
      const json::Value *bc = member(v, "beginCaptures");
      // Plain "captures" stands in for a missing specific list and so can serve both the opening
      // and the closing regex.
      r.captures = captures(bc ? bc : caps, scope);
      std::string end_src;
      if (wh && wh->is_string()) {
        r.kind = Rule::BeginWhile;
        end_src = wh->as_string();
        const json::Value *wc = member(v, "whileCaptures");
        r.end_captures = captures(wc ? wc : caps, scope);
      } else {
        r.kind = Rule::BeginEnd;
        end_src = string_member(v, "end");
        const json::Value *ec = member(v, "endCaptures");
        r.end_captures = captures(ec ? ec : caps, scope);
        if (const json::Value *last = member(v, "applyEndPatternLast")) {
          // The flag may be a boolean or a non-zero unsigned integer. The variant's index is
          // checked first because std::get throws on the wrong alternative.
          r.apply_end_pattern_last =
              (last->is_bool() && last->v.index() == 1 && std::get<bool>(last->v)) ||
              (last->is_number() && last->v.index() == 2 && std::get<uint64_t>(last->v) != 0);
        }
      }
      if (member(v, "end") || (wh && wh->is_string())) {
        r.end_has_backrefs = has_backrefs(end_src);
        r.end = std::make_unique<Regex>(std::move(end_src));
      }
    } else {
      r.kind = Rule::Patterns;
    }
    const json::Value *pats = member(v, "patterns");
    if (pats && pats->is_array()) {
      // Pending entries keep pointers to elements of this vector. Room for the whole list is taken
      // up front, since a reallocation during the loop would leave them dangling.
      r.patterns.reserve(pats->as_array().size());
      for (const json::Value &p : pats->as_array()) {
        if (!p.is_object()) continue;
        const json::Value *inc = member(p, "include");
        if (inc && inc->is_string() && !member(p, "match") && !member(p, "begin") &&
            !member(p, "patterns")) {
          add_include(r, inc->as_string(), scope);
        } else if (const Rule *sub = build(p, scope)) {
          r.patterns.push_back({Include::Direct, sub, {}, {}});
        }
      }
    } else if (r.kind == Rule::Patterns) {
      const json::Value *inc = member(v, "include");
      if (inc && inc->is_string()) add_include(r, inc->as_string(), scope);
    }
    return &r;
  }

  // Runs after everything is built. Each name is sought from the scope it was written in outwards;
  // one found nowhere leaves the include as Direct with a null rule, which code walking the tree
  // must allow for.
  void resolve() {
    for (Pending &p : pending) {
      if (p.name.empty()) {
        p.inc->rule = g.root_;
        continue;
      }
      for (const RepoScope *s = p.scope; s; s = s->parent) {
        auto it = s->entries.find(p.name);
        if (it != s->entries.end()) {
          p.inc->rule = it->second;
          break;
        }
      }
      if (!p.inc->rule && p.name == "$self") p.inc->rule = g.root_;
    }
  }
};

bool Grammar::load(std::string_view text, std::string_view scope) {
  json::ParseResult parsed = json::parse(text);
  if (!parsed.ok || !parsed.value.is_object()) return false;
  const json::Value &v = parsed.value;
  scope_ = string_member(v, "scopeName");
  if (scope_.empty()) scope_ = std::string(scope);
  own_selector_ = ScopeSelector::parse(string_member(v, "injectionSelector"));
  GrammarBuilder b{*this, {}, {}};
  RepoScope &top = b.scopes.emplace_back();
  if (const json::Value *repo = member(v, "repository"); repo && repo->is_object()) {
    for (const auto &[key, entry] : repo->as_object()) {
      if (const Rule *r = b.build(entry, &top)) top.entries.emplace(key, r);
    }
  }
  // The root holds the grammar's top-level patterns but not its repository,
  // which is already in place above.
  Rule &root = b.new_rule();
  root.kind = Rule::Patterns;
  root_ = &root;
  if (const json::Value *pats = member(v, "patterns"); pats && pats->is_array()) {
    // Wrapping the list in an object of its own lets build take it without seeing the grammar's
    // other keys, such as its name and repository.
    json::Value holder{json::Object{{"patterns", *pats}}};
    const Rule *inner = b.build(holder, &top, true);
    root.patterns.push_back({Include::Direct, inner, {}, {}});
  }
  if (const json::Value *inj = member(v, "injections"); inj && inj->is_object()) {
    for (const auto &[selector, rule] : inj->as_object()) {
      if (const Rule *r = b.build(rule, &top)) {
        injections_.push_back({ScopeSelector::parse(selector), r});
      }
    }
  }
  b.resolve();
  // The builder's scopes end with this call, so the top-level names are copied; the rules they
  // point to stay in rules_.
  for (const auto &[key, r] : top.entries) repository_.emplace(key, r);
  return true;
}

const Rule *Grammar::repository_entry(std::string_view name) const {
  auto it = repository_.find(name);
  return it == repository_.end() ? nullptr : it->second;
}

Registry::Registry() {
  for (const EmbeddedFile &f : embedded_files()) {
    if (f.scope.empty()) {
      data_.emplace(std::string(f.name), f.bytes);
      continue;
    }
    // Both maps below point at entries, which a deque leaves in place as it grows. When a scope or
    // stem repeats, emplace keeps the first entry.
    Entry &e = entries_.emplace_back();
    e.stem = std::string(f.name);
    e.scope = std::string(f.scope);
    e.bytes = f.bytes;
    std::string_view inj = f.inject_to;
    while (!inj.empty()) {
      size_t sp = inj.find(' ');
      std::string_view one = inj.substr(0, sp);
      if (!one.empty()) e.inject_to.emplace_back(one);
      if (sp == std::string_view::npos) break;
      inj.remove_prefix(sp + 1);
    }
    by_scope_.emplace(e.scope, &e);
    by_stem_.emplace(e.stem, &e);
  }
}

const Registry &Registry::instance() {
  static const Registry r;
  return r;
}

const Grammar *Registry::load(const Entry &e) const {
  // Threads asking at the same time wait for a single load. A grammar that load rejects stays null
  // and is not tried again, whereas an exception leaves the flag unset and the next request
  // retries.
  std::call_once(e.once, [&] {
    auto g = std::make_unique<Grammar>();
    if (g->load(e.bytes, e.scope)) e.grammar = std::move(g);
  });
  return e.grammar.get();
}

const Grammar *Registry::find(std::string_view scope) const {
  auto it = by_scope_.find(scope);
  return it == by_scope_.end() ? nullptr : load(*it->second);
}

const Grammar *Registry::find_stem(std::string_view stem) const {
  auto it = by_stem_.find(stem);
  return it == by_stem_.end() ? nullptr : load(*it->second);
}

std::vector<const Grammar *> Registry::injected_into(std::string_view scope) const {
  std::vector<const Grammar *> out;
  for (const Entry &e : entries_) {
    for (const std::string &target : e.inject_to) {
      if (target == scope) {
        if (const Grammar *g = load(e)) out.push_back(g);
        break;
      }
    }
  }
  return out;
}

std::string_view Registry::data_file(std::string_view name) const {
  auto it = data_.find(name);
  return it == data_.end() ? std::string_view() : it->second;
}

}  // namespace oc::hl
