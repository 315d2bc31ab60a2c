// The saved text of a document and what is known about the current text's
// agreement with it: the baseline of the dirty flag.
//
// A keystroke must not compare whole texts. The baseline remembers how long
// a prefix and a suffix the current text is known to share with it; an edit
// only shortens them to the edit's position, and a comparison scans only
// the stretch between them. When both texts are in NFC, differing code
// units mean differing texts (canonically equal NFC texts are identical),
// so the comparison ends there; otherwise the undecided stretch is compared
// by canonical equivalence, inline when it is small, else left to the
// caller to do later off the GUI thread.
#pragma once

#include <QString>
#include <QStringView>

namespace oc::model {

class TextBaseline {
 public:
  enum class Verdict { Same, Differs, Deferred };

  // The stretch a deferred verdict still has to compare: [start, currentEnd)
  // of the current text against [start, savedEnd) of the saved one, both
  // cut where normalisation may cut.
  struct Stretch {
    qsizetype start = 0;
    qsizetype currentEnd = 0;
    qsizetype savedEnd = 0;
  };

  // Stretches longer than this (in code units) are not compared inline.
  static constexpr qsizetype kInlineLimit = qsizetype(1) << 20;

  TextBaseline() = default;

  const QString &text() const { return saved_; }
  bool isNfc() const { return savedNfc_; }

  // A new saved text, unrelated to the current one (checked once for NFC).
  void reset(const QString &saved);
  // The current text becomes the saved one. The copy is deep, so the next
  // keystroke does not have to detach the current text from it.
  void resetToCurrent(const QString &current, bool currentIsNfc);

  // The current text was replaced as a whole: nothing is known any more.
  void forgetAgreement() { prefix_ = suffix_ = 0; }
  // [pos, pos + removed) of a text of oldLength units was replaced.
  void noteEdit(qsizetype pos, qsizetype removed, qsizetype oldLength);

  // Compares the current text with the saved one. A Deferred verdict leaves
  // the stretch to compare in deferred().
  Verdict compare(QStringView current, bool currentIsNfc);
  const Stretch &deferred() const { return deferred_; }

  // The canonical comparison of a deferred stretch; any thread.
  static bool sameStretch(QStringView current, QStringView saved, const Stretch &stretch);

 private:
  QString saved_;
  bool savedNfc_ = true;
  qsizetype prefix_ = 0;  // units known equal at the start of both texts
  qsizetype suffix_ = 0;  // units known equal at the end of both texts
  Stretch deferred_;
};

}  // namespace oc::model
