// The Unicode forms and the Vietnamese tools.
#include "tools/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

#include "fsops/fold.h"
#include "frame/lib.h"
#include "tools/text.h"

namespace oc::tools {

namespace {

using Instance = const icu::Normalizer2 *(*)(UErrorCode &);

// The getter is a parameter, so nfc and nfd share one path and the same two Panics. ICU owns the
// normaliser it returns; it must not be deleted here.
std::string normalize(std::string_view text, Instance instance) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *n = instance(status);
  // Must come before n is used: after a failure the pointer cannot be relied on.
  if (U_FAILURE(status)) throw Panic("normaliser unavailable");
  std::string out;
  out.reserve(text.size());
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  n->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                   nullptr, status);
  if (U_FAILURE(status)) throw Panic("normalisation failed");
  return out;
}

// Bytes of a multi-byte UTF-8 character fail all three ranges whether char is signed or not.
bool ascii_alnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string nfc(std::string_view text) { return normalize(text, icu::Normalizer2::getNFCInstance); }
std::string nfd(std::string_view text) { return normalize(text, icu::Normalizer2::getNFDInstance); }

std::string strip_accents_tool(std::string_view text) { return strip_accents(text); }

std::string slugify(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool first_line = true;
  for (auto piece : pieces(text)) {
    // Goes before each piece but the first, so a line with nothing to keep still leaves its empty
    // line.
    if (!first_line) out += '\n';
    first_line = false;
    std::string folded = fold_for_match(piece);
    // Every byte outside ASCII letters and digits separates; so does each
    // byte of a letter that folding left outside ASCII.
    bool need_dash = false, any = false;
    for (char c : folded) {
      if (!ascii_alnum(c)) {
        // A dash is owed only once this line has output, and the next letter or digit writes it: a
        // folded "--a, b!" gives "a-b", with no dash at either end.
        need_dash = any;
        continue;
      }
      if (need_dash) out += '-';
      need_dash = false;
      any = true;
      out += c;
    }
  }
  return out;
}

}  // namespace oc::tools
