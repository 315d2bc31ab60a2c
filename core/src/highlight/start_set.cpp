#include "highlight/start_set.h"

#include <algorithm>
#include <cctype>

#include "highlight/pattern_cursor.h"

namespace oc::hl {
namespace {

// Kinds of the byte on either side of a position.
enum Kind { Word, Other, High, None };

int kind_of(unsigned char c) {
  if (c >= 0x80) return High;
  return std::isalnum(c) || c == '_' ? Word : Other;
}

constexpr uint16_t pair(int before, int at) { return static_cast<uint16_t>(1u << (4 * before + at)); }

// \b and \B, where a non-ASCII character may be a word character or not.
uint16_t boundary_kinds(bool boundary) {
  uint16_t m = 0;
  for (int b = 0; b < 4; ++b)
    for (int a = 0; a < 4; ++a) {
      if (b == High || a == High) {
        m |= pair(b, a);
        continue;
      }
      if (((b == Word) != (a == Word)) == boundary) m |= pair(b, a);
    }
  return m;
}

ByteSet all_bytes() { return ~ByteSet{}; }

// Bytes of non-ASCII characters: Unicode classes (\w, \s, \d...) hold some of
// them, and which is not followed here.
ByteSet high_bytes() {
  static const ByteSet s = [] {
    ByteSet b;
    b.add_range(0x80, 0xFF);
    return b;
  }();
  return s;
}
ByteSet word_ascii() {
  static const ByteSet s = [] {
    ByteSet b;
    b.add_range('a', 'z');
    b.add_range('A', 'Z');
    b.add_range('0', '9');
    b.add('_');
    return b;
  }();
  return s;
}
ByteSet digit_ascii() {
  ByteSet s;
  s.add_range('0', '9');
  return s;
}
// Spaces every reading of \s holds; \v is left out so that \S keeps it.
ByteSet space_ascii() {
  ByteSet s;
  for (char c : {' ', '\t', '\n', '\r', '\f'}) s.add(static_cast<unsigned char>(c));
  return s;
}
ByteSet one_byte(unsigned char c) {
  ByteSet s;
  s.add(c);
  return s;
}

PositionSet meet(PositionSet a, const PositionSet &b) {
  a.at &= b.at;
  a.at_end = a.at_end && b.at_end;
  a.before &= b.before;
  a.before_start = a.before_start && b.before_start;
  a.kinds &= b.kinds;
  return a;
}

// The pairs of kinds the byte sets allow.
uint16_t kinds_of(const PositionSet &s) {
  static const ByteSet kind_bytes[3] = {word_ascii(), ~word_ascii() & ~high_bytes(), high_bytes()};
  auto possible = [&](const ByteSet &set, bool edge) {
    unsigned k = edge ? 1u << None : 0u;
    for (int kind = 0; kind < 3; ++kind)
      if (!(set & kind_bytes[kind]).empty()) k |= 1u << kind;
    return k;
  };
  const unsigned before = possible(s.before, s.before_start), at = possible(s.at, s.at_end);
  uint16_t m = 0;
  for (int b = 0; b < 4; ++b)
    if (before >> b & 1) m |= static_cast<uint16_t>(at << (4 * b));
  return m;
}

// Either of two: each part widened, so more than the exact union, but the
// pairs of kinds are kept as each allows them, so that "after a non-word
// character or before one" still rules out the inside of a word.
PositionSet join(PositionSet a, PositionSet b) {
  a.kinds &= kinds_of(a);
  b.kinds &= kinds_of(b);
  a.at |= b.at;
  a.at_end = a.at_end || b.at_end;
  a.before |= b.before;
  a.before_start = a.before_start || b.before_start;
  a.kinds |= b.kinds;
  return a;
}

// A piece of a pattern: where its non-empty matches start, and whether it
// may match empty, then only where `guard` holds.
struct Piece {
  PositionSet consume;
  bool nullable = false;
  PositionSet guard;
  // One character of a class: certainly the ASCII bytes of `sure`, and
  // possibly those of `consume.at`.
  bool single = false;
  ByteSet sure;
};

Piece empty(const PositionSet &guard = PositionSet::all()) {
  Piece p;
  p.nullable = true;
  p.guard = guard;
  return p;
}
// One character whose first byte is in `upper`.
Piece character(const ByteSet &upper, const ByteSet &sure) {
  Piece p;
  p.consume = PositionSet::all();
  p.consume.at = upper;
  p.consume.at_end = false;
  p.single = true;
  p.sure = sure;
  p.sure &= ~high_bytes();
  return p;
}
// A piece that never matches.
Piece never() { return Piece{}; }

// What a piece not followed here may match: any text, the empty one too.
Piece anything() {
  Piece p = empty();
  p.consume = PositionSet::all();
  p.consume.at_end = false;
  return p;
}

void then(Piece &acc, const Piece &next) {
  if (acc.nullable) acc.consume = join(acc.consume, meet(next.consume, acc.guard));
  if (acc.nullable && next.nullable)
    acc.guard = meet(acc.guard, next.guard);
  else
    acc.nullable = false;
  acc.single = false;
}

void either(Piece &acc, const Piece &other) {
  acc.consume = join(acc.consume, other.consume);
  if (other.nullable) acc.guard = acc.nullable ? join(acc.guard, other.guard) : other.guard;
  acc.nullable = acc.nullable || other.nullable;
  acc.single = false;
}

// Under case folding an ASCII letter also matches its other case and some
// non-ASCII characters (the Kelvin sign, the long s, ligatures).
ByteSet folded(const ByteSet &s) {
  ByteSet out = s;
  for (unsigned c = 'a'; c <= 'z'; ++c) {
    unsigned char lower = static_cast<unsigned char>(c);
    unsigned char upper = static_cast<unsigned char>(c - 'a' + 'A');
    if (s.has(lower) || s.has(upper)) {
      out.add(lower);
      out.add(upper);
      out |= high_bytes();
    }
  }
  return out;
}

struct Parser : PatternCursor {
  Piece fail() {
    bail = true;
    return empty();
  }

