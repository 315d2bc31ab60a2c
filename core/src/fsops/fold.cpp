/*
 * Reduces UTF-8 text to a key for loose comparison, with ICU doing the Unicode work.
 * strip_accents() decomposes the text as UTF-16, filters it by code point and writes UTF-8 again;
 * fold_for_match() lower-cases that result. A failure status from ICU is thrown as a Panic.
 */
#include "fsops/fold.h"

#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "frame/lib.h"

namespace oc {

namespace {

// A code point with no UTF-8 form, such as a lone surrogate, is dropped.
void append_utf8(std::string &out, UChar32 c) {
  char buf[4];
  int32_t n = 0;
  UBool err = false;
  U8_APPEND(buf, n, 4, c, err);
  if (!err) out.append(buf, static_cast<size_t>(n));
}

}  // namespace

std::string strip_accents(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw Panic("NFD normaliser unavailable");
  icu::UnicodeString decomposed =
      nfd->normalize(icu::UnicodeString::fromUTF8(
                         icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                     status);
  if (U_FAILURE(status)) throw Panic("NFD normalisation failed");
  std::string out;
  out.reserve(text.size());
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (U_GET_GC_MASK(c) & U_GC_M_MASK) continue;
    // The stroke of đ is part of the letter and has no decomposition, so NFD leaves it whole and
    // it needs its own mapping.
    if (c == 0x0111) c = 'd';
    if (c == 0x0110) c = 'D';
    append_utf8(out, c);
  }
  return out;
}

std::string fold_for_match(std::string_view text) {
  std::string stripped = strip_accents(text);
  UErrorCode status = U_ZERO_ERROR;
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(stripped.size()));
  icu::CaseMap::utf8ToLower(
      "", 0, icu::StringPiece(stripped.data(), static_cast<int32_t>(stripped.size())), sink,
      nullptr, status);
  if (U_FAILURE(status)) throw Panic("lower-casing failed");
  return out;
}

}  // namespace oc
