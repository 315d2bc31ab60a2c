/*
 * Derives literal needles from a grammar pattern and tests text for them, so that a search can be
 * skipped when none occurs. A recursive-descent parser moves one shared position through the
 * pattern, and each level hands back what its piece tells about the matches: alternation joins
 * branches, sequence joins neighbours, quantified and atom read the smallest pieces. Once `bail`
 * is set it is not cleared, and the whole result is discarded. Every step may only weaken what is
 * known, since a needle that some match lacks would hide that match. The needles are then sorted
 * and indexed by first byte, and may_match relies on that order.
 */
#include "highlight/prefilter.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "highlight/pattern_cursor.h"

namespace oc::hl {
namespace {

constexpr size_t kMaxSet = 256;
constexpr size_t kMaxExactProduct = 16;

// What one piece of a pattern tells about its matches.
struct Info {
  // Any carries no strings and means that nothing is known. Exact pieces can be glued to their
  // neighbours, while Contains pieces can only compete to be the needles of the sequence.
  enum Kind { Any, Exact, Contains } kind = Any;
  // Exact: the piece matches exactly one of these. Contains: every match of
  // the piece contains one of these.
  std::vector<std::string> set;
};

Info any() { return {}; }
Info exact(std::vector<std::string> s) { return {Info::Exact, std::move(s)}; }
Info empty_match() { return exact({""}); }

// An empty list answers 0, like a list holding an empty string, so callers reject both with one
// test.
size_t min_len(const std::vector<std::string> &s) {
  size_t m = SIZE_MAX;
  for (const auto &x : s) m = std::min(m, x.size());
  return s.empty() ? 0 : m;
}

// Weakens to Any when the set cannot serve as needles: an empty string occurs in every text and
// would rule nothing out.
Info contains(std::vector<std::string> s) {
  if (s.empty() || s.size() > kMaxSet || min_len(s) == 0) return any();
  return {Info::Contains, std::move(s)};
}

struct Parser : PatternCursor {
  Info alternation() {
    Info acc = sequence();
    while (!bail && peek() == '|') {
      ++i;
      Info next = sequence();
      // A match through an unknown branch need hold no needle, so one such branch spoils the whole
      // alternation. The remaining branches are still read, because the position has to reach the
      // closing parenthesis.
      if (acc.kind == Info::Any || next.kind == Info::Any) {
        acc = any();
        continue;
      }
      bool both_exact = acc.kind == Info::Exact && next.kind == Info::Exact;
      std::vector<std::string> set = acc.set;
      set.insert(set.end(), next.set.begin(), next.set.end());
      if (set.size() > kMaxSet) {
        acc = any();
      } else if (both_exact) {
        // An empty branch may stay in an exact set, as it still joins with what follows: (a|)b
        // gives ab and b.
        acc = exact(std::move(set));
      } else {
        acc = contains(std::move(set));
      }
    }
    return acc;
  }

  // Multiplies adjacent exact pieces into longer strings and, whenever a run is interrupted, keeps
  // the candidate set whose shortest string is longest. For ab[cd].x the run grows to abc and abd,
  // the dot ends it, and the later x is shorter, so abc and abd remain.
  Info sequence() {
    std::vector<std::string> cur{""};  // exact product of the current run
    bool broken = false;
    std::vector<std::string> best;
    auto keep = [&](const std::vector<std::string> &cand) {
      if (cand.empty() || min_len(cand) == 0) return;
      if (best.empty() || min_len(cand) > min_len(best)) best = cand;
    };
    while (!bail && !at_end() && peek() != '|' && peek() != ')') {
      Info p = quantified();
      if (bail) break;
      // The product is capped to stop sets from exploding: four two-letter classes give 16
      // strings, and a fifth would give 32, so the run is kept as a candidate and a new one starts
      // from the fifth class.
      if (p.kind == Info::Exact && cur.size() * p.set.size() <= kMaxExactProduct) {
        std::vector<std::string> next;
        for (const auto &a : cur)
          for (const auto &b : p.set) next.push_back(a + b);
        cur = std::move(next);
        continue;
      }
      broken = true;
      keep(cur);
      if (p.kind == Info::Exact) {
        cur = p.set;
      } else {
        if (p.kind == Info::Contains) keep(p.set);
        cur = {""};
      }
    }
    // Only an uninterrupted run describes the whole match; after a break the best set is merely
    // contained in it.
    if (!broken) return exact(cur);
    keep(cur);
    return best.empty() ? any() : contains(best);
  }



