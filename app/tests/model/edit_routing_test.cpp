// A document hands a ready edit to its editor, or applies it itself.
#include <QSignalSpy>
#include <QTest>

#include "model/editor_document.h"
#include "test_support.h"

using oc::LineEnding;
using oc::model::EditOp;
using oc::model::EditorDocument;
using oc::model::TextEdit;
using oc::model::Utf16Range;

namespace {

// A snapshot of state that an edit can alter. One QCOMPARE of two snapshots then shows that none
// of these values moved. The current selection is not among them.
struct Counters {
  qint64 revision, external;
  bool dirty;
  std::optional<Utf16Range> pending;
  QString text;
  bool operator==(const Counters &) const = default;
};

// The braces fill the struct by position, so the order here must follow its members. The two
// revisions share a type, and swapping them would still compile.
Counters counters(const EditorDocument &doc) {
  return {doc.revision(), doc.externalRevision(), doc.isDirty(), doc.pendingSelection(),
          doc.text()};
}

}  // namespace

class EditRoutingTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // The range {2, 3} covers "cde", so "abcdefg" becomes "abXfg". The caret {3, 0} belongs to the
  // text after the edit, just behind the X, and waits as the pending selection.
  void withoutEditorTheDocumentChanges() {
    EditorDocument doc(std::nullopt, "abcdefg", "UTF-8", false, LineEnding::Lf, "Plain Text");
    const Counters before = counters(doc);
    QSignalSpy requests(&doc, &EditorDocument::editRequested);
    doc.apply(TextEdit{{2, 3}, "X", {3, 0}});
    QCOMPARE(doc.text(), "abXfg");
    QCOMPARE(doc.pendingSelection(), std::optional<Utf16Range>(Utf16Range{3, 0}));
    QCOMPARE(doc.revision(), before.revision + 1);
    // A change the document makes itself raises both counters by one, and no request is emitted.
    QCOMPARE(doc.externalRevision(), before.external + 1);
    QCOMPARE(requests.count(), 0);
  }

  void anEditPastTheEndChangesNothing_data() {
    QTest::addColumn<int>("location");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("range ends past the text") << 5 << 3 << "X";
    QTest::newRow("range starts past the text") << 8 << 0 << "X";
    QTest::newRow("selection only, past the text") << 9 << 0 << "";
    // The sum 2 + 2147483647 does not fit an int, so a bounds check must not form it in that type.
    QTest::newRow("length that would overflow") << 2 << std::numeric_limits<int>::max() << "";
  }

  void anEditPastTheEndChangesNothing() {
    QFETCH(int, location);
    QFETCH(int, length);
    QFETCH(QString, replacement);
    EditorDocument doc(std::nullopt, "abcdefg", "UTF-8", false, LineEnding::Lf, "Plain Text");
    // The starting value differs from the edit's own {0, 0}, so a refused edit that still moved
    // the selection would show in the comparison.
    doc.setPendingSelection(Utf16Range{1, 1});
    const Counters before = counters(doc);
    doc.apply(TextEdit{{location, length}, replacement, {0, 0}});
    QCOMPARE(counters(doc), before);
  }

  void aSelectionOnlyEditSetsThePendingSelection() {
    EditorDocument doc(std::nullopt, "ab\ncd", "UTF-8", false, LineEnding::Lf, "Plain Text");
    const Counters before = counters(doc);
    // Offset 4 lies between c and d. Line two starts at 3 and holds two characters, hence {3, 2}.
    doc.setSelection({4, 0});
    doc.perform(EditOp::selectLine);
    QCOMPARE(doc.pendingSelection(), std::optional<Utf16Range>(Utf16Range{3, 2}));
    QCOMPARE(doc.text(), before.text);
    QCOMPARE(doc.revision(), before.revision);
    QCOMPARE(doc.externalRevision(), before.external);
  }

  void anAttachedEditorReceivesTheEdit() {
    EditorDocument doc(std::nullopt, "abcdefg", "UTF-8", false, LineEnding::Lf, "Plain Text");
    doc.setEditorAttached(true);
    // Taken after attaching, so the last comparison covers apply alone: the edit goes out as a
    // signal, and text, revisions and pending selection stay as they were.
    const Counters before = counters(doc);
    QSignalSpy requests(&doc, &EditorDocument::editRequested);
    const TextEdit edit{{2, 3}, "X", {3, 0}};
    doc.apply(edit);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<TextEdit>(), edit);
    QCOMPARE(counters(doc), before);
  }

  void performRunsTheOperationOnTheDocument() {
    EditorDocument doc(std::nullopt, "a\nb", "UTF-8", false, LineEnding::Lf, "Python");
    // With the caret at 0, the Python marker "# " pushes it two places to the right, to {2, 0}.
    doc.setSelection({0, 0});
    doc.perform(EditOp::toggleComment);
    QCOMPARE(doc.text(), "# a\nb");
    QCOMPARE(doc.pendingSelection(), std::optional<Utf16Range>(Utf16Range{2, 0}));
    const qint64 revision = doc.revision();
    doc.perform(EditOp::moveLineUp);  // the first line: nothing happens
    QCOMPARE(doc.revision(), revision);
    QCOMPARE(doc.text(), "# a\nb");
  }
};

QTEST_GUILESS_MAIN(EditRoutingTest)
#include "edit_routing_test.moc"
