/*
 * Turns search options into a compiled PCRE2 pattern and runs it over a text to list matches,
 * replace them or expand a single replacement. build_regex is the common first step: it translates
 * the pattern by mode, refuses some constructs and attaches a literal or required text that lets
 * the Matcher spare the engine. Replacements pass through prepare_replacement, which brings every
 * mode to one dollar notation, and then Expansion, which parses that once into pieces. A text must
 * pass check_utf8 before a Matcher sees it, because matching runs without PCRE2's own check.
 */
#include "search/search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>

#include "frame/util.h"

namespace oc {

namespace {

// 50 MiB, compared with the size PCRE2 reports for the compiled pattern before JIT code is added.
constexpr size_t kMaxCompiledSize = 52428800;
// find_all stops here without an error, so a list of exactly this length may be incomplete.
constexpr size_t kMaxRanges = 200000;

std::string pcre2_message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  // A negative length means PCRE2 had no text to give for the code, so the bare number is
  // reported.
  if (n < 0) return "regular expression error " + to_dec(static_cast<int64_t>(code));
  return std::string(reinterpret_cast<const char *>(buf), static_cast<size_t>(n));
}

// The -1 for any other character is what ends the digit loop in unescape_extended.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every ASCII character that is no letter or digit loses its meaning behind a
// backslash; letters and digits and non-ASCII text never need one.
std::string escape_literal(std::string_view text) {
  std::string out;
  // Each byte gains at most one backslash, so twice the size always suffices.
  out.reserve(text.size() * 2);
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    bool plain = u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                 (c >= 'A' && c <= 'Z') || c == '_';
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

// Constructs that would let a pattern escape linear-time matching, refused
// before compiling. Escapes, \Q...\E quotes, classes and comments are skipped so
// that their text is not mistaken for a group opener.
std::optional<std::string> refused_construct(std::string_view p, bool &open_quote) {
  open_quote = false;
  size_t i = 0, n = p.size();
  // Reads past the end give NUL, which equals none of the characters tested below, so looking
  // ahead needs no bounds checks.
  auto at = [&](size_t k) { return k < n ? p[k] : '\0'; };
  while (i < n) {
    char c = p[i];
    if (c == '\\') {
      char d = at(i + 1);
      if (d == 'Q') {
        size_t e = p.find("\\E", i + 2);
        if (e == std::string_view::npos) {
          // The quote runs to the end of the pattern, so no construct can follow. The caller must
          // close it before appending anything, or the addition would be quoted too.
          open_quote = true;
          return std::nullopt;
        }
        i = e + 2;
        continue;
      }
      if (d == 'K') return "\\K is not supported";
      if (d == 'g' && (at(i + 2) == '<' || at(i + 2) == '\''))
        return "subroutine calls are not supported";
      // Steps over the escaped character as well, so the parenthesis in "\(?=" opens no group
      // here.
      i += 2;
      continue;
    }
    if (c == '[') {
      size_t k = i + 1;
      if (at(k) == '^') ++k;
      // A bracket right after the opening, or after its "^", is a member and not the end: "[]a]"
      // holds "]" and "a".
      if (at(k) == ']') ++k;
      while (k < n && p[k] != ']') {
        if (p[k] == '\\') {
          if (at(k + 1) == 'Q') {
            size_t e = p.find("\\E", k + 2);
            k = e == std::string_view::npos ? n : e + 2;
            continue;
          }
          k += 2;
          continue;
        }
        // The "]" of a named set such as "[:alpha:]" must not close the outer class, or the rest
        // of the class would be read as pattern.
        if (p[k] == '[' && at(k + 1) == ':') {
          size_t e = p.find(":]", k + 2);
          if (e != std::string_view::npos) {
            k = e + 2;
            continue;
          }
        }
        ++k;
      }
      // For a class that never closes this lands past the end and stops the scan; reporting the
      // error is left to pcre2_compile.
      i = k + 1;
      continue;
    }
    if (c == '(') {
      char d = at(i + 1);
      if (d == '*') return "backtracking control verbs are not supported";
      if (d == '?') {
        char e = at(i + 2);
        if (e == '#') {
          size_t close = p.find(')', i + 3);
          i = close == std::string_view::npos ? n : close + 1;
          continue;
        }
        if (e == '=' || e == '!' || e == '*') return "look-around is not supported";
        if (e == '<' && (at(i + 3) == '=' || at(i + 3) == '!' || at(i + 3) == '*'))
          return "look-around is not supported";
        if (e == '(') return "conditional groups are not supported";
        if (e == 'C') return "callouts are not supported";
        // The digit after "-" separates a relative call such as "(?-1)" from switching an option
        // off, as in "(?-i)", which is allowed.
        if (e == 'R' || e == '&' || e == '+' || (e >= '0' && e <= '9') ||
            (e == '-' && at(i + 3) >= '0' && at(i + 3) <= '9') || (e == 'P' && at(i + 3) == '>'))
          return "recursion and subroutine calls are not supported";
        if (e == 'P' && at(i + 3) == '=') return "back-references are not supported";
      }
    }
    ++i;
  }
  return std::nullopt;
}

struct CompileContext {
  pcre2_compile_context *cc = pcre2_compile_context_create(nullptr);
  // Only "\n" ends a line, so "." also matches "\r", and "$" in "a\r\n" matches between the two.
  CompileContext() { pcre2_set_newline(cc, PCRE2_NEWLINE_LF); }
  ~CompileContext() { pcre2_compile_context_free(cc); }
};

Result<Regex> compile(const std::string &source, const SearchOptions &o) {
  // The offset limit flag is required because Matcher::find sets a limit for each window, and
  // PCRE2 rejects that on a pattern compiled without it. "\C" is barred since it could split a
  // UTF-8 character.
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX |
                   PCRE2_NEVER_BACKSLASH_C | PCRE2_USE_OFFSET_LIMIT;
  if (!o.match_case) flags |= PCRE2_CASELESS;
  if (o.mode == SearchMode::Regex && o.dot_matches_newline) flags |= PCRE2_DOTALL;
  CompileContext ctx;
  int err = 0;
  PCRE2_SIZE off = 0;
  pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                   flags, &err, &off, ctx.cc);
  if (!code)
    return invalid("regex parse error at offset " + to_dec(static_cast<uint64_t>(off)) + ": " +
                   pcre2_message(err));
  // From here the Regex owns the code, so the early returns below free it.
  Regex re(code);
  uint32_t backref = 0;
  // Numbered references such as "\1" pass refused_construct; the highest one recorded by the
  // compiler catches them here, whatever their spelling.
  pcre2_pattern_info(code, PCRE2_INFO_BACKREFMAX, &backref);
  if (backref > 0) return invalid("regex parse error: back-references are not supported");
  size_t size = 0;
  pcre2_pattern_info(code, PCRE2_INFO_SIZE, &size);
  if (size > kMaxCompiledSize)
    return invalid("compiled regex exceeds size limit of " + to_dec(uint64_t{kMaxCompiledSize}) +
                   " bytes");
  // Without JIT (an unsupported platform) the interpreter does the same work.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return re;
}

Status check_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return {};
  return invalid("text is not valid UTF-8: " + utf8_error_text(text));
}

}  // namespace