  Info quantified() {
    Info atom_info = atom();
    for (;;) {
      if (bail) return any();
      char c = peek();
      int min = -1;
      if (c == '?' || c == '*') {
        ++i;
        min = 0;
      } else if (c == '+') {
        ++i;
        min = 1;
      } else if (c == '{') {
        if (!brace_quantifier(min)) break;
      } else {
        break;
      }
      if (peek() == '?' || peek() == '+') ++i;  // lazy or possessive
      // A piece that may occur zero times promises no text at all, whatever was known about it.
      if (min == 0) {
        atom_info = any();
      } else if (atom_info.kind == Info::Exact) {
        // x{3,} holds xxx: repeat each string as far as the minimum asks.
        std::vector<std::string> rep;
        // Repeats stop before a string passes 16 bytes, so abc with a minimum of 9 gives five
        // copies, 15 bytes. Fewer copies than the minimum are still part of every match. A string
        // too long to be added even once is kept as it is.
        for (const auto &x : atom_info.set) {
          std::string r;
          for (int k = 0; k < min && r.size() + x.size() <= 16; ++k) r += x;
          rep.push_back(r.empty() ? x : r);
        }
        // Only the minimum count was read, so the piece is no longer exact and must not be glued
        // to its neighbours. In ab+c the strings a, b and c stay separate, and the first is kept
        // as none is longer.
        atom_info = contains(std::move(rep));
      }
    }
    return atom_info;
  }

  void skip_class() {
    // i is just past '['.
    if (peek() == '^') ++i;
    if (peek() == ']') ++i;  // a leading ']' is a literal
    while (!at_end()) {
      char c = src[i];
      if (c == '\\') {
        // An escape at the very end carries the position past the source; the loop then ends and
        // the unclosed class bails.
        i += 2;
      } else if (c == '[') {
        if (peek(1) == ':') {
          size_t end = src.find(":]", i + 2);
          if (end == std::string_view::npos) {
            bail = true;
            return;
          }
          i = end + 2;
        } else {
          ++i;
          // Classes nest, so an inner one has to consume its own bracket before the outer one can
          // find its end.
          skip_class();
          if (bail) return;
        }
      } else if (c == ']') {
        ++i;
        return;
      } else {
        ++i;
      }
    }
    bail = true;
  }

  // [abc] or [(\{]: a few ASCII characters, no ranges, negation or sets.
  static Info literal_class(std::string_view body) {
    std::vector<std::string> chars;
    if (body.empty() || body[0] == '^') return any();
    for (size_t k = 0; k < body.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(body[k]);
      if (c == '\\') {
        if (k + 1 >= body.size()) return any();
        unsigned char e = static_cast<unsigned char>(body[++k]);
        // Escaped letters and digits can stand for whole sets or control characters, so only
        // escaped punctuation is taken literally.
        if (std::isalnum(e) || e >= 0x80) return any();
        c = e;
      } else if (c == '[' || c == '-' || c == '&' || c >= 0x80) {
        return any();
      }
      chars.emplace_back(1, static_cast<char>(c));
      if (chars.size() > 16) return any();
    }
    return exact(std::move(chars));
  }

  size_t utf8_len(unsigned char c) const {
    if (c < 0x80) return 1;
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
  }

  // A group keeps the folding it found; only an option group without a
  // body, (?i), changes it for the rest of the enclosing one.
  Info group() {
    const bool outer = fold;
    bool rest_folds = false;
    Info inner = group_body(rest_folds);
    // In ((?i)a)b the option folds a, but the enclosing group restores the earlier state before b
    // is read.
    fold = outer || rest_folds;
    return inner;
  }

