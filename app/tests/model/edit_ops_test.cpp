// The line and selection commands on the cases where their rules bite.
#include "model/edit_ops.h"

#include <QTest>

#include "model/string_table.h"
#include "model/word.h"
#include "test_support.h"

using oc::model::EditOp;
using oc::model::TextEdit;
using oc::model::Utf16Range;
using MaybeEdit = std::optional<TextEdit>;

// Feeds a text, a selection and a command to edit() and compares the TextEdit it returns, or its
// absence when there is nothing to do. An edit is a range in the old text, its replacement, and
// the selection to set in the new text. Nothing is applied by edit() itself, so applied() does
// that where a test needs the outcome. The remaining tests cover what the commands build on:
// comment tokens, command names, line splitting and word boundaries.
Q_DECLARE_METATYPE(MaybeEdit)

namespace QTest {
// Lets QCOMPARE print both edits when they differ. QTest releases the returned string with
// delete[], so it has to come from qstrdup().
template <>
char *toString(const MaybeEdit &e) {
  if (!e) return qstrdup("none");
  const auto range = [](Utf16Range r) {
    return "(" + oc::test::decimal(r.location) + ", " + oc::test::decimal(r.length) + ")";
  };
  QString replacement = e->replacement;
  // Breaks and tabs are written as escapes, so the message stays on one line and blanks can be
  // told apart.
  replacement.replace(u'\n', QStringLiteral("\\n")).replace(u'\t', QStringLiteral("\\t"));
  return qstrdup(qPrintable(range(e->range) + " \"" + replacement + "\" " + range(e->selection)));
}
}  // namespace QTest

namespace {

// The arguments are the range replaced in the old text, the new text, then the selection in the
// resulting text.
MaybeEdit change(qsizetype at, qsizetype length, const QString &replacement, qsizetype selAt,
                 qsizetype selLength) {
  return TextEdit{{at, length}, replacement, {selAt, selLength}};
}

// Works on a copy, because QString::replace() changes the string it is called on.
QString applied(const QString &text, const TextEdit &e) {
  return QString(text).replace(e.range.location, e.range.length, e.replacement);
}

}  // namespace

class EditOpsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void edits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("op");
    QTest::addColumn<MaybeEdit>("expected");
    const MaybeEdit none;

    // The selection 0 to 3 ends just behind the first break, so "cd" is not touched. The copy goes
    // in at 3 and the selection moves onto it.
    QTest::newRow("a selection ending after a break takes one line")
        << "ab\ncd\n"
        << 0 << 3 << ""
        << "duplicateLine" << change(3, 0, "ab\n", 3, 3);
    // With no break to copy, one is put in front. The new line starts at 6, and the caret in
    // column 1 lands at 7.
    QTest::newRow("duplicate the last line without a break")
        << "ab\ncd" << 4 << 0 << ""
        << "duplicateLine" << change(5, 0, "\ncd", 7, 0);
    // Removing only "cd" would leave an empty last line, so the range starts at the break, at 2.
    QTest::newRow("delete the last line takes the break before it")
        << "ab\ncd" << 4 << 0 << ""
        << "deleteLine" << change(2, 3, "", 2, 0);
    QTest::newRow("delete the only line empties the text")
        << "abc" << 1 << 0 << ""
        << "deleteLine" << change(0, 3, "", 0, 0);
    // The two lines trade places and the single break stays between them, so the text still ends
    // without one.
    QTest::newRow("move the last line up keeps no final break")
        << "ab\ncd" << 4 << 0 << ""
        << "moveLineUp" << change(0, 5, "cd\nab", 1, 0);
    QTest::newRow("move the first line up") << "ab\ncd" << 1 << 0 << ""
                                            << "moveLineUp" << none;
    QTest::newRow("move down onto the last line without a break")
        << "ab\ncd" << 1 << 1 << ""
        << "moveLineDown" << change(0, 5, "cd\nab", 4, 1);
    QTest::newRow("move the last line down") << "ab\ncd" << 4 << 0 << ""
                                             << "moveLineDown" << none;
    // Selecting is expressed as an edit that replaces nothing with nothing; only its selection
    // matters.
    QTest::newRow("select the last line without a break") << "ab\ncd" << 4 << 0 << ""
                                                          << "selectLine" << change(3, 0, "", 3, 2);
    QTest::newRow("a selection past the end is clamped") << "ab" << 10 << 5 << ""
                                                         << "selectLine" << change(0, 0, "", 0, 2);
    // The new text has 14 units and 13 are selected: the final break is replaced along with the
    // lines but left out of the selection.
    QTest::newRow("indent a line of spaces, not an empty line")
        << "  \n\nx\n"
        << 0 << 6 << ""
        << "indent" << change(0, 6, "      \n\n    x\n", 0, 13);
    // One step removes either a single tab or four spaces, so six spaces leave two.
    QTest::newRow("outdent a tab and six spaces") << "\tab\n      cd" << 0 << 12 << ""
                                                  << "outdent" << change(0, 12, "ab\n  cd", 0, 7);
    QTest::newRow("join a caret's line with the indented next one")
        << "ab\n   cd\nef" << 1 << 0 << ""
        << "joinLines" << change(0, 9, "ab cd\n", 0, 0);
    // The empty line adds no space of its own: one space joins "ab" and "cd", not two.
    QTest::newRow("join across an empty line") << "ab\n\n cd" << 0 << 7 << ""
                                               << "joinLines" << change(0, 7, "ab cd", 0, 0);
    QTest::newRow("join keeps non-breaking spaces inside a line, trims them at its ends")
        << "a\n\u00a0b\u00a0c\u2003" << 0 << 7 << ""
        << "joinLines" << change(0, 7, "a b\u00a0c", 0, 0);
    QTest::newRow("join trims no line break but the pieces' spaces")
        << "a\n\tb\f" << 0 << 5 << ""
        << "joinLines" << change(0, 5, "a b\f", 0, 0);
    // The token goes in at column 2, the indentation of "a". The deeper line keeps its two extra
    // spaces behind the token, and the blank line gets none.
    QTest::newRow("line comments line up on the least indentation, past blank lines")
        << "  a\n\n    b\n"
        << 0 << 11 << "YAML"
        << "toggleComment" << change(0, 11, "  # a\n\n  #   b\n", 0, 14);
    QTest::newRow("uncomment removes the token and one space")
        << "  # a\n\n  #   b\n"
        << 0 << 15 << "yaml"
        << "toggleComment" << change(0, 15, "  a\n\n    b\n", 0, 10);
    // There is nothing to comment, but the result is still an edit, one that puts the same text
    // back.
    QTest::newRow("a block of blank lines stays as it is")
        << "\n  \n"
        << 0 << 4 << "Python"
        << "toggleComment" << change(0, 4, "\n  \n", 0, 3);
    // The eight units of the line gain 5 in front and 4 behind, which makes the 17 selected.
    QTest::newRow("a block comment keeps the final break outside")
        << "<p>x</p>\n"
        << 2 << 0 << "HTML"
        << "toggleComment" << change(0, 9, "<!-- <p>x</p> -->\n", 0, 17);
    QTest::newRow("a block comment is removed under its indentation")
        << "  /* a */ \n"
        << 0 << 0 << "CSS"
        << "toggleComment" << change(0, 11, "  a\n", 0, 3);
    // The tokens are 4 and 3 units long but the line has only 5, so they share two dashes. Taking
    // off both lengths must not give a negative one.
    QTest::newRow("overlapping block tokens leave nothing inside")
        << "<!-->" << 0 << 0 << "XML"
        << "toggleComment" << change(0, 5, "", 0, 0);
    QTest::newRow("the // fallback moves the caret by 3")
        << "abc" << 1 << 0 << "Plain Text"
        << "toggleComment" << change(0, 3, "// abc", 4, 0);
    // The result is one unit longer than the source, so the selection has to be measured on the
    // new text.
    QTest::newRow("sharp s upper-cases to two letters")
        << "straße" << 0 << 6 << ""
        << "upperCase" << change(0, 6, "STRASSE", 0, 7);
    // A caret without a selection acts on the whole word around it, here from 4 to 12.
    QTest::newRow("the caret's word of letters, digits and _")
        << "x = foo_1Bar + y" << 6 << 0 << ""
        << "lowerCase" << change(4, 8, "foo_1bar", 4, 8);
    QTest::newRow("the word before a caret at the end") << "ab cd" << 5 << 0 << ""
                                                        << "upperCase" << change(3, 2, "CD", 3, 2);
    QTest::newRow("a combining mark belongs to its word")
        << "cafe\u0301 x" << 2 << 0 << ""
        << "upperCase" << change(0, 5, "CAFE\u0301", 0, 5);
    // Neither neighbour of the caret belongs to a word, so there is nothing to change.
    QTest::newRow("a caret between two spaces") << "a  b" << 2 << 0 << ""
                                                << "upperCase" << none;
  }

  void edits() {
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, length);
    QFETCH(QString, language);
    QFETCH(QString, op);
    QFETCH(MaybeEdit, expected);
    // The commands are named by their raw values in the table; an unknown name fails here before
    // it is dereferenced.
    const auto parsed = oc::model::editOpFromRaw(op);
    QVERIFY(parsed);
    QCOMPARE(oc::model::edit(*parsed, text, {at, length}, language), expected);
  }

  void toggleTwiceGivesTheTextBack_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::newRow("hash comments") << "  key: 1\n    other: 2\n"
                                   << "YAML";
    QTest::newRow("html") << "  <b>x</b>\n"
                          << "HTML";
  }

  void toggleTwiceGivesTheTextBack() {
    QFETCH(QString, text);
    QFETCH(QString, language);
    const auto once = oc::model::edit(EditOp::toggleComment, text, {0, text.size()}, language);
    QVERIFY(once);
    const QString commented = applied(text, *once);
    // A toggle that did nothing would also give the text back, so a real change is required first.
    QVERIFY(commented != text);
    // The second toggle gets the selection left by the first, as it would when a user repeats the
    // command.
    const auto twice = oc::model::edit(EditOp::toggleComment, commented, once->selection, language);
    QVERIFY(twice);
    QCOMPARE(applied(commented, *twice), text);
  }

  void commentTokens_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");  // "" for a line comment
    QTest::newRow("contains html") << "XHTML"
                                   << "<!--"
                                   << "-->";
    QTest::newRow("contains markdown") << "GitHub Markdown"
                                       << "<!--"
                                       << "-->";
    QTest::newRow("svg only as a whole name") << "svg"
                                              << "<!--"
                                              << "-->";
    // "SCSS" contains "css", so CSS has to match as a whole name or this row would get block
    // tokens.
    QTest::newRow("css is not scss") << "SCSS"
                                     << "//"
                                     << "";
    QTest::newRow("css") << "CSS"
                         << "/*"
                         << "*/";
    QTest::newRow("bash's long name") << "Bourne Again Shell (bash)"
                                      << "#"
                                      << "";
    QTest::newRow("r") << "R"
                       << "#"
                       << "";
    QTest::newRow("sql") << "SQL"
                         << "--"
                         << "";
    QTest::newRow("ini") << "INI"
                         << ";"
                         << "";
    QTest::newRow("latex") << "LaTeX"
                           << "%"
                           << "";
    QTest::newRow("visual basic") << "Visual Basic"
                                  << "'"
                                  << "";
    QTest::newRow("anything else") << "Plain Text"
                                   << "//"
                                   << "";
  }

  void commentTokens() {
    QFETCH(QString, language);
    QFETCH(QString, open);
    QFETCH(QString, close);
    const auto token = oc::model::commentToken(language);
    QCOMPARE(token.open.toString(), open);
    // A line comment has no closing token; it becomes a null QString, which compares equal to the
    // table's "".
    QCOMPARE(token.close ? token.close->toString() : QString(), close);
  }

  void rawValuesRoundTrip() {
    const auto &all = oc::model::allEditOps();
    // The count and the first and last entries are fixed here, so adding or reordering commands
    // means updating these lines.
    QCOMPARE(all.size(), std::size_t(11));
    QCOMPARE(oc::model::rawValue(all.front()), "toggleComment");
    QCOMPARE(oc::model::rawValue(all.back()), "selectLine");
    for (const EditOp op : all) {
      QCOMPARE(oc::model::editOpFromRaw(oc::model::rawValue(op)), op);
      // The label is looked up under "op." plus the raw value, so renaming a raw value also needs
      // a new key in the string table.
      QCOMPARE(oc::model::label(op), oc::model::L::t(QString("op." + oc::model::rawValue(op))));
    }
    // Raw values are matched with regard to case, and an empty name is no command.
    QVERIFY(!oc::model::editOpFromRaw(u"ToggleComment"));
    QVERIFY(!oc::model::editOpFromRaw(u""));
  }

  void splitKeepsBreaks() {
    using Lines = QList<QStringView>;
    QCOMPARE(oc::model::split(u"a\nb"), Lines({u"a\n", u"b"}));
    // A final break ends its line and does not begin another empty one.
    QCOMPARE(oc::model::split(u"a\n"), Lines({u"a\n"}));
    QCOMPARE(oc::model::split(u""), Lines());
  }

  void wordUnits() {
    // Position 3 is inside "ab_9"; the parentheses end the word on both sides, which leaves 4
    // units from 1.
    QCOMPARE(oc::model::word(u"(ab_9)", 3), Utf16Range(1, 4));
    // A surrogate pair never joins a word.
    QCOMPARE(oc::model::word(u"a\U0001D400b", 1), Utf16Range(0, 1));
    // A position past the end is taken as the end, where the word before it counts.
    QCOMPARE(oc::model::word(u"ab", 99), Utf16Range(0, 2));
  }
};

QTEST_GUILESS_MAIN(EditOpsTest)
#include "edit_ops_test.moc"