  Piece alternation() {
    Piece acc = sequence();
    while (!bail && peek() == '|') {
      ++i;
      either(acc, sequence());
    }
    return acc;
  }

  Piece sequence() {
    Piece acc = empty();
    bool first = true;
    while (!bail && !at_end() && peek() != '|' && peek() != ')') {
      Piece p = quantified();
      if (first)
        acc = p;
      else
        then(acc, p);
      first = false;
    }
    return acc;
  }



  Piece quantified() {
    Piece p = atom();
    for (;;) {
      if (bail) return p;
      char c = peek();
      int min = 1;
      if (c == '?' || c == '*') {
        ++i;
        min = 0;
      } else if (c == '+') {
        ++i;  // one or more, or possessive after another quantifier
      } else if (c == '{') {
        if (!brace_quantifier(min)) break;
      } else {
        break;
      }
      // A repeat of at least one starts as the piece does; one that may be
      // skipped matches empty anywhere. (A '?' after a quantifier, lazy or
      // optional as the syntax reads it, lands here as optional.)
      p.single = false;
      if (min == 0) {
        p.nullable = true;
        p.guard = PositionSet::all();
      }
    }
    return p;
  }

  // One escape outside or inside a class, i past the backslash: its bytes
  // as an upper bound, and in `sure` the ASCII bytes it certainly matches.
  // False when it is not followed.
  bool escape_bytes(ByteSet &upper, ByteSet &sure) {
    if (at_end()) return false;
    unsigned char c = static_cast<unsigned char>(src[i++]);
    upper = {};
    sure = {};
    auto one = [&](unsigned char b) {
      upper.add(b);
      sure.add(b);
      return true;
    };
    switch (c) {
      case 'n': return one('\n');
      case 't': return one('\t');
      case 'r': return one('\r');
      case 'f': return one('\f');
      case 'v': return one('\v');
      case 'a': return one('\a');
      case 'e': return one(0x1b);
      case 'w':
        upper = word_ascii();
        upper |= high_bytes();
        sure = word_ascii();
        return true;
      case 'W':
        upper = fold ? all_bytes() : ~word_ascii();
        sure = ~word_ascii();
        return true;
      case 'd':
        upper = digit_ascii();
        upper |= high_bytes();
        sure = digit_ascii();
        return true;
      case 'D':
        upper = fold ? all_bytes() : ~digit_ascii();
        sure = ~digit_ascii();
        return true;
      case 's':
        upper = space_ascii();
        upper.add('\v');
        upper |= high_bytes();
        sure = space_ascii();
        return true;
      case 'S': {
        upper = fold ? all_bytes() : ~space_ascii();
        ByteSet s = space_ascii();
        s.add('\v');
        sure = ~s;
        return true;
      }
      case 'h':
      case 'H':
        upper = all_bytes();  // hex digits or not, as the syntax reads it
        return true;
      default:
        break;
    }
    if (std::isalnum(c) || c >= 0x80) return false;  // \x.., \p{..}, \1, \k<..>, \G...
    return one(c);  // punctuation, which no folding touches
  }