  Info group_body(bool &rest_folds) {
    // i is just past '('.
    if (peek() != '?') {
      Info inner = alternation();
      close();
      return inner;
    }
    ++i;
    char c = peek();
    if (c == ':' || c == '>') {
      ++i;
      Info inner = alternation();
      close();
      return inner;
    }
    if (c == '=') {
      // A lookahead takes nothing, but what it asserts is in the text.
      ++i;
      Info inner = alternation();
      close();
      if (inner.kind == Info::Any) return empty_match();
      // Handed on as Contains, never Exact, since the asserted text is not consumed: a(?=bc)b
      // would otherwise yield abcb, which its match need not hold.
      Info held = contains(inner.set);
      return held.kind == Info::Any ? empty_match() : held;
    }
    if (c == '!') {
      ++i;
      // The result is dropped because this text must be absent; the body is read only to move past
      // it and to notice anything that bails.
      alternation();
      close();
      return empty_match();
    }
    if (c == '<' && (peek(1) == '=' || peek(1) == '!')) {
      i += 2;
      alternation();
      close();
      return empty_match();
    }
    if (c == '<' || c == '\'') {
      char endc = c == '<' ? '>' : '\'';
      size_t end = src.find(endc, i + 1);
      if (end == std::string_view::npos) {
        bail = true;
        return any();
      }
      i = end + 1;
      Info inner = alternation();
      close();
      return inner;
    }
    if (c == '#') {
      size_t end = src.find(')', i);
      if (end == std::string_view::npos) {
        bail = true;
        return any();
      }
      i = end + 1;
      return empty_match();
    }
    // Options: (?imx-imx) or (?imx-imx:...). Extended mode changes what a
    // literal means, so it is not followed; folding turned off is not
    // followed either (folding on only keeps fewer literals).
    bool on = true;
    bool folds = false;
    while (!at_end() && (std::isalpha(static_cast<unsigned char>(peek())) || peek() == '-')) {
      char o = src[i++];
      if (o == '-') {
        on = false;
      } else if (on && o == 'i') {
        folds = true;
      } else if (on && o == 'x') {
        bail = true;
        return any();
      } else if (o != 'm' && o != 'i' && o != 'x') {
        bail = true;  // (?W), (?a) and friends: not followed
        return any();
      }
    }
    if (peek() == ')') {
      ++i;
      rest_folds = folds;
      return empty_match();
    }
    if (peek() == ':') {
      ++i;
      fold = fold || folds;
      Info inner = alternation();
      close();
      return inner;
    }
    bail = true;  // conditionals, absent operator, anything else
    return any();
  }

  void close() {
    if (peek() == ')')
      ++i;
    else
      bail = true;
  }

  Info escape() {
    // i is at '\'.
    if (i + 1 >= src.size()) {
      bail = true;
      return any();
    }
    unsigned char c = static_cast<unsigned char>(src[i + 1]);
    i += 2;
    switch (c) {
      case 'n':
        return exact({"\n"});
      case 't':
        return exact({"\t"});
      case 'r':
        return exact({"\r"});
      case 'f':
        return exact({"\f"});
      case 'v':
        return exact({"\v"});
      case 'a':
        return exact({"\a"});
      case 'e':
        return exact({"\x1b"});
      case 'b':
      case 'B':
      case 'A':
      case 'Z':
      case 'z':
      case 'G':
      case 'K':
        return empty_match();
      case 'w':
      case 'W':
      case 's':
      case 'S':
      case 'd':
      case 'D':
      case 'h':
      case 'H':
      case 'R':
      case 'X':
      case 'N':
      case 'O':
        return any();
      case 'p':
      case 'P':
      case 'x':
      case 'u':
      case 'k':
      case 'g': {
        // \p{..}, \x{..}, \xHH, \uHHHH, \k<..>, \g<..>: one unknown piece.
        char open = peek();
        if (open == '{' || open == '<' || open == '\'') {
          char endc = open == '{' ? '}' : (open == '<' ? '>' : '\'');
          size_t end = src.find(endc, i + 1);
          if (end == std::string_view::npos) {
            bail = true;
            return any();
          }
          i = end + 1;
        } else {
          while (std::isxdigit(static_cast<unsigned char>(peek()))) ++i;
        }
        return any();
      }
      default:
        break;
    }
    if (std::isdigit(c)) {
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++i;
      return any();  // back-reference or octal
    }
    if (std::isalpha(c)) {
      bail = true;  // an escape this reading does not know
      return any();
    }
    size_t len = utf8_len(c);
    // The position is already past the character's first byte, hence the step back by one; the
    // next line adds the remaining bytes.
    std::string lit(src.substr(i - 1, len));
    i += len - 1;
    if (fold && c >= 0x80) return any();
    return exact({lit});
  }

