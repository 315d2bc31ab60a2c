/*
 * Matches slash-separated paths against globs and gitignore-style rule lists. A glob is parsed
 * into tokens, then either reduced to a plain string comparison or compiled to a small automaton
 * that runs over the path without backtracking. A rule list rewrites its lines into globs with
 * flags, and the last rule that matches a path decides. Matching changes no glob or rule; its
 * working buffers belong to the thread.
 */
#include "walk/glob.h"

#include <cstdint>

#include "frame/fileio.h"
#include "frame/util.h"

namespace oc {

// Both ends are included, so a lone "a" in a class is stored as {97, 97}.
struct GlobRange {
  uint32_t lo, hi;
};

namespace {

enum class T { Lit, Any, Star, RPrefix, RSuffix, RZero, Class, Alt };
struct Tok {
  T t;
  std::string s;                       // Lit: one character's bytes
  std::vector<std::vector<Tok>> alts;  // Alt
  std::vector<GlobRange> ranges = {};      // Class
  bool negated = false;                // Class
};

// The character at `i` and its length; a stray byte counts as U+FFFD.
std::pair<uint32_t, size_t> decode(std::string_view s, size_t i) {
  auto b = static_cast<uint8_t>(s[i]);
  size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  // A bad byte is U+FFFD with length 1, while a real U+FFFD takes three bytes; path_char relies on
  // that difference.
  if (len == 0 || i + len > s.size() || !is_valid_utf8(s.substr(i, len))) return {0xFFFD, 1};
  if (len == 1) return {b, 1};
  // The mask keeps the lead byte's payload bits: for C3 A9, 0xFF >> 3 leaves 3, and (3 << 6) |
  // 0x29 gives 0xE9.
  uint32_t cp = b & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
  return {cp, len};
}

std::string char_text(uint32_t cp) {
  std::string out;
  append_utf8(out, cp);
  return out;
}


// While a brace group is open, `cur` points at the branch being filled, so push, star and cls work
// alike inside and outside braces.
struct Parser {
  std::string_view g;
  size_t i = 0;
  std::vector<Tok> main;
  std::vector<std::vector<Tok>> alts;
  bool in_alt = false;
  // Points into this object, so a copied Parser would still append to the source's list.
  std::vector<Tok> *cur = &main;

  std::optional<char> peek() const {
    return i < g.size() ? std::optional<char>(g[i]) : std::nullopt;
  }
  void push(T t, std::string s = {}) { cur->push_back(Tok{t, std::move(s), {}}); }

  // Returns an error message, or nothing on success. Each turn of the loop moves `i` forward or
  // returns.
  std::optional<std::string> run() {
    std::optional<char> prev;
    while (i < g.size()) {
      char c = g[i];
      if (c == '*') {
        if (auto e = star(prev)) return e;
      } else if (c == '?') {
        ++i;
        push(T::Any);
      } else if (c == '[') {
        ++i;
        if (auto e = cls()) return e;
      } else if (c == '{') {
        if (in_alt) return "nested alternate groups are not allowed";
        ++i;
        in_alt = true;
        alts.assign(1, {});
        cur = &alts.back();
      } else if (c == '}' && in_alt) {
        ++i;
        main.push_back(Tok{T::Alt, {}, std::move(alts)});
        alts.clear();
        in_alt = false;
        cur = &main;
      } else if (c == '}') {
        return "unopened alternate group; missing '{' (maybe escape '}' with '[}]'?)";
      } else if (c == ',' && in_alt) {
        ++i;
        // A branch may stay empty: "{a,}b" matches both "ab" and "b".
        alts.emplace_back();
        // Adding a branch may have moved the others, so the pointer is taken afresh.
        cur = &alts.back();
      } else if (c == '\\') {
        if (i + 1 >= g.size()) return "dangling '\\'";
        auto [cp, len] = decode(g, i + 1);
        push(T::Lit, char_text(cp));
        i += 1 + len;
      } else {
        auto [cp, len] = decode(g, i);
        push(T::Lit, char_text(cp));
        i += len;
      }
      // The raw byte before the next token, from which star learns whether a "/" stood directly
      // before "**".
      prev = i > 0 ? std::optional<char>(g[i - 1]) : std::nullopt;
    }
    if (in_alt) return "unclosed alternate group; missing '}' (maybe escape '{' with '[{]'?)";
    return std::nullopt;
  }

