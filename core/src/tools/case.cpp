/*
 * Changes the case of UTF-8 text and rebuilds its lines as identifiers in styles such as camelCase
 * and snake_case. Whole texts are mapped by ICU's CaseMap, while the character-wise tools walk
 * code points and use append_upper and append_lower, which handle ASCII themselves before asking
 * ICU. The identifier styles share one path: per_line splits the text, words cuts a line into
 * views, and cap, lower_text or upper_text shapes each word. Those views point into the caller's
 * text, which has to outlive them.
 */
#include "tools/case.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "frame/lib.h"
#include "tools/text.h"

namespace oc::tools {

namespace {

bool alphabetic(char32_t c) {
  // Setting bit 0x20 folds capitals onto small letters, so one range covers both: 'A' (0x41)
  // becomes 'a' (0x61).
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return u_isUAlphabetic(static_cast<UChar32>(c));
}
bool numeric(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  // The N mask covers more than decimal digits; a fraction such as ½ counts as well.
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}
bool alphanumeric(char32_t c) { return alphabetic(c) || numeric(c); }
bool upper_case(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return u_isUUppercase(static_cast<UChar32>(c));
}
bool lower_case(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  return u_isULowercase(static_cast<UChar32>(c));
}

using WholeMap = void (*)(const char *, uint32_t, icu::StringPiece, icu::ByteSink &, icu::Edits *,
                          UErrorCode &);

std::string map_text(std::string_view s, WholeMap fn) {
  std::string out;
  out.reserve(s.size());
  // The sink appends to out, so a result longer than the input, such as "ß" becoming "SS", grows
  // the string past the reserved size.
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
  UErrorCode status = U_ZERO_ERROR;
  // "" is the root locale: no language-specific rules.
  fn("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink, nullptr, status);
  if (U_FAILURE(status)) throw Panic("case mapping failed");
  return out;
}

using CharMap = int32_t (*)(UChar *, int32_t, const UChar *, int32_t, const char *, UErrorCode *);

// The full mapping of one character on its own (no context).
void map_char(std::string &out, char32_t c, CharMap fn) {
  // A code point takes one UTF-16 unit, or a surrogate pair above U+FFFF.
  UChar src[2];
  int32_t n = 0;
  U16_APPEND_UNSAFE(src, n, static_cast<UChar32>(c));
  // One character may map to several, so the result gets more room than the source.
  UChar dst[16];
  UErrorCode status = U_ZERO_ERROR;
  int32_t m = fn(dst, 16, src, n, "", &status);
  if (U_FAILURE(status)) throw Panic("case mapping failed");
  for (int32_t i = 0; i < m;) {
    UChar32 d;
    U16_NEXT(dst, i, m, d);
    append_utf8(out, static_cast<char32_t>(d));
  }
}

template <class Fn>
std::string per_line(std::string_view text, Fn fn) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (auto piece : pieces(text)) {
    // The break goes before each piece but the first, so n pieces give n - 1 breaks and none is
    // added at the end.
    if (!first) out += '\n';
    first = false;
    out += fn(piece);
  }
  return out;
}

}  // namespace

std::string upper_text(std::string_view s) { return map_text(s, icu::CaseMap::utf8ToUpper); }
std::string lower_text(std::string_view s) { return map_text(s, icu::CaseMap::utf8ToLower); }

void append_upper(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return;
  }
  map_char(out, c, u_strToUpper);
}

void append_lower(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  // The character is mapped without its neighbours, so a capital sigma at the end of a word
  // becomes σ here, where lower_text gives the final form ς.
  map_char(out, c, u_strToLower);
}

std::string to_upper(std::string_view text) { return upper_text(text); }
std::string to_lower(std::string_view text) { return lower_text(text); }

std::string title_case(std::string_view text) {
  return per_line(text, [](std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool word_start = true;
    for (size_t i = 0; i < line.size();) {
      size_t from = i;
      char32_t c = next_char(line, i);
      // A digit counts as the first character of a word, so "2nd" stays "2nd".
      if (alphanumeric(c)) {
        if (word_start)
          append_upper(out, c);
        else
          append_lower(out, c);
        word_start = false;
      } else {
        out.append(line.substr(from, i - from));
        // Other marks clear the flag, which keeps the t of "don't" small after the apostrophe.
        word_start = is_white_space(c) || c == '-' || c == '_';
      }
    }
    return out;
  });
}

std::string sentence_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool sentence_start = true;
  for (size_t i = 0; i < text.size();) {
    size_t from = i;
    char32_t c = next_char(text, i);
    // Digits and marks do not use up the sentence start: "3 cats. dogs" gives "3 Cats. Dogs".
    if (alphabetic(c)) {
      if (sentence_start)
        append_upper(out, c);
      else
        append_lower(out, c);
      sentence_start = false;
    } else {
      out.append(text.substr(from, i - from));
      if (c == '\n' || c == '!' || c == '.' || c == '?') sentence_start = true;
    }
  }
  return out;
}

std::string invert_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = next_char(text, i);
    if (upper_case(c))
      append_lower(out, c);
    else
      append_upper(out, c);
  }
  return out;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t start = 0, end = 0;  // the current word is line[start, end)
  bool prev_lower = false;
  for (size_t i = 0; i < line.size();) {
    size_t from = i;
    char32_t c = next_char(line, i);
    if (!alphanumeric(c)) {
      if (end > start) out.push_back(line.substr(start, end - start));
      // Both ends move past the separator, so a run of separators leaves an empty range and adds
      // no word.
      start = end = i;
      prev_lower = false;
      continue;
    }
    if (upper_case(c) && prev_lower && end > start) {
      out.push_back(line.substr(start, end - start));
      start = from;
    }
    end = i;
    prev_lower = lower_case(c) || (c >= '0' && c <= '9');
  }
  if (end > start) out.push_back(line.substr(start, end - start));
  return out;
}

std::string cap(std::string_view word) {
  if (word.empty()) return {};
  size_t i = 0;
  char32_t c = next_char(word, i);
  std::string out;
  append_upper(out, c);
  out += lower_text(word.substr(i));
  return out;
}

std::string camel_case(std::string_view text) {
  return per_line(text, [](std::string_view line) {
    std::string out;
    bool first = true;
    for (auto w : words(line)) {
      // cap lowers all but the first character, so "parseXMLFile" becomes "parseXmlfile".
      out += first ? lower_text(w) : cap(w);
      first = false;
    }
    return out;
  });
}

std::string pascal_case(std::string_view text) {
  return per_line(text, [](std::string_view line) {
    std::string out;
    for (auto w : words(line)) out += cap(w);
    return out;
  });
}

namespace {

std::string styled(std::string_view text, std::string (*word_case)(std::string_view),
                   std::string_view sep) {
  return per_line(text, [&](std::string_view line) {
    std::vector<std::string> parts;
    // Each word is changed on its own before joining: "fooBar baz" with lower_text and "_" gives
    // "foo_bar_baz".
    for (auto w : words(line)) parts.push_back(word_case(w));
    return join(parts, sep);
  });
}

}  // namespace

std::string snake_case(std::string_view text) { return styled(text, lower_text, "_"); }
std::string kebab_case(std::string_view text) { return styled(text, lower_text, "-"); }
std::string constant_case(std::string_view text) { return styled(text, upper_text, "_"); }

}  // namespace oc::tools
