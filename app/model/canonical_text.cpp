/*
 * Decides whether texts are equal up to NFC, and whether a text or the surroundings of an edit are
 * in NFC, handing ICU as little text as it can. A comparison drops the common prefix and suffix,
 * widens the rest to normalisation boundaries and normalises only a middle that is not in NFC yet.
 * Positions are UTF-16 indices, and the helpers keep surrogate pairs whole while moving them.
 */
#include "model/canonical_text.h"

#include <unicode/unorm2.h>

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <climits>
#include <cstring>

namespace oc::model {

const UNormalizer2 *nfcNormalizer() {
  static const UNormalizer2 *instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is never closed here.
    const UNormalizer2 *n = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status)) qFatal("ICU has no NFC data: %s", u_errorName(status));
    return n;
  }();
  return instance;
}

namespace {

const UNormalizer2 *nfc() { return nfcNormalizer(); }

const UChar *units(QStringView s) { return reinterpret_cast<const UChar *>(s.utf16()); }

bool isHigh(QStringView s, qsizetype i) { return QChar::isHighSurrogate(s[i].unicode()); }
bool isLow(QStringView s, qsizetype i) { return QChar::isLowSurrogate(s[i].unicode()); }

char32_t codePointAt(QStringView s, qsizetype i) {
  // An unpaired surrogate comes back as its own value, so nextIndex passes it in a single step.
  if (isHigh(s, i) && i + 1 < s.size() && isLow(s, i + 1))
    return QChar::surrogateToUcs4(s[i].unicode(), s[i + 1].unicode());
  return s[i].unicode();
}

qsizetype nextIndex(QStringView s, qsizetype i) { return i + (codePointAt(s, i) > 0xFFFF ? 2 : 1); }

qsizetype prevIndex(QStringView s, qsizetype i) {
  if (i >= 2 && isLow(s, i - 1) && isHigh(s, i - 2)) return i - 2;
  return i - 1;
}

// Never split a surrogate pair: a position between its halves moves to the pair's start.
qsizetype alignBack(QStringView s, qsizetype i) {
  if (i > 0 && i < s.size() && isLow(s, i) && isHigh(s, i - 1)) return i - 1;
  return i;
}

// The text may be cut before position i and each side normalised on its own.
bool boundaryBefore(QStringView s, qsizetype i) {
  // The end of the text counts as a boundary, which also keeps codePointAt from reading past it.
  return i >= s.size() || unorm2_hasBoundaryBefore(nfc(), static_cast<UChar32>(codePointAt(s, i)));
}

qsizetype boundaryAtOrBefore(QStringView s, qsizetype i) {
  // Unlike boundaryBefore, the loop does not accept the end of the text: for "e" + U+0301 and i =
  // 2 it steps to 1, where the accent is no boundary, and stops at 0.
  i = alignBack(s, std::clamp<qsizetype>(i, 0, s.size()));
  while (i > 0 && !(i < s.size() && boundaryBefore(s, i))) i = prevIndex(s, i);
  return i;
}

qsizetype boundaryAtOrAfter(QStringView s, qsizetype i) {
  i = std::clamp<qsizetype>(i, 0, s.size());
  if (i > 0 && i < s.size() && isLow(s, i) && isHigh(s, i - 1)) ++i;
  while (i < s.size() && !boundaryBefore(s, i)) i = nextIndex(s, i);
  return i;
}

// The length of the common prefix (or, with fromEnd, suffix) of a and b,
// at most limit: memcmp over blocks, then unit by unit inside the block that
// differs.
qsizetype commonLength(QStringView a, QStringView b, qsizetype limit, bool fromEnd) {
  constexpr qsizetype kBlock = 4096;
  auto at = [&](QStringView s, qsizetype from, qsizetype n) {
    // Skips the units already matched, from the front or the back: with fromEnd, size 10, from 3
    // and n 1 this is index 6.
    return s.constData() + (fromEnd ? s.size() - from - n : from);
  };
  qsizetype done = 0;
  while (limit - done >= kBlock &&
         std::memcmp(at(a, done, kBlock), at(b, done, kBlock), kBlock * sizeof(QChar)) == 0)
    done += kBlock;
  while (done < limit && *at(a, done, 1) == *at(b, done, 1)) ++done;
  return done;
}

bool fitsIcu(QStringView s) { return s.size() <= INT32_MAX; }

bool isNormalized(QStringView s) {
  UErrorCode status = U_ZERO_ERROR;
  const UBool yes = unorm2_isNormalized(nfc(), units(s), static_cast<int32_t>(s.size()), &status);
  return U_SUCCESS(status) && yes;
}

QString normalized(QStringView s) {
  QString out;
  // NFC can be longer than its input, so there is room to spare: 10 units get 31.
  qsizetype capacity = s.size() + s.size() / 2 + 16;
  for (;;) {
    out.resize(std::min<qsizetype>(capacity, INT32_MAX));
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = unorm2_normalize(nfc(), units(s), static_cast<int32_t>(s.size()),
                                            reinterpret_cast<UChar *>(out.data()),
                                            static_cast<int32_t>(out.size()), &status);
    // On overflow ICU reports the length it needs. Retrying only when that exceeds the capacity
    // makes each round larger, so the loop ends; other failures return the text unchanged.
    if (status == U_BUFFER_OVERFLOW_ERROR && capacity < length) {
      capacity = length;
      continue;
    }
    if (U_FAILURE(status)) return s.toString();
    out.resize(length);
    return out;
  }
}

}  // namespace