  // "**" crosses folders only as a whole component; anywhere else it is "*".
  std::optional<std::string> star(std::optional<char> prev) {
    ++i;
    if (peek() != '*') {
      push(T::Star);
      return std::nullopt;
    }
    ++i;
    // At the start of the glob or of a branch, "**" spans folders only when "/" or the end of the
    // glob follows; "**a" is the same as "*a".
    if (cur->empty()) {
      if (peek() && *peek() != '/') {
        push(T::Star);
      } else {
        push(T::RPrefix);
        if (peek()) ++i;
      }
      return std::nullopt;
    }
    if (prev != '/') {
      push(T::Star);
      return std::nullopt;
    }
    bool suffix;
    if (!peek()) {
      suffix = true;
    } else if (in_alt && (*peek() == ',' || *peek() == '}')) {
      // The end of a branch counts as the end of the glob.
      suffix = true;
    } else if (*peek() == '/') {
      ++i;
      suffix = false;
    } else {
      push(T::Star);
      return std::nullopt;
    }
    Tok last = std::move(cur->back());
    cur->pop_back();
    if (last.t == T::RPrefix || last.t == T::RSuffix)
      cur->push_back(std::move(last));
    else
      push(suffix ? T::RSuffix : T::RZero);
    return std::nullopt;
  }

  // Starts just past "[". A "]" or "-" in first place is an ordinary character, so "[]a]" holds
  // "]" and "a" and no class is empty. A backslash is not an escape here.
  std::optional<std::string> cls() {
    bool negated = false;
    if (peek() == '!' || peek() == '^') {
      negated = true;
      ++i;
    }
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    bool first = true, in_range = false;
    for (;;) {
      if (i >= g.size()) return "unclosed character class; missing ']'";
      auto [c, len] = decode(g, i);
      i += len;
      if (c == ']' && !first) break;
      if (c == '-' && !first) {
        if (in_range) {
          ranges.back().second = '-';
          if (ranges.back().second < ranges.back().first) return range_error(ranges.back());
          in_range = false;
        } else {
          in_range = true;
        }
      } else if (in_range) {
        // The lower end was stored as a lone character; "[a-f]" turns {a, a} into {a, f}.
        ranges.back().second = c;
        if (ranges.back().second < ranges.back().first) return range_error(ranges.back());
        in_range = false;
      } else {
        ranges.emplace_back(c, c);
      }
      first = false;
    }
    // A hyphen just before the closing "]" has no upper end and stands for itself, as in "[a-]".
    if (in_range) ranges.emplace_back('-', '-');
    push(T::Class);
    for (auto [a, b] : ranges) cur->back().ranges.push_back({a, b});
    cur->back().negated = negated;
    return std::nullopt;
  }

  static std::string range_error(std::pair<uint32_t, uint32_t> r) {
    return "invalid range; '" + char_text(r.first) + "' > '" + char_text(r.second) + "'";
  }
};

}  // namespace

// The glob as a small automaton: each instruction consumes one character
// (Char, NotSlash, AnyChar, Class) or branches without consuming (Split,
// Jmp). A path's invalid UTF-8 byte is a character that nothing consumes.
struct GlobProgram {
  enum class Op : uint8_t { Char, NotSlash, AnyChar, Class, Split, Jmp, Match };
  struct Inst {
    Op op;
    uint32_t a = 0, b = 0;  // Char: the code point; Class: its index; Split/Jmp: targets
  };
  struct Set {
    std::vector<GlobRange> ranges;
    bool negated;
  };
  std::vector<Inst> code;
  std::vector<Set> classes;