  // [...] with i past '['; a negated class keeps only what is certainly out.
  Piece char_class() {
    bool negated = false;
    if (peek() == '^') {
      negated = true;
      ++i;
    }
    ByteSet upper, sure;
    bool opaque = false;  // nested classes, intersections, POSIX names, \p{..}
    bool first = true;
    while (!at_end() && (first || peek() != ']')) {
      first = false;
      unsigned char c = static_cast<unsigned char>(src[i]);
      ByteSet u, s;
      bool single = false;
      unsigned char lo = 0;
      if (c == '[' || (c == '&' && peek(1) == '&')) {
        opaque = true;
        if (!skip_class_item()) return fail();
        continue;
      }
      if (c == '\\') {
        ++i;
        size_t at = i;
        if (!escape_bytes(u, s)) {
          i = at;
          if (!skip_escape()) return fail();
          opaque = true;
          continue;
        }
        if (s == u && s.w[1] == 0 && s.w[2] == 0 && s.w[3] == 0 &&
            __builtin_popcountll(s.w[0]) == 1) {
          single = true;
          lo = static_cast<unsigned char>(__builtin_ctzll(s.w[0]));
        } else if (s == u && s.w[0] == 0 && s.w[2] == 0 && s.w[3] == 0 &&
                   __builtin_popcountll(s.w[1]) == 1) {
          single = true;
          lo = static_cast<unsigned char>(64 + __builtin_ctzll(s.w[1]));
        }
      } else if (c >= 0x80) {
        ++i;
        while (!at_end() && (static_cast<unsigned char>(src[i]) & 0xC0) == 0x80) ++i;
        u = high_bytes();
        if (fold) opaque = true;  // may fold to an ASCII letter
      } else {
        ++i;
        single = true;
        lo = c;
        u.add(c);
        s.add(c);
      }
      if (peek() == '-' && peek(1) != ']' && peek(1) != '\0') {
        if (!single) return fail();  // a range from a class: not followed
        ++i;
        unsigned char hi = static_cast<unsigned char>(src[i]);
        if (hi == '\\') {
          ++i;
          ByteSet hu, hs;
          size_t at = i;
          if (escape_bytes(hu, hs) && hs == hu && !hs.empty()) {
            int top = 0;
            for (int b = 0; b < 128; ++b)
              if (hs.has(static_cast<unsigned char>(b))) top = b;
            hi = static_cast<unsigned char>(top);
          } else {
            i = at;
            if (!skip_escape()) return fail();
            opaque = true;
            continue;
          }
        } else if (hi >= 0x80) {
          ++i;
          while (!at_end() && (static_cast<unsigned char>(src[i]) & 0xC0) == 0x80) ++i;
          opaque = true;  // a range beyond ASCII
          continue;
        } else if (hi == '[') {
          return fail();
        } else {
          ++i;
        }
        if (hi < lo) return fail();
        u = {};
        u.add_range(lo, hi);
        s = u;
      }
      upper |= u;
      sure |= s;
    }
    if (peek() != ']') return fail();
    ++i;
    if (opaque || (fold && negated)) {
      upper = all_bytes();
      sure = {};
    }
    if (fold) upper = folded(upper);
    if (negated) {
      ByteSet out = ~sure;
      ByteSet in = ~upper;
      return character(out, in);
    }
    return character(upper, sure);
  }

  // Steps over \x.., \u...., \p{..} or \P{..}, i past the backslash; false
  // for any other escape.
  bool skip_escape() {
    if (at_end()) return false;
    char c = src[i++];
    if (c != 'x' && c != 'u' && c != 'p' && c != 'P') return false;
    if (peek() == '{') {
      size_t end = src.find('}', i);
      if (end == std::string_view::npos) return false;
      i = end + 1;
      return true;
    }
    if (c == 'p' || c == 'P') return false;
    while (std::isxdigit(static_cast<unsigned char>(peek()))) ++i;
    return true;
  }

  // A nested class, POSIX bracket or && inside a class, skipped whole.
  bool skip_class_item() {
    if (peek() == '&') {
      i += 2;
      return true;
    }
    if (peek(1) == ':') {
      size_t end = src.find(":]", i + 2);
      if (end == std::string_view::npos) return false;
      i = end + 2;
      return true;
    }
    ++i;  // '['
    if (peek() == '^') ++i;
    if (peek() == ']') ++i;
    while (!at_end() && peek() != ']') {
      if (peek() == '\\') {
        i += 2;
      } else if (peek() == '[') {
        if (!skip_class_item()) return false;
      } else {
        ++i;
      }
    }
    if (at_end()) return false;
    ++i;
    return true;
  }

