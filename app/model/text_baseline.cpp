#include "model/text_baseline.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <cstring>

#include "model/canonical_text.h"

namespace oc::model {
namespace {

const UNormalizer2 *nfc() { return nfcNormalizer(); }

// Whether a text may be cut before position i and each side normalised on
// its own: never inside a surrogate pair, never before a character that
// can combine with what precedes it.
bool cutBefore(QStringView s, qsizetype i) {
  if (i <= 0 || i >= s.size()) return true;
  const char16_t unit = s[i].unicode();
  if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(s[i - 1].unicode())) return false;
  char32_t cp = unit;
  if (QChar::isHighSurrogate(unit) && i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode()))
    cp = QChar::surrogateToUcs4(unit, s[i + 1].unicode());
  return unorm2_hasBoundaryBefore(nfc(), static_cast<UChar32>(cp));
}

constexpr qsizetype kBlock = 2048;

// How far, from `done`, a and b agree at their starts, at most `limit` units.
qsizetype extendPrefix(QStringView a, QStringView b, qsizetype done, qsizetype limit) {
  while (limit - done >= kBlock &&
         std::memcmp(a.data() + done, b.data() + done, kBlock * sizeof(QChar)) == 0)
    done += kBlock;
  while (done < limit && a[done] == b[done]) ++done;
  return done;
}

// The same at their ends.
qsizetype extendSuffix(QStringView a, QStringView b, qsizetype done, qsizetype limit) {
  const QChar *ae = a.data() + a.size();
  const QChar *be = b.data() + b.size();
  while (limit - done >= kBlock &&
         std::memcmp(ae - done - kBlock, be - done - kBlock, kBlock * sizeof(QChar)) == 0)
    done += kBlock;
  while (done < limit && ae[-done - 1] == be[-done - 1]) ++done;
  return done;
}

}  // namespace

void TextBaseline::reset(const QString &saved) {
  saved_ = saved;
  savedNfc_ = oc::model::isNfc(saved_);
  forgetAgreement();
}

void TextBaseline::resetToCurrent(const QString &current, bool currentIsNfc) {
  saved_ = QString(current.constData(), current.size());
  savedNfc_ = currentIsNfc;
  prefix_ = suffix_ = current.size();
}

void TextBaseline::noteEdit(qsizetype pos, qsizetype removed, qsizetype oldLength) {
  prefix_ = std::min(prefix_, pos);
  suffix_ = std::min(suffix_, oldLength - pos - removed);
}

TextBaseline::Verdict TextBaseline::compare(QStringView current, bool currentIsNfc) {
  const QStringView saved = saved_;
  const qsizetype shorter = std::min(current.size(), saved.size());
  prefix_ = extendPrefix(current, saved, std::min(prefix_, shorter), shorter);
  // The known prefix and suffix may overlap (saved "aa", current "a"); the
  // stretch between them must not.
  suffix_ = extendSuffix(current, saved, std::min(suffix_, shorter - prefix_), shorter - prefix_);
  if (current.size() == saved.size() && prefix_ == current.size()) return Verdict::Same;
  if (currentIsNfc && savedNfc_) return Verdict::Differs;

  qsizetype start = prefix_;
  while (start > 0 && !(cutBefore(current, start) && cutBefore(saved, start))) --start;
  qsizetype tail = suffix_;
  while (tail > 0 &&
         !(cutBefore(current, current.size() - tail) && cutBefore(saved, saved.size() - tail)))
    --tail;
  const Stretch stretch{start, current.size() - tail, saved.size() - tail};
  // Canonically equal texts share their NFD, which in UTF-16 is at most 4
  // times as long as either text and at least half as long: stretches whose
  // lengths are far further apart than that (a paste into decomposed text)
  // differ without normalising anything.
  const qsizetype a = stretch.currentEnd - start;
  const qsizetype b = stretch.savedEnd - start;
  if (std::max(a, b) > 16 * std::min(a, b)) return Verdict::Differs;
  if (std::max(stretch.currentEnd, stretch.savedEnd) - start > kInlineLimit) {
    deferred_ = stretch;
    return Verdict::Deferred;
  }
  return sameStretch(current, saved, stretch) ? Verdict::Same : Verdict::Differs;
}

bool TextBaseline::sameStretch(QStringView current, QStringView saved, const Stretch &stretch) {
  return canonicallyEqual(current.sliced(stretch.start, stretch.currentEnd - stretch.start),
                          saved.sliced(stretch.start, stretch.savedEnd - stretch.start));
}

}  // namespace oc::model