  uint32_t at() const { return static_cast<uint32_t>(code.size()); }
  // Returns the new instruction's index. Targets are patched by index because push_back may move
  // the instructions.
  uint32_t put(Op op, uint32_t a = 0, uint32_t b = 0) {
    code.push_back({op, a, b});
    return at() - 1;
  }
  // Any number of `op` characters.
  void loop(Op op) {
    // Written at index 0 this gives Split(1, 3), op, Jmp 0, with 3 the next instruction to come.
    uint32_t split = put(Op::Split);
    put(op);
    put(Op::Jmp, split);
    code[split].a = split + 1;
    code[split].b = at();
  }
  // Optionally any characters then "/": what "**/" stands for.
  void folders() {
    uint32_t split = put(Op::Split);
    code[split].a = at();
    loop(Op::AnyChar);
    put(Op::Char, '/');
    code[split].b = at();
  }

  void emit(const std::vector<Tok> &toks) {
    for (const Tok &t : toks) {
      switch (t.t) {
        case T::Lit:
          put(Op::Char, decode(t.s, 0).first);
          break;
        case T::Any:
          put(Op::NotSlash);
          break;
        case T::Star:
          loop(Op::NotSlash);
          break;
        case T::RPrefix:
          // With nothing after it, "**" takes the whole path and demands no "/" at the end.
          if (toks.size() == 1)
            loop(Op::AnyChar);
          else
            folders();
          break;
        case T::RSuffix:
          put(Op::Char, '/');
          loop(Op::AnyChar);
          break;
        case T::RZero:
          put(Op::Char, '/');
          folders();
          break;
        case T::Class:
          put(Op::Class, static_cast<uint32_t>(classes.size()));
          classes.push_back({t.ranges, t.negated});
          break;
        case T::Alt: {
          std::vector<uint32_t> ends;
          for (size_t k = 0; k < t.alts.size(); ++k) {
            // Each branch but the last starts with a Split to the next branch and ends with a Jmp
            // past the group. "{a,b}" becomes Split(1, 3), "a", Jmp 4, "b".
            uint32_t split = k + 1 < t.alts.size() ? put(Op::Split) : UINT32_MAX;
            if (split != UINT32_MAX) code[split].a = at();
            emit(t.alts[k]);
            if (split != UINT32_MAX) {
              ends.push_back(put(Op::Jmp));
              code[split].b = at();
            }
          }
          for (uint32_t e : ends) code[e].a = at();
          break;
        }
      }
    }
  }

  bool consumes(const Inst &in, uint32_t c) const {
    // Has to come before the switch, where AnyChar and a negated class would accept the invalid
    // byte.
    if (c == UINT32_MAX) return false;
    switch (in.op) {
      case Op::Char:
        return c == in.a;
      case Op::NotSlash:
        return c != '/';
      case Op::AnyChar:
        return true;
      case Op::Class: {
        const Set &set = classes[in.a];
        bool inside = false;
        for (const GlobRange &r : set.ranges) inside = inside || (c >= r.lo && c <= r.hi);
        // A negated class never takes "/"; a plain one does when a range covers it, as in "[+-9]".
        return set.negated ? !inside && c != '/' : inside;
      }
      default:
        return false;
    }
  }