  // A group keeps the folding it found; only an option group without a
  // body, (?i), changes it for the rest of the enclosing one.
  Piece group() {
    const bool outer = fold;
    bool rest_folds = false;
    Piece p = group_body(rest_folds);
    fold = outer || rest_folds;
    return p;
  }

  Piece group_body(bool &rest_folds) {
    // i is just past '('.
    if (peek() != '?') return closed(alternation());
    ++i;
    char c = peek();
    if (c == ':' || c == '>') {
      ++i;
      Piece p = closed(alternation());
      return p;
    }
    if (c == '=' || c == '!') {
      ++i;
      Piece inner = closed(alternation());
      if (c == '=')  // takes nothing, but holds what its match starts with
        return empty(inner.nullable ? join(inner.consume, inner.guard) : inner.consume);
      // (?!) and the like never hold (\G where it cannot hold reads so).
      if (inner.nullable && inner.guard == PositionSet::all()) return never();
      if (!inner.single) return empty();
      // Not before that character: before any other, or at the end.
      PositionSet g = PositionSet::all();
      g.at = ~inner.sure;
      return empty(g);
    }
    if (c == '<' && (peek(1) == '=' || peek(1) == '!')) {
      bool ahead_of = peek(1) == '=';
      i += 2;
      Piece inner = closed(alternation());
      if (!inner.single) return empty();
      // The character before is (or is not) one of the class; its last byte
      // is the byte before.
      PositionSet g = PositionSet::all();
      if (ahead_of) {
        g.before = inner.consume.at;
        ByteSet high = g.before;
        high &= high_bytes();
        if (!high.empty()) g.before |= high_bytes();
        g.before_start = false;
      } else {
        g.before = ~inner.sure;
      }
      return empty(g);
    }
    if (c == '<' || c == '\'') {
      char endc = c == '<' ? '>' : '\'';
      size_t end = src.find(endc, i + 1);
      if (end == std::string_view::npos) return fail();
      i = end + 1;
      return closed(alternation());
    }
    if (c == '#') {
      size_t end = src.find(')', i);
      if (end == std::string_view::npos) return fail();
      i = end + 1;
      return empty();
    }
    // Options: multi-line, folding, and turning folding or extended mode
    // off (which is not followed: folding on only widens the sets).
    bool on = true, folds = false;
    while (!at_end() && (std::isalpha(static_cast<unsigned char>(peek())) || peek() == '-')) {
      char o = src[i++];
      if (o == '-') {
        on = false;
      } else if (o == 'i' && on) {
        folds = true;
      } else if (o == 'm' || (!on && (o == 'i' || o == 'x'))) {
        continue;
      } else {
        return fail();  // extended mode, (?W) and friends
      }
    }
    if (peek() == ')') {
      ++i;
      rest_folds = folds;
      return empty();
    }
    if (peek() == ':') {
      ++i;
      fold = fold || folds;
      return closed(alternation());
    }
    return fail();  // conditionals, the absent operator, anything else
  }

  Piece closed(Piece p) {
    if (peek() == ')')
      ++i;
    else
      bail = true;
    p.single = p.single && !bail;
    return p;
  }