bool canonicallyEqual(QStringView a, QStringView b) {
  // Only the stretch between the common prefix and the common suffix can
  // differ, widened to places where both texts may be cut for normalising.
  const qsizetype shorter = std::min(a.size(), b.size());
  qsizetype start = commonLength(a, b, shorter, false);
  if (start == a.size() && start == b.size()) return true;
  if (!fitsIcu(a) || !fitsIcu(b)) return false;
  if (start > 0 && isHigh(a, start - 1)) --start;
  // Both texts need a boundary here: "e" against "e" + U+0301 share one unit, but the accent
  // belongs to the "e", so start goes back to 0.
  while (start > 0 && !(boundaryBefore(a, start) && boundaryBefore(b, start)))
    start = prevIndex(a, start);

  // The limit keeps the suffix from overlapping the prefix in the shorter text.
  const qsizetype suffix = commonLength(a, b, shorter - start, true);
  qsizetype endA = a.size() - suffix, endB = b.size() - suffix;
  // From here on both texts hold the same units, so testing a is enough and both ends move by the
  // same step.
  if (endA < a.size() && isLow(a, endA)) ++endA, ++endB;
  while (endA < a.size() && !boundaryBefore(a, endA)) {
    const qsizetype step = nextIndex(a, endA) - endA;
    endA += step;
    endB += step;
  }

  const QStringView midA = a.sliced(start, endA - start), midB = b.sliced(start, endB - start);
  const bool nfcA = isNormalized(midA), nfcB = isNormalized(midB);
  // NFC is unique, so two NFC stretches are equal only when their units are.
  if (nfcA && nfcB) return midA == midB;
  const QString normA = nfcA ? QString() : normalized(midA);
  const QString normB = nfcB ? QString() : normalized(midB);
  return (nfcA ? midA : QStringView(normA)) == (nfcB ? midB : QStringView(normB));
}

bool isNfc(QStringView text) { return fitsIcu(text) && isNormalized(text); }

bool isNfcAround(QStringView text, qsizetype pos, qsizetype len) {
  // An accent typed after "cafe" (pos 4, len 1) widens the stretch back to the "e" at 3, so the
  // pair that should compose is seen.
  const qsizetype from = boundaryAtOrBefore(text, pos);
  const qsizetype to = boundaryAtOrAfter(text, std::max(pos, pos + len));
  return isNfc(text.sliced(from, std::max(from, to) - from));
}

}  // namespace oc::model