  bool matches(std::string_view path) const;
};

namespace {

// The states one step of the automaton stands in: a list and, per
// instruction, the step that last added it.
struct StateSet {
  std::vector<uint32_t> list;
  std::vector<uint64_t> stamp;
};

// Reused by later calls on the same thread. `step` is never reset, so stamps left by another glob
// or path are lower than the current step and count as absent.
struct Scratch {
  StateSet a, b;
  std::vector<uint32_t> stack;
  uint64_t step = 0;
};

// Adds `pc` and every instruction reachable from it without consuming.
void add_state(const GlobProgram &p, StateSet &set, Scratch &s, uint32_t pc) {
  s.stack.clear();
  s.stack.push_back(pc);
  while (!s.stack.empty()) {
    uint32_t at = s.stack.back();
    s.stack.pop_back();
    // Several routes can lead to one instruction. Admitting it once per step keeps the list no
    // longer than the program.
    if (set.stamp[at] == s.step) continue;
    set.stamp[at] = s.step;
    const GlobProgram::Inst &in = p.code[at];
    if (in.op == GlobProgram::Op::Jmp) {
      s.stack.push_back(in.a);
    } else if (in.op == GlobProgram::Op::Split) {
      s.stack.push_back(in.b);
      s.stack.push_back(in.a);
    } else {
      set.list.push_back(at);
    }
  }
}

// The path's next character; an invalid byte is UINT32_MAX.
std::pair<uint32_t, size_t> path_char(std::string_view s, size_t i) {
  auto b = static_cast<uint8_t>(s[i]);
  if (b < 0x80) return {b, 1};
  auto [cp, len] = decode(s, i);
  if (cp == 0xFFFD && len == 1) return {UINT32_MAX, 1};
  return {cp, len};
}

}  // namespace

// Follows all possible positions in the program side by side, one character at a time. Match
// counts only after the last character, so the glob has to cover the whole path.
bool GlobProgram::matches(std::string_view path) const {
  thread_local Scratch s;
  const size_t n = code.size();
  for (StateSet *set : {&s.a, &s.b}) {
    // Fresh stamps are 0, a value `step` has left behind by the time add_state compares them.
    if (set->stamp.size() < n) set->stamp.assign(n, 0);
    set->list.clear();
  }
  StateSet *cur = &s.a, *next = &s.b;
  ++s.step;
  add_state(*this, *cur, s, 0);
  size_t i = 0;
  while (i < path.size()) {
    if (cur->list.empty()) return false;
    auto [c, len] = path_char(path, i);
    i += len;
    ++s.step;
    next->list.clear();
    for (uint32_t pc : cur->list)
      if (consumes(code[pc], c)) add_state(*this, *next, s, pc + 1);
    std::swap(cur, next);
  }
  for (uint32_t pc : cur->list)
    if (code[pc].op == Op::Match) return true;
  return false;
}

namespace {

// Literal text of tokens [from, end) when they are all literals without "/".
std::optional<std::string> literal_run(const std::vector<Tok> &toks, size_t from) {
  // An empty range gives an empty string, not nullopt. A "/" is kept in the text, so callers that
  // need a bare name test for it.
  std::string s;
  for (size_t k = from; k < toks.size(); ++k) {
    if (toks[k].t != T::Lit) return std::nullopt;
    s += toks[k].s;
  }
  return s;
}

}  // namespace

Result<Glob> Glob::compile(std::string_view glob) {
  Parser p;
  p.g = glob;
  if (auto e = p.run()) return invalid(*e);
  Glob out;
  const std::vector<Tok> &t = p.main;
  // An empty glob also ends here, as Exact with an empty literal, so t[0] exists further down.
  if (auto lit = literal_run(t, 0)) {
    out.kind_ = Kind::Exact;
    out.literal_ = *lit;
    return out;
  }
  if (t.size() == 1 && t[0].t == T::RPrefix) {
    out.kind_ = Kind::Everything;
    return out;
  }
  if (t[0].t == T::RPrefix) {
    auto lit = literal_run(t, 1);
    if (lit && !lit->empty() && lit->find('/') == std::string::npos) {
      out.kind_ = Kind::Basename;
      out.literal_ = *lit;
      return out;
    }
    if (t.size() > 2 && t[1].t == T::Star) {
      lit = literal_run(t, 2);
      if (lit && lit->find('/') == std::string::npos) {
        out.kind_ = Kind::BasenameSuffix;
        out.literal_ = *lit;
        return out;
      }
    }
  }
  auto prog = std::make_shared<GlobProgram>();
  prog->emit(t);
  // After a character is consumed, matching continues at pc + 1, so the program has to end in an
  // instruction that consumes nothing.
  prog->put(GlobProgram::Op::Match);
  out.kind_ = Kind::Pattern;
  out.code_ = std::move(prog);
  return out;
}

bool Glob::matches(std::string_view path) const {
  switch (kind_) {
    case Kind::Exact:
      return path == literal_;
    case Kind::Everything:
      return true;
    case Kind::Basename:
      // The name has to start a component: in "src/foo" the byte at 7 - 3 - 1 = 3 is "/", while
      // "xfoo" fails.
      return path.size() >= literal_.size() &&
             path.substr(path.size() - literal_.size()) == literal_ &&
             (path.size() == literal_.size() || path[path.size() - literal_.size() - 1] == '/');
    case Kind::BasenameSuffix: {
      size_t slash = path.rfind('/');
      std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
      return base.size() >= literal_.size() &&
             base.substr(base.size() - literal_.size()) == literal_;
    }
    case Kind::Pattern:
      break;
  }
  // Only Pattern gets here, the one kind for which compile sets code_.
  return code_->matches(path);
}

Status RuleList::add_line(std::string_view line) {
  if (!line.empty() && line[0] == '#') return {};
  // Trailing blanks go unless the last one is escaped.
  if (!(line.size() >= 2 && line.substr(line.size() - 2) == "\\ ")) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' ||
                             line.back() == '\n' || line.back() == '\v' || line.back() == '\f'))
      line.remove_suffix(1);
  }
  if (line.empty()) return {};
  const std::string original(line);
  Rule rule;
  bool anchored = false;
  // The backslash makes a leading "!" or "#" part of the name, so neither negation nor a comment
  // is read from it.
  if (line.substr(0, 2) == "\\!" || line.substr(0, 2) == "\\#") {
    line.remove_prefix(1);
    anchored = line[0] == '/';
  } else {
    if (line[0] == '!') {
      rule.negated = true;
      line.remove_prefix(1);
    }
    if (!line.empty() && line[0] == '/') {
      line.remove_prefix(1);
      anchored = true;
    }
  }
  if (!line.empty() && line.back() == '/') {
    rule.dir_only = true;
    line.remove_suffix(1);
    // A backslash that escaped the removed slash would be left dangling, which the parser rejects.
    if (!line.empty() && line.back() == '\\') line.remove_suffix(1);
  }
  std::string actual(line);
  // Without a slash of its own a glob matches at any depth.
  if (!anchored && actual.find('/') == std::string::npos && actual.substr(0, 3) != "**/" &&
      actual != "**")
    actual = "**/" + actual;
  // "dir/**" matches what lies inside, not the folder itself.
  if (actual.size() >= 3 && actual.substr(actual.size() - 3) == "/**") actual += "/*";
  Result<Glob> g = Glob::compile(actual);
  if (!g.ok()) return invalid("error parsing glob '" + original + "': " + g.error().msg);
  rule.glob = std::move(g).value();
  // Counted only once the glob has compiled, in step with rules_.
  if (!rule.negated) ++plain_;
  rules_.push_back(std::move(rule));
  return {};
}

