#include "walk/glob.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "frame/util.h"

namespace oc {

namespace {

enum class T { Lit, Any, Star, RPrefix, RSuffix, RZero, Class, Alt };
struct Tok {
  T t;
  std::string s;                       // Lit: one character's bytes; Class: the regex class
  std::vector<std::vector<Tok>> alts;  // Alt
};

// The character at `i` and its length; a stray byte counts as U+FFFD.
std::pair<uint32_t, size_t> decode(std::string_view s, size_t i) {
  auto b = static_cast<uint8_t>(s[i]);
  size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > s.size() || !is_valid_utf8(s.substr(i, len))) return {0xFFFD, 1};
  if (len == 1) return {b, 1};
  uint32_t cp = b & (0xFF >> (len + 1));
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
  return {cp, len};
}

std::string char_text(uint32_t cp) {
  std::string out;
  append_utf8(out, cp);
  return out;
}

std::string hex_escape(uint32_t cp) {
  static const char *digits = "0123456789ABCDEF";
  std::string h;
  do {
    h.insert(h.begin(), digits[cp & 0xF]);
    cp >>= 4;
  } while (cp);
  return "\\x{" + h + "}";
}

struct Parser {
  std::string_view g;
  size_t i = 0;
  std::vector<Tok> main;
  std::vector<std::vector<Tok>> alts;
  bool in_alt = false;
  std::vector<Tok> *cur = &main;

  std::optional<char> peek() const {
    return i < g.size() ? std::optional<char>(g[i]) : std::nullopt;
  }
  void push(T t, std::string s = {}) { cur->push_back(Tok{t, std::move(s), {}}); }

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
        alts.emplace_back();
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
        ranges.back().second = c;
        if (ranges.back().second < ranges.back().first) return range_error(ranges.back());
        in_range = false;
      } else {
        ranges.emplace_back(c, c);
      }
      first = false;
    }
    if (in_range) ranges.emplace_back('-', '-');
    std::string re = negated ? "[^/" : "[";
    for (auto [a, b] : ranges) {
      re += hex_escape(a);
      if (b != a) {
        re += '-';
        re += hex_escape(b);
      }
    }
    re += "]";
    push(T::Class, std::move(re));
    return std::nullopt;
  }

  static std::string range_error(std::pair<uint32_t, uint32_t> r) {
    return "invalid range; '" + char_text(r.first) + "' > '" + char_text(r.second) + "'";
  }
};

void emit(const std::vector<Tok> &toks, std::string &re) {
  for (const Tok &t : toks) {
    switch (t.t) {
      case T::Lit: {
        auto u = static_cast<uint8_t>(t.s[0]);
        bool plain =
            u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!plain) re += '\\';
        re += t.s;
        break;
      }
      case T::Any:
        re += "[^/]";
        break;
      case T::Star:
        re += "[^/]*";
        break;
      case T::RPrefix:
        re += toks.size() == 1 ? ".*" : "(?:/?|.*/)";
        break;
      case T::RSuffix:
        re += "/.*";
        break;
      case T::RZero:
        re += "(?:/|/.*/)";
        break;
      case T::Class:
        re += t.s;
        break;
      case T::Alt:
        re += "(?:";
        for (size_t k = 0; k < t.alts.size(); ++k) {
          if (k) re += '|';
          emit(t.alts[k], re);
        }
        re += ")";
        break;
    }
  }
}

// Literal text of tokens [from, end) when they are all literals without "/".
std::optional<std::string> literal_run(const std::vector<Tok> &toks, size_t from) {
  std::string s;
  for (size_t k = from; k < toks.size(); ++k) {
    if (toks[k].t != T::Lit) return std::nullopt;
    s += toks[k].s;
  }
  return s;
}

struct CodeFree {
  void operator()(pcre2_code *c) const { pcre2_code_free(c); }
};

}  // namespace

Result<Glob> Glob::compile(std::string_view glob) {
  Parser p;
  p.g = glob;
  if (auto e = p.run()) return invalid(*e);
  Glob out;
  const std::vector<Tok> &t = p.main;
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
  std::string re = "\\A(?:";
  emit(t, re);
  re += ")\\z";
  int err = 0;
  PCRE2_SIZE off = 0;
  pcre2_code *code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(re.data()), re.size(),
                    PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOTALL, &err, &off, nullptr);
  if (!code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(err, buf, sizeof buf);
    return invalid(n > 0 ? std::string(reinterpret_cast<char *>(buf), static_cast<size_t>(n))
                         : std::string("glob cannot be compiled"));
  }
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  out.kind_ = Kind::Pattern;
  out.code_ = std::shared_ptr<pcre2_code>(code, CodeFree{});
  return out;
}

bool Glob::matches(std::string_view path) const {
  switch (kind_) {
    case Kind::Exact:
      return path == literal_;
    case Kind::Everything:
      return true;
    case Kind::Basename:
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
  struct MatchData {
    pcre2_match_data *md = pcre2_match_data_create(1, nullptr);
    ~MatchData() { pcre2_match_data_free(md); }
  };
  thread_local MatchData data;
  auto *code = static_cast<const pcre2_code *>(code_.get());
  return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(path.data()), path.size(), 0, 0, data.md,
                     nullptr) >= 0;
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
  if (!rule.negated) ++plain_;
  rules_.push_back(std::move(rule));
  return {};
}

void RuleList::add_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3);
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_valid_utf8(line)) (void)add_line(line);
    pos = nl + 1;
  }
}

Verdict RuleList::match(std::string_view rel, bool is_dir) const {
  for (size_t k = rules_.size(); k-- > 0;) {
    const Rule &r = rules_[k];
    if (r.dir_only && !is_dir) continue;
    if (r.glob.matches(rel)) return r.negated ? Verdict::Whitelist : Verdict::Ignore;
  }
  return Verdict::None;
}

}  // namespace oc
