// Text comparison by canonical equivalence, the per-keystroke NFC check and
// counting user-perceived characters.
#include <QRandomGenerator>
#include <QTest>

#include "model/canonical_text.h"
#include "model/graphemes.h"
#include "test_support.h"

using namespace oc::model;

namespace {

// Tests the text helpers on fixed tables and on random edits. Comparison is tried in both orders
// and also against Qt's own normalisation through nfc(), so a wrong expectation in the table shows
// up too. For the check around an edit, the full isNfc check is the reference, and the text is
// brought back to NFC after each round because the local check starts from that state.
QString nfc(const QString &s) { return s.normalized(QString::NormalizationForm_C); }

}  // namespace

class TextTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void canonicallyEqual_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same units") << "café"
                                << "café" << true;
    QTest::newRow("empty") << ""
                           << "" << true;
    QTest::newRow("café NFC and NFD") << "caf\u00e9"
                                      << "cafe\u0301" << true;
    QTest::newRow("stacked marks NFC and NFD") << "Ti\u1ebfng Vi\u1ec7t"
                                               << "Tie\u0302\u0301ng Vie\u0323\u0302t" << true;
    // Marks of different classes may come in either order; the same class may not.
    QTest::newRow("marks reordered") << "e\u0323\u0302"
                                     << "e\u0302\u0323" << true;
    QTest::newRow("same-class marks swapped") << "e\u0302\u0301"
                                              << "e\u0301\u0302" << false;
    // Stripping the shared U+0301 leaves e with U+0302 against U+00EA, which are still equal.
    QTest::newRow("composed base, shared trailing mark") << "e\u0302\u0301"
                                                         << "\u00ea\u0301" << true;
    QTest::newRow("Hangul syllable and jamo") << "\ud55c"
                                              << "\u1112\u1161\u11ab" << true;
    // U+1D15E decomposes into the pair on the right but is excluded from composition, so NFC turns
    // both sides into the pair. Each of the three code points takes two UTF-16 units.
    QTest::newRow("outside the BMP") << "x\U0001D15Ey"
                                     << "x\U0001D157\U0001D165y" << true;
    QTest::newRow("other mark") << "cafe\u0301"
                                << "cafe\u0300" << false;
    QTest::newRow("mark missing") << "cafe"
                                  << "caf\u00e9" << false;
    QTest::newRow("longer") << "ab"
                            << "abc" << false;
    QTest::newRow("NFD text, change at the end") << "Tie\u0302\u0301ng Vie\u0323\u0302t!"
                                                 << "Ti\u1ebfng Vi\u1ec7t?" << false;
    QTest::newRow("NFD text, change at the start") << "Xie\u0302\u0301ng"
                                                   << "Ti\u1ebfng" << false;
    // Long enough that the common prefix and suffix are found block by block.
    const QString as(9000, u'a'), bs(9000, u'b');
    QTest::newRow("long prefix, NFC and NFD") << as + "caf\u00e9" << as + "cafe\u0301" << true;
    QTest::newRow("long suffix, NFC and NFD") << "caf\u00e9" + bs << "cafe\u0301" + bs << true;
    QTest::newRow("long both sides, one change") << as + "x" + bs << as + "y" + bs << false;
    // Both texts have the same length and the same characters; only the letter that carries the
    // accent differs, the e on one side and the last b on the other.
    QTest::newRow("long both sides, mark moved")
        << as + "e\u0301" + bs << as + "e" + bs + "\u0301" << false;
  }

  void canonicallyEqual() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(oc::model::canonicallyEqual(a, b), equal);
    QCOMPARE(oc::model::canonicallyEqual(b, a), equal);
    // The reference: whole texts normalised by Qt (fine on short texts).
    QCOMPARE(nfc(a) == nfc(b), equal);
  }

  void isNfc_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("café NFC") << "caf\u00e9" << true;
    QTest::newRow("café NFD") << "cafe\u0301" << false;
    QTest::newRow("Vietnamese NFC") << "Vi\u1ec7t" << true;
    QTest::newRow("Vietnamese NFD") << "Vie\u0323\u0302t" << false;
    // A leading consonant and a vowel compose into one syllable, so apart they are not NFC.
    QTest::newRow("jamo") << "\u1112\u1161" << false;
    QTest::newRow("excluded composition") << "\U0001D157\U0001D165" << true;
  }

  void isNfc() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(oc::model::isNfc(text), expected);
  }

  // After any edit of an NFC text, the check around the edit answers what a
  // check of the whole text answers.
  void isNfcAroundMatchesFullCheck() {
    // Mixes base letters, marks that compose or change places, Hangul parts and characters of two
    // UTF-16 units, so that random neighbours can interact.
    const QStringList pieces{"e",          "\u0301", "\u0323", "\u0302",     "\u00ea",
                             "\u1ebf",     "a",      " ",      "\r\n",       "\u1112",
                             "\u1161",     "\u11ab", "\ud55c", "\U0001F600", "\U0001D157",
                             "\U0001D165", "\u0345", "\u0399", "o\u031b"};
    // A fixed seed gives the same edits on each run, so a mismatch can be repeated.
    QRandomGenerator random(20261231);
    QString text =
        nfc("Ti\u1ebfng Vi\u1ec7t c\u00f3 d\u1ea5u, \ud55c\uad6d\uc5b4, caf\u00e9 \U0001F600.");
    int mismatches = 0, notNfc = 0;
    for (int round = 0; round < 5000; ++round) {
      QVERIFY(oc::model::isNfc(text));
      // The upper bound is exclusive, so the added 1 lets an edit land at the very end.
      qsizetype pos = random.bounded(int(text.size() + 1));
      // Steps back to the start of a surrogate pair, so the edit does not begin inside one.
      if (pos > 0 && pos < text.size() && text[pos].isLowSurrogate()) --pos;
      qsizetype removed = random.bounded(3);
      // Shrinks the removal until it ends inside the text and not between two surrogates. With pos
      // before an emoji and removed at 1, it drops to 0. It stops there at the latest, as pos
      // itself is already a valid place.
      while (pos + removed > text.size() || (pos + removed < text.size() && pos + removed > 0 &&
                                             text[pos + removed].isLowSurrogate()))
        --removed;
      QString inserted;
      for (int n = random.bounded(1, 4); n > 0; --n)
        inserted += pieces[random.bounded(int(pieces.size()))];
      QString edited = text;
      edited.replace(pos, removed, inserted);
      const bool full = oc::model::isNfc(edited);
      notNfc += !full;
      // A missed change and a false alarm both count as mismatches.
      if (oc::model::isNfcAround(edited, pos, inserted.size()) != full) ++mismatches;
      // Deleting only (nothing inserted) is checked at the place of the cut.
      QString cut = text;
      cut.remove(pos, removed);
      if (oc::model::isNfcAround(cut, pos, 0) != oc::model::isNfc(cut)) ++mismatches;
      // The cut at 120 units bounds the text but may split a surrogate pair, so a leftover first
      // half is dropped before the text is normalised again for the next round.
      text = nfc(edited).left(120);
      if (text.size() > 0 && text.back().isHighSurrogate()) text.chop(1);
      text = nfc(text);
    }
    QCOMPARE(mismatches, 0);
    QVERIFY(notNfc > 500);  // the edits did produce non-NFC texts
  }

  void graphemeCount_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty") << "" << 10 << 0;
    QTest::newRow("letters") << "abc" << 10 << 3;
    // Three emoji joined by two U+200D: eight UTF-16 units, one perceived character.
    QTest::newRow("family, one ZWJ sequence")
        << "\U0001F468\u200d\U0001F469\u200d\U0001F467" << 10 << 1;
    QTest::newRow("flag") << "\U0001F1FB\U0001F1F3" << 10 << 1;
    // Regional indicators pair up from the start of the run, so four make two flags.
    QTest::newRow("two flags") << "\U0001F1FB\U0001F1F3\U0001F1EB\U0001F1F7" << 10 << 2;
    QTest::newRow("CR LF is one") << "a\r\nb" << 10 << 3;
    QTest::newRow("e and a combining acute") << "e\u0301" << 10 << 1;
    QTest::newRow("stacked Vietnamese marks") << "Vie\u0323\u0302t" << 10 << 4;
    QTest::newRow("stops at the limit") << "abcdef" << 3 << 3;
    QTest::newRow("limit zero") << "abc" << 0 << 0;
    QTest::newRow("limit above the count") << "ab" << 4096 << 2;
    // Clusters longer than the stretch first looked at.
    const QString marks(100, QChar(0x0301));
    // The letter and its 100 marks are one cluster, so the count reaches 2 only at b.
    QTest::newRow("long cluster, limit reached") << "a" + marks + "b" << 2 << 2;
    QTest::newRow("long cluster, limit above") << "a" + marks + "b" + marks << 5 << 2;
    QString flags;
    for (int i = 0; i < 40; ++i) flags += "\U0001F1FB\U0001F1F3";
    QTest::newRow("flags, limit reached") << "x" + flags << 30 << 30;
    // One x and 40 flags make 41, below the limit of 100.
    QTest::newRow("flags, all counted") << "x" + flags << 100 << 41;
  }

  void graphemeCount() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(int, expected);
    QCOMPARE(oc::model::graphemeCount(text, limit), qsizetype(expected));
  }
};

QTEST_GUILESS_MAIN(TextTest)
#include "text_test.moc"