void RuleList::add_file(const std::string &path) {
  // Ignore files are small: a huge one, a FIFO or a device adds nothing.
  auto bytes = fileio::read_regular_file(path, 16u << 20);
  if (!bytes.ok()) return;
  add_text(std::string_view(reinterpret_cast<const char *>(bytes.value().data()),
                            bytes.value().size()));
}

void RuleList::add_text(std::string_view text) {
  // A byte-order mark would otherwise become part of the first pattern.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  // The last line needs no newline: for "a\nb" `pos` goes 0, 2, 4 and stops past size 3. A final
  // newline yields one more empty line, which add_line ignores.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line with invalid UTF-8 or a bad glob is dropped alone, and the lines after it still
    // count.
    if (is_valid_utf8(line)) (void)add_line(line);
    pos = nl + 1;
  }
}

Verdict RuleList::match(std::string_view rel, bool is_dir) const {
  // Runs backwards because the last matching rule wins: after "*.log" and "!keep.log", "keep.log"
  // is Whitelist and "a.log" is Ignore.
  for (size_t k = rules_.size(); k-- > 0;) {
    const Rule &r = rules_[k];
    // "build/" passes over a file called "build" and leaves the decision to earlier rules.
    if (r.dir_only && !is_dir) continue;
    if (r.glob.matches(rel)) return r.negated ? Verdict::Whitelist : Verdict::Ignore;
  }
  return Verdict::None;
}

}  // namespace oc
