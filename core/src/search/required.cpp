#include "search/search.h"

#include <algorithm>
#include <cctype>

namespace oc {

namespace {

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters that stand for themselves outside a class in every position.
bool is_plain(char c) {
  if (is_ascii_alnum(c) || static_cast<unsigned char>(c) >= 0x80) return true;
  switch (c) {
    case '_': case ' ': case '-': case ',': case ':': case ';': case '\'': case '"':
    case '/': case '!': case '=': case '<': case '>': case '@': case '%': case '&':
    case '~': case '`':
      return true;
    default:
      return false;
  }
}

size_t utf8_length(char lead) {
  auto u = static_cast<unsigned char>(lead);
  if (u < 0x80) return 1;
  if (u >= 0xF0) return 4;
  if (u >= 0xE0) return 3;
  return 2;
}

// Index just past the class that opens at `i`, or npos when it never closes.
size_t skip_class(std::string_view p, size_t i) {
  size_t k = i + 1;
  if (k < p.size() && p[k] == '^') ++k;
  if (k < p.size() && p[k] == ']') ++k;
  while (k < p.size() && p[k] != ']') {
    if (p[k] == '\\') {
      k += 2;
      continue;
    }
    if (p[k] == '[' && k + 1 < p.size() && p[k + 1] == ':') {
      size_t e = p.find(":]", k + 2);
      if (e != std::string_view::npos) {
        k = e + 2;
        continue;
      }
    }
    ++k;
  }
  return k < p.size() ? k + 1 : std::string_view::npos;
}

// Index just past the group that opens at `i`, or npos when it never closes.
size_t skip_group(std::string_view p, size_t i) {
  int depth = 0;
  size_t k = i;
  while (k < p.size()) {
    char c = p[k];
    if (c == '\\') {
      k += 2;
      continue;
    }
    if (c == '[') {
      k = skip_class(p, k);
      if (k == std::string_view::npos) return k;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return k + 1;
    ++k;
  }
  return std::string_view::npos;
}

// Index just past a counted repeat ("{2}", "{2,}", "{2,5}") that opens at
// `i`, or npos when the brace opens none.
size_t skip_count(std::string_view p, size_t i) {
  size_t k = i + 1;
  auto digits = [&] {
    size_t from = k;
    while (k < p.size() && p[k] >= '0' && p[k] <= '9') ++k;
    return k > from;
  };
  if (!digits()) return std::string_view::npos;
  if (k < p.size() && p[k] == ',') {
    ++k;
    digits();
  }
  if (k < p.size() && p[k] == '}') return k + 1;
  return std::string_view::npos;
}

}  // namespace

// A text that every match of a case-sensitive regular expression contains,
// read from the top level of the pattern only: a run of characters that stand
// for themselves, none of them made optional by a quantifier. Anything this
// reading does not fully understand gives nothing, which only costs speed.
std::optional<std::string> required_literal(std::string_view p) {
  // Quoted text and comments may hide parentheses from the reading below.
  if (p.find("\\Q") != std::string_view::npos || p.find("(?#") != std::string_view::npos)
    return std::nullopt;
  std::string best, run;
  auto end_run = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
  };
  auto quantified = [&](size_t k) {
    return k < p.size() && (p[k] == '*' || p[k] == '+' || p[k] == '?' || p[k] == '{');
  };
  size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '|') return std::nullopt;  // either side may match alone
    if (c == '(') {
      // Options set inside the pattern ("(?i)") may change what a character
      // matches; only plain and named groups are passed over.
      if (i + 1 < p.size() && p[i + 1] == '?') {
        bool plain = i + 2 < p.size() && p[i + 2] == ':';
        bool named = i + 3 < p.size() && ((p[i + 2] == '<' && is_ascii_alnum(p[i + 3])) ||
                                          (p[i + 2] == 'P' && p[i + 3] == '<') ||
                                          p[i + 2] == '\'');
        if (!plain && !named) return std::nullopt;
      }
      size_t k = skip_group(p, i);
      if (k == std::string_view::npos) return std::nullopt;
      end_run();
      i = k;
      continue;
    }
    if (c == ')') return std::nullopt;
    if (c == '[') {
      size_t k = skip_class(p, i);
      if (k == std::string_view::npos) return std::nullopt;
      end_run();
      i = k;
      continue;
    }
    if (c == '*' || c == '+' || c == '?') {
      // A quantifier of a group or class, or a lazy or possessive mark.
      end_run();
      ++i;
      continue;
    }
    if (c == '{') {
      // A counted repeat of what came before (already left out of the run).
      // A brace that is no repeat is a literal: not worth reading further.
      size_t k = skip_count(p, i);
      if (k == std::string_view::npos) return std::nullopt;
      end_run();
      i = k;
      continue;
    }
    std::string unit;
    size_t next;
    if (c == '\\') {
      if (i + 1 >= p.size()) return std::nullopt;
      char d = p[i + 1];
      next = i + 2;
      if (is_ascii_alnum(d)) {
        // A class, an assertion or a code, some with arguments to pass over.
        end_run();
        // The braces of "\\x{...}", "\\p{...}" and the like hold a name or
        // a number; anything else there is not read further.
        bool bad = false;
        auto braces = [&](size_t k) {
          if (k >= p.size() || p[k] != '{') return k;
          size_t e = k + 1;
          while (e < p.size() && p[e] != '}') {
            char b = p[e];
            if (!is_ascii_alnum(b) && b != '_' && b != ' ' && b != '^' && b != '&' && b != '+' &&
                b != '-')
              bad = true;
            ++e;
          }
          if (e == p.size()) bad = true;
          return e + 1;
        };
        if (d == 'Q' || d == 'E' || d == 'g' || d == 'k') return std::nullopt;
        if (d == 'x') {
          size_t k = braces(next);
          if (k == next)
            while (k < p.size() && k < next + 2 && std::isxdigit(static_cast<unsigned char>(p[k])))
              ++k;
          next = k;
        } else if (d == 'o' || d == 'N') {
          next = braces(next);
        } else if (d == 'p' || d == 'P') {
          size_t k = braces(next);
          next = k == next ? std::min(p.size(), next + 1) : k;
        } else if (d == 'c') {
          next = std::min(p.size(), next + 1);
        } else if (d >= '0' && d <= '9') {
          while (next < p.size() && p[next] >= '0' && p[next] <= '9') ++next;
        }
        if (bad) return std::nullopt;
        i = next;
        continue;
      }
      // An escaped sign or non-ASCII character is that character.
      size_t n = utf8_length(d);
      if (i + 1 + n > p.size()) return std::nullopt;
      unit = std::string(p.substr(i + 1, n));
      next = i + 1 + n;
    } else if (is_plain(c)) {
      size_t n = utf8_length(c);
      if (i + n > p.size()) return std::nullopt;
      unit = std::string(p.substr(i, n));
      next = i + n;
    } else {
      // ".", "^", "$" and signs with a meaning of their own.
      end_run();
      ++i;
      continue;
    }
    if (quantified(next)) {
      // "+" still needs the character once; the others not even that.
      if (p[next] == '+') run += unit;
      end_run();
    } else {
      run += unit;
    }
    i = next;
  }
  end_run();
  if (best.size() < 2) return std::nullopt;
  return best;
}

}  // namespace oc