// Parses the replacement into literal pieces (group -1) and group references (0 or higher, with 0
// the whole match). A reference that names no group becomes -2 and later adds nothing. Names are
// resolved against this Regex, so the matches given to append must come from the same one.
Expansion::Expansion(const Regex &re, std::string_view rep) {
  std::string lit;
  auto flush = [&] {
    if (!lit.empty()) pieces_.push_back({std::move(lit), -1});
    lit.clear();
  };
  auto add_ref = [&](std::string_view name) {
    flush();
    bool digits = !name.empty();
    for (char c : name) digits = digits && c >= '0' && c <= '9';
    int g = -2;
    if (digits) {
      uint64_t v = 0;
      bool overflow = false;
      for (char c : name) {
        v = v * 10 + static_cast<uint64_t>(c - '0');
        // The flag stays set once raised, because a long enough run of digits could wrap v back to
        // a small number.
        if (v > 0xFFFFFFFFu) overflow = true;
      }
      // A number too large for any group names nothing, like a missing name.
      if (!overflow && v <= re.group_count()) g = static_cast<int>(v);
    } else {
      int n = re.group_number(name);
      if (n >= 0) g = n;
    }
    pieces_.push_back({{}, g});
  };
  auto is_name = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  size_t i = 0;
  while (i < rep.size()) {
    char c = rep[i];
    if (c != '$') {
      lit += c;
      ++i;
      continue;
    }
    if (i + 1 < rep.size() && rep[i + 1] == '$') {
      lit += '$';
      i += 2;
      continue;
    }
    if (i + 1 < rep.size() && rep[i + 1] == '{') {
      size_t close = rep.find('}', i + 2);
      // With no closing brace, or a name that is not UTF-8, only the "$" is taken as text; the
      // brace and what follows are then read as ordinary characters.
      if (close == std::string_view::npos || !is_valid_utf8(rep.substr(i + 2, close - i - 2))) {
        lit += '$';
        ++i;
        continue;
      }
      add_ref(rep.substr(i + 2, close - i - 2));
      i = close + 1;
      continue;
    }
    // Takes the longest run of name characters: "$1a" asks for a group called "1a", while "${1}a"
    // is group 1 followed by "a".
    size_t k = i + 1;
    while (k < rep.size() && is_name(rep[k])) ++k;
    if (k == i + 1) {
      lit += '$';
      ++i;
      continue;
    }
    add_ref(rep.substr(i + 1, k - i - 1));
    i = k;
  }
  flush();
}

