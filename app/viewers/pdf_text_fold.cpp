#include "viewers/pdf_text_fold.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace oc::viewers {

namespace {

// Lower-cases one code point (full mapping: one letter may give several)
// and appends the units, all of them pointing at the source range.
void appendLowered(FoldedText &out, UChar32 c, int from, int to) {
  UChar in[2];
  int32_t inLength = 0;
  U16_APPEND_UNSAFE(in, inLength, c);
  UChar lowered[8];
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = u_strToLower(lowered, 8, in, inLength, "", &status);
  if (U_FAILURE(status) || n > 8) {
    n = inLength;
    for (int32_t i = 0; i < n; ++i) lowered[i] = in[i];
  }
  for (int32_t i = 0; i < n; ++i) {
    out.text.append(QChar(lowered[i]));
    out.from.push_back(from);
    out.to.push_back(to);
  }
}

}  // namespace

FoldedText foldForSearch(const QString &text) {
  FoldedText out;
  out.text.reserve(text.size());
  out.from.reserve(static_cast<size_t>(text.size()));
  out.to.reserve(static_cast<size_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2 *nfkd = icu::Normalizer2::getNFKDInstance(status);
  const auto *units = reinterpret_cast<const UChar *>(text.utf16());
  const int length = static_cast<int>(text.size());
  for (int i = 0; i < length;) {
    const int from = i;
    UChar32 c;
    U16_NEXT(units, i, length, c);
    const qsizetype before = out.text.size();
    icu::UnicodeString decomposed;
    // Typeset text comes out of a PDF with its ligatures (ﬁ, ﬂ, ﬀ…), which
    // only the compatibility decomposition takes apart: without it "filler"
    // would not find "ﬁller".
    const icu::Normalizer2 *form = (c >= 0xFB00 && c <= 0xFB06) ? nfkd : nfd;
    if (U_FAILURE(status) || !form->getDecomposition(c, decomposed)) decomposed = icu::UnicodeString(c);
    for (int32_t k = 0; k < decomposed.length();) {
      UChar32 d = decomposed.char32At(k);
      k += U16_LENGTH(d);
      if (U_GET_GC_MASK(d) & U_GC_M_MASK) continue;
      if (d == 0x0111 || d == 0x0110) d = 'd';
      appendLowered(out, d, from, i);
    }
    // A character folded away entirely (a lone combining mark) belongs to
    // the letter before it: a match ending at that letter takes it along.
    if (out.text.size() == before)
      for (size_t k = out.to.size(); k > 0 && out.to[k - 1] == from; --k) out.to[k - 1] = i;
  }
  return out;
}

}  // namespace oc::viewers