  Piece atom() {
    unsigned char c = static_cast<unsigned char>(peek());
    switch (c) {
      case '(':
        ++i;
        return group();
      case '[':
        ++i;
        return char_class();
      case '.': {
        ++i;
        ByteSet sure = ~one_byte('\n');
        return character(all_bytes(), sure);
      }
      case '^': {
        ++i;
        PositionSet g = PositionSet::all();
        g.before = one_byte('\n');
        return empty(g);
      }
      case '$': {
        ++i;
        PositionSet g = PositionSet::all();
        g.at = one_byte('\n');
        return empty(g);
      }
      case '*':
      case '+':
      case '?':
        return fail();
      case '\\': {
        ++i;
        char e = peek();
        PositionSet g = PositionSet::all();
        switch (e) {
          case 'b':
          case 'B':
            ++i;
            g.kinds = boundary_kinds(e == 'b');
            return empty(g);
          case 'A':
            ++i;
            g.before = {};
            return empty(g);
          case 'Z':
          case 'z':
            ++i;
            g.at = e == 'Z' ? one_byte('\n') : ByteSet{};
            return empty(g);
          case 'R':
          case 'X':
          case 'N':
          case 'O':
            ++i;
            return character(all_bytes(), {});
          default:
            break;
        }
        if (std::isdigit(static_cast<unsigned char>(e))) {
          // A back-reference (or an octal byte): any text, maybe none.
          while (std::isdigit(static_cast<unsigned char>(peek()))) ++i;
          return anything();
        }
        if ((e == 'k' || e == 'g') && (peek(1) == '<' || peek(1) == '\'')) {
          // A back-reference or a call of a group by name or number.
          size_t end = src.find(peek(1) == '<' ? '>' : '\'', i + 2);
          if (end == std::string_view::npos) return fail();
          i = end + 1;
          return anything();
        }
        ByteSet upper, sure;
        size_t at = i;
        if (escape_bytes(upper, sure)) return character(upper, sure);
        // \x41, \p{L}, \u0041: some character; \G, \K and the rest are not
        // followed.
        i = at;
        if (!skip_escape()) return fail();
        return character(all_bytes(), {});
      }
      default: {
        ++i;
        while (c >= 0x80 && !at_end() && (static_cast<unsigned char>(src[i]) & 0xC0) == 0x80) ++i;
        if (fold && c >= 0x80) return character(all_bytes(), {});
        ByteSet b = one_byte(c);
        if (fold) b = folded(b);
        return character(b, c < 0x80 ? b : ByteSet{});
      }
    }
  }
};

}  // namespace

PositionSet PositionSet::all() {
  PositionSet s;
  s.at = all_bytes();
  s.at_end = true;
  s.before = all_bytes();
  s.before_start = true;
  s.kinds = 0xFFFF;
  return s;
}

bool StartSet::may_start(const char *text, int p, int len) const {
  int after, before;
  if (p < len) {
    unsigned char c = static_cast<unsigned char>(text[p]);
    if (!where.at.has(c)) return false;
    after = kind_of(c);
  } else {
    if (!where.at_end) return false;
    after = None;
  }
  if (p > 0) {
    unsigned char c = static_cast<unsigned char>(text[p - 1]);
    if (!where.before.has(c)) return false;
    before = kind_of(c);
  } else {
    if (!where.before_start) return false;
    before = None;
  }
  return where.kinds & pair(before, after);
}

// Whether the pattern is one sequence (no | outside groups and classes)
// without back-references or calls, which could tell where it started.
bool one_plain_sequence(std::string_view src) {
  int depth = 0;
  for (size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    if (c == '\\') {
      if (i + 1 >= src.size()) return false;
      char e = src[i + 1];
      if ((e >= '1' && e <= '9') || e == 'k' || e == 'g') return false;
      ++i;
    } else if (c == '[') {
      int nest = 1;
      for (++i; i < src.size() && nest > 0; ++i) {
        if (src[i] == '\\') {
          ++i;
        } else if (src[i] == '[') {
          ++nest;
        } else if (src[i] == ']' && !(src[i - 1] == '[' || (src[i - 1] == '^' && src[i - 2] == '['))) {
          --nest;
        }
      }
      if (nest > 0) return false;
      --i;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '|' && depth == 0) {
      return false;
    }
  }
  return true;
}

// The class of a repeat that opens the pattern (x* or x+, greedy, lazy or
// possessive): the bytes it certainly matches.
ByteSet leading_run(std::string_view src) {
  if (!one_plain_sequence(src)) return {};
  Parser p{{src}};
  Piece first = p.atom();
  if (p.bail || !first.single) return {};
  if (p.peek() != '*' && p.peek() != '+') return {};
  ++p.i;
  if (p.peek() == '?' || p.peek() == '+') ++p.i;
  char c = p.peek();
  if (c == '*' || c == '+' || c == '?' || c == '{') return {};
  return first.sure;
}

StartSet analyse_start(std::string_view source) {
  Parser p{{source}};
  Piece piece = p.alternation();
  StartSet out;
  if (p.bail || !p.at_end()) return out;
  PositionSet s = piece.nullable ? join(piece.consume, piece.guard) : piece.consume;
  // No match starts inside a character.
  ByteSet continuation;
  continuation.add_range(0x80, 0xBF);
  s.at &= ~continuation;
  s.kinds &= kinds_of(s);
  // Ruling out only the end of the text is not worth the look.
  ByteSet at = s.at;
  at |= continuation;
  uint16_t at_end_pairs = pair(Word, None) | pair(Other, None) | pair(High, None) | pair(None, None);
  if (at == all_bytes() && s.before == all_bytes() && s.before_start &&
      (s.kinds | at_end_pairs) == 0xFFFF)
    return out;
  out.known = true;
  out.where = s;
  out.run = leading_run(source);
  return out;
}

}  // namespace oc::hl