// The subject must be the very view the matcher searched, since group bounds are offsets into it.
// A group that took no part in the match adds nothing.
void Expansion::append(const Matcher &m, std::string_view subject, std::string &out) const {
  for (const Piece &p : pieces_) {
    if (p.group == -1) {
      out += p.literal;
    } else if (p.group >= 0) {
      if (auto g = m.group(static_cast<uint32_t>(p.group)))
        out.append(subject.substr(g->first, g->second - g->first));
    }
  }
}

std::string unescape_extended(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  size_t i = 0, n = t.size();
  while (i < n) {
    char c = t[i];
    // A backslash at the very end has nothing to escape and stays as it is.
    if (c != '\\' || i + 1 >= n) {
      out += c;
      ++i;
      continue;
    }
    char d = t[i + 1];
    switch (d) {
      case '0':
        out += '\0';
        i += 2;
        continue;
      case '\\':
        out += '\\';
        i += 2;
        continue;
      case 'n':
        out += '\n';
        i += 2;
        continue;
      case 'r':
        out += '\r';
        i += 2;
        continue;
      case 't':
        out += '\t';
        i += 2;
        continue;
      case 'x':
      case 'u': {
        size_t want = d == 'x' ? 2 : 4;
        size_t k = i + 2;
        uint32_t v = 0;
        while (k < n && k - (i + 2) < want && hex_value(t[k]) >= 0) {
          v = v * 16 + static_cast<uint32_t>(hex_value(t[k]));
          ++k;
        }
        if (k - (i + 2) == want && !(v >= 0xD800 && v <= 0xDFFF)) {
          append_utf8(out, v);
        } else {
          out.append(t.substr(i, k - i));
        }
        i = k;
        continue;
      }
      default:
        out += c;
        out += d;
        i += 2;
        continue;
    }
  }
  return out;
}

// Gives a string in the notation Expansion reads. Outside regex mode each "$" is doubled, which
// Expansion turns back into one, so "$1" is inserted as typed. In extended mode the escapes are
// resolved first, so a "$" written as "\x24" is doubled as well.
std::string prepare_replacement(const SearchOptions &o, std::string_view rep) {
  auto double_dollars = [](std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
      out += c;
      if (c == '$') out += '$';
    }
    return out;
  };
  switch (o.mode) {
    case SearchMode::Normal:
      return double_dollars(rep);
    case SearchMode::Extended:
      return double_dollars(unescape_extended(rep));
    case SearchMode::Regex:
      break;
  }
  std::string out;
  out.reserve(rep.size());
  for (size_t i = 0; i < rep.size(); ++i) {
    char c = rep[i];
    if (c != '\\' || i + 1 == rep.size()) {
      out += c;
      continue;
    }
    char d = rep[i + 1];
    if (d >= '0' && d <= '9') {
      // The braces end the reference after one digit: "\12" becomes "${1}2", group 1 and then a
      // "2", where "$12" would ask for group 12.
      out += "${";
      out += d;
      out += '}';
    } else if (d == '\\') {
      out += '\\';
    } else if (d == 'n') {
      out += '\n';
    } else if (d == 'r') {
      out += '\r';
    } else if (d == 't') {
      out += '\t';
    } else {
      out += c;
      out += d;
    }
    // Skips the second character of the pair; the loop's own step skips the backslash.
    ++i;
  }
  return out;
}