  Info atom() {
    char c = peek();
    switch (c) {
      case '(':
        ++i;
        return group();
      case '[': {
        size_t start = ++i;
        skip_class();
        if (bail) return any();
        // The position is now past the closing bracket, so the body excludes both brackets.
        Info chars = literal_class(src.substr(start, i - 1 - start));
        if (fold)
          for (const auto &ch : chars.set)
            if (std::isalpha(static_cast<unsigned char>(ch[0]))) return any();
        return chars;
      }
      case '\\':
        return escape();
      case '.':
        ++i;
        return any();
      case '^':
      case '$':
        ++i;
        return empty_match();
      case '*':
      case '+':
      case '?':
        bail = true;
        return any();
      default: {
        unsigned char b = static_cast<unsigned char>(c);
        // A multi-byte character is taken whole, so that a following quantifier applies to the
        // character and not to its last byte.
        size_t len = utf8_len(b);
        std::string lit(src.substr(i, len));
        i += len;
        if (fold && (b >= 0x80 || std::isalpha(b))) return any();
        return exact({lit});
      }
    }
  }
};

}  // namespace

bool Prefilter::may_match(std::string_view text) const {
  if (needles.empty()) return true;
  const char *t = text.data();
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    // Most positions end here with one bit test. The byte k, 107, is bit 43 of word 1.
    if (!(first_[c >> 6] >> (c & 63) & 1)) continue;
    const size_t left = n - i;
    // Sorted: needles of one first byte are together, ordered by the next.
    for (size_t k = start_of_[c]; k < needles.size(); ++k) {
      const std::string &nd = needles[k];
      if (static_cast<unsigned char>(nd[0]) != c) break;
      if (nd.size() == 1) return true;
      // A one-byte needle sorts before longer ones with the same first byte and was tested above,
      // so the rest need a second byte that the text no longer has.
      if (left < 2) break;
      unsigned char want = static_cast<unsigned char>(nd[1]), got = static_cast<unsigned char>(t[i + 1]);
      if (want < got) continue;
      // Second bytes only rise from here on within this group, so no later needle can match at
      // this position.
      if (want > got) break;
      if (nd.size() <= left && std::memcmp(nd.data() + 2, t + i + 2, nd.size() - 2) == 0)
        return true;
    }
  }
  return false;
}

Prefilter analyse_pattern(std::string_view source) {
  Parser p{{source}};
  Info info = p.alternation();
  Prefilter out;
  // A stray closing parenthesis stops the top level early; the unread rest makes the reading
  // worthless, so no needles are given.
  if (p.bail || !p.at_end() || info.kind == Info::Any) return out;
  if (info.set.empty() || min_len(info.set) == 0 || info.set.size() > kMaxSet) return out;
  out.needles = std::move(info.set);
  std::sort(out.needles.begin(), out.needles.end());
  out.needles.erase(std::unique(out.needles.begin(), out.needles.end()), out.needles.end());
  for (size_t k = 0; k < out.needles.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(out.needles[k][0]);
    // Only the first needle of each first byte sets the index: for do, if and in, d gets 0 and i
    // gets 1. With at most 256 needles the highest index, 255, still fits in a byte.
    if (!(out.first_[c >> 6] >> (c & 63) & 1)) out.start_of_[c] = static_cast<uint8_t>(k);
    out.first_[c >> 6] |= uint64_t{1} << (c & 63);
  }
  return out;
}

}  // namespace oc::hl