// Builds the pattern for all three modes. Normal and extended text is escaped so that it matches
// only itself; a regular expression is checked for refused constructs and otherwise used as
// written.
Result<Regex> build_regex(const SearchOptions &o) {
  if (o.pattern.empty()) return invalid("empty pattern");
  std::string source;
  bool open_quote = false;
  switch (o.mode) {
    case SearchMode::Normal:
      source = escape_literal(o.pattern);
      break;
    case SearchMode::Extended:
      source = escape_literal(unescape_extended(o.pattern));
      break;
    case SearchMode::Regex:
      if (auto why = refused_construct(o.pattern, open_quote))
        return invalid("regex parse error: " + *why);
      source = o.pattern;
      break;
  }
  // A case-sensitive search needs its literal text, or a run of it that a
  // regular expression cannot do without, in every match.
  std::optional<std::string> required;
  if (o.match_case) {
    if (o.mode == SearchMode::Regex)
      required = required_literal(o.pattern);
    else
      required = o.mode == SearchMode::Normal ? o.pattern : unescape_extended(o.pattern);
  }
  if (!o.whole_word) {
    Result<Regex> re = compile(source, o);
    // Here the text is the entire pattern, so plain substring search can replace the engine. A
    // whole-word search cannot take this path, because its boundaries need the engine, and gets
    // the text only as a requirement.
    if (re.ok() && o.mode != SearchMode::Regex && o.match_case)
      re.value().set_literal(std::move(*required));
    else if (re.ok())
      re.value().set_required(std::move(required));
    return re;
  }
  // Wrapping can turn an invalid source into a valid one ("a)|(b"), so the
  // source must stand on its own first.
  if (o.mode == SearchMode::Regex) {
    Result<Regex> bare = compile(source, o);
    if (!bare.ok()) return bare;
  }
  // The group makes the boundaries apply to every alternative: "a|b" becomes "\b(?:a|b)\b". An
  // open quote is ended first, or the closing parenthesis would be literal.
  Result<Regex> re = compile("\\b(?:" + source + (open_quote ? "\\E" : "") + ")\\b", o);
  if (re.ok()) re.value().set_required(std::move(required));
  return re;
}

// Appends the subject to out with its matches replaced. Everything before copied is already in
// out, either as it was or as a replacement. On an error out is left partly filled, and the
// callers must drop it.
Status replace_matches(Matcher &m, const Expansion &exp, std::string_view subject, std::string &out,
                       uint32_t &count) {
  size_t copied = 0;
  Status st = for_each_match(m, subject, [&](const Matcher &mm) {
    out.append(subject.substr(copied, mm.start() - copied));
    exp.append(mm, subject, out);
    copied = mm.end();
    // An empty match still inserts its replacement but is not counted: "x*" replaced by "-" in
    // "ab" gives "-a-b-" with a count of 0.
    if (mm.end() > mm.start()) ++count;
    return true;
  });
  if (!st.ok()) return st;
  out.append(subject.substr(copied));
  return {};
}

Result<std::vector<TextRange>> find_all(const std::string &text, const SearchOptions &options) {
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  if (Status u = check_utf8(text); !u.ok()) return u.take_error();
  Matcher m(re.value());
  U16Map map(text);
  std::vector<TextRange> out;
  Status st = for_each_match(m, text, [&](const Matcher &mm) {
    // Empty matches are passed over, yet true keeps the search going.
    if (mm.end() == mm.start()) return true;
    TextRange r;
    r.start = map.at(mm.start());
    r.end = map.at(mm.end());
    out.push_back(r);
    return out.size() < kMaxRanges;
  });
  if (!st.ok()) return st.take_error();
  return out;
}

Result<ReplaceResult> replace_all(const std::string &text, const SearchOptions &options,
                                  const std::string &replacement,
                                  const std::optional<TextRange> &within) {
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  if (within && within->start > within->end) return invalid("invalid range");
  if (Status u = check_utf8(text); !u.ok()) return u.take_error();
  Expansion exp(re.value(), prepare_replacement(options, replacement));
  size_t from = 0, to = text.size();
  if (within) {
    // The range does not count in bytes, so both ends are converted before the text is cut.
    from = u16_to_byte(text, within->start);
    to = u16_to_byte(text, within->end);
  }
  // The matcher sees only this part, so its offsets count from the start of the part, and "^" and
  // "\b" treat the edges of the part as edges of the text.
  std::string_view part = std::string_view(text).substr(from, to - from);
  ReplaceResult r;
  r.text.reserve(text.size());
  r.text.append(text, 0, from);
  Matcher m(re.value());
  Status st = replace_matches(m, exp, part, r.text, r.count);
  if (!st.ok()) return st.take_error();
  r.text.append(text, to, std::string::npos);
  return r;
}

Result<std::string> expand_replacement(const std::string &matched, const SearchOptions &options,
                                       const std::string &replacement) {
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  if (Status u = check_utf8(matched); !u.ok()) return u.take_error();
  Expansion exp(re.value(), prepare_replacement(options, replacement));
  Matcher m(re.value());
  Result<bool> found = m.find(matched, 0);
  if (!found.ok()) return found.take_error();
  // Without a match there are no groups to fill in, so the replacement comes back as typed, its
  // escapes and references unresolved.
  if (!found.value()) return replacement;
  std::string out;
  exp.append(m, matched, out);
  return out;
}

}  // namespace oc
