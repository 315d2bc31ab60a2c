// The status bar over a real workspace and core: the caret and selection
// items, the word count's rhythm and its guards, the three menus and the
// session badge.
#include "window/status_bar.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_files.h"
#include "test_support.h"
#include "window/unsaved_guard.h"
#include "window/word_count.h"

using oc::model::EditorDocument;
using oc::model::Utf16Range;
using oc::model::Workspace;
using oc::window::StatusBar;
using oc::window::UnsavedGuard;
using oc::window::WordCount;

namespace {

// Counts started by the status bar, finished when the test says so.
struct Jobs {
  // A count that was asked for but not run: the text it was given and the callback that takes the
  // result.
  struct Job {
    QString text;
    WordCount::Done done;
  };
  QList<Job> pending;
  int most = 0;  // the most counts ever pending at once
  // Only stores the count, so nothing is finished behind the test's back. The lambda keeps a
  // pointer to this object, so Jobs has to be declared before the status bar that uses it.
  WordCount::Runner runner() {
    return [this](QString text, WordCount::Done done) {
      pending.append({std::move(text), std::move(done)});
      most = std::max(most, int(pending.size()));
    };
  }
  // Finishes one count with the words of its text (one per letter here).
  void finish(qsizetype i) {
    // Taken out of the list before the callback runs, since a result may start the next count,
    // which appends to the same list.
    Job job = pending.takeAt(i);
    // The word count equals the text's length, so "ab" gives 2 words and the label tells which
    // text a result came from.
    job.done(oc::TextStats{1, uint32_t(job.text.size()), uint32_t(job.text.size())});
  }
};

// The checked items of a menu, in menu order.
QStringList checkedIn(QMenu *menu) {
  // For the encoding menu this yields two entries, the mark in the reopen part and then the one in
  // the convert part.
  QStringList out;
  for (QAction *action : menu->actions())
    if (action->isChecked()) out.append(action->text());
  return out;
}

// Finds the item number nth, from 0, among those with the same title. The counter only goes down
// on a title match: with nth 1, the first "UTF-8" lowers it to 0 and the second is returned. Gives
// null when there are too few.
QAction *item(QMenu *menu, const QString &text, int nth = 0) {
  for (QAction *action : menu->actions())
    if (action->text() == text && nth-- == 0) return action;
  return nullptr;
}

// An answerer that records the question and gives a fixed answer.
struct Asker {
  int asked = 0;
  UnsavedGuard::Answer answer = UnsavedGuard::Answer::Cancel;
  // Replies within the call itself, so when a menu action returns, its question is already
  // answered and acted upon. The lambda points to this object, which must outlive the guard.
  UnsavedGuard::Answerer answerer() {
    return [this](EditorDocument &, std::function<void(UnsavedGuard::Answer)> reply) {
      ++asked;
      reply(answer);
    };
  }
};

}  // namespace

class StatusBarTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;
  // The folder lasts as long as the test object, so tests share it and need file names of their
  // own.
  QString at(const QString &name) const { return dir_.filePath(name); }

 private slots:
  // The expected labels and menu titles below are English, whatever the language of the machine.
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }

  void caretAndSelection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("location");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("caret");
    QTest::addColumn<QString>("selection");  // empty: not shown
    QTest::newRow("at the start") << "abc" << qsizetype(0) << qsizetype(0) << "Ln 1, Col 1"
                                  << "";
    QTest::newRow("one unit") << "abc" << qsizetype(1) << qsizetype(1) << "Ln 1, Col 2"
                              << "(1)";
    // The four bytes are one character outside the basic plane, which QString stores as a
    // surrogate pair. Selecting it takes length 2, and the label shows that length.
    QTest::newRow("an emoji is two units")
        << QString::fromUtf8("a\xF0\x9F\x98\x80") << qsizetype(1) << qsizetype(2) << "Ln 1, Col 2"
        << "(2)";
    // The second line starts at offset 3, so location 5 is its third column: 5 - 3 + 1.
    QTest::newRow("second line") << "ab\ncde" << qsizetype(5) << qsizetype(0) << "Ln 2, Col 3"
                                 << "";
    // The text ends at offset 5, so 99 is treated as 5, which is again column 5 - 3 + 1 = 3.
    QTest::newRow("past the end is clamped")
        << "ab\ncd" << qsizetype(99) << qsizetype(0) << "Ln 2, Col 3"
        << "";
  }
  void caretAndSelection() {
    QFETCH(QString, text);
    QFETCH(qsizetype, location);
    QFETCH(qsizetype, length);
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    doc->editorDidChange(text);
    StatusBar bar(ws, doc, guard);
    doc->setSelection(Utf16Range{location, length});
    // Brings the labels up to date now, so that they can be read without running the event loop.
    bar.updateNow();
    QTEST(bar.caretLabel()->text(), "caret");
    QFETCH(QString, selection);
    // Asks isHidden and not isVisible: the bar itself is never shown, so isVisible would be false
    // for its children in either case.
    QCOMPARE(!bar.selectionLabel()->isHidden(), !selection.isEmpty());
    if (!selection.isEmpty()) QCOMPARE(bar.selectionLabel()->text(), selection);
  }

  void caretOfABigTextFollowsOncePaused() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    // Nothing but line ends, so location n is on line n + 1 in column 1. The length is the one
    // from which the caret label waits for a pause.
    doc->editorDidChange(QString(StatusBar::kBigText, u'\n'));
    StatusBar bar(ws, doc, guard);
    QCOMPARE(bar.caretLabel()->text(), QStringLiteral("Ln 1, Col 1"));
    for (qsizetype at : {10, 20, 30}) doc->setSelection(Utf16Range{at, 0});
    QTRY_COMPARE(bar.caretLabel()->text(), QStringLiteral("Ln 31, Col 1"));
  }

  // ---- the word count

  void countShowsZeroUntilTheFirstResult() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    doc->editorDidChange(QStringLiteral("one two three"));
    StatusBar bar(ws, doc, guard);
    // No runner is passed here, unlike in the tests below, so the bar uses its real one and the
    // result cannot be there yet.
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("0 words"));
    // The core's own count on the worker arrives after the pause.
    QTRY_COMPARE(bar.wordsLabel()->text(), QStringLiteral("3 words"));
  }

  void newRevisionEndsTheWaitAndCountsThatText() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    Jobs jobs;
    StatusBar bar(ws, doc, guard, nullptr, jobs.runner());
    WordCount &count = bar.wordCount();
    // A new bar starts with a wait and has not asked for a count yet.
    QVERIFY(count.waiting());
    QCOMPARE(jobs.pending.size(), 0);
    doc->editorDidChange(QStringLiteral("ab"));
    // The first run's wait ended at once: it counts the text of now.
    QCOMPARE(jobs.pending.size(), 1);
    QCOMPARE(jobs.pending[0].text, QStringLiteral("ab"));
    // The next wait is already running while the count is still out; the two overlap.
    QVERIFY(count.waiting());
    jobs.finish(0);
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("2 words"));
    // And once more after the pause, though nothing changed since.
    QTRY_COMPARE(jobs.pending.size(), 1);
    QCOMPARE(jobs.pending[0].text, QStringLiteral("ab"));
  }

  void aBigTextIsCountedOncePaused() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    Jobs jobs;
    StatusBar bar(ws, doc, guard, nullptr, jobs.runner());
    // One unit below the limit, so this change still counts at once. The first letter added in the
    // loop below reaches the limit.
    QString text(WordCount::kPauseOnly - 1, u'x');
    doc->editorDidChange(text);
    // The change ends the first wait: the text was small until now.
    QCOMPARE(jobs.pending.size(), 1);
    jobs.finish(0);
    for (int i = 0; i < 5; ++i) {
      text += u'y';
      doc->editorDidChange(text);
    }
    // None of the five changes started a count of its own; they left the wait running.
    QCOMPARE(jobs.pending.size(), 0);
    QVERIFY(bar.wordCount().waiting());
    QTRY_COMPARE(jobs.pending.size(), 1);
    // The one count after the pause has the text with all five letters, not the text of the first
    // change past the limit.
    QCOMPARE(jobs.pending[0].text.size(), text.size());
  }

  // With a single count out, both orders come to the same. The second row is there for the case of
  // several, where an old result arriving last could replace a newer one.
  void typingKeepsOneCountInFlightAndTheNewestResult_data() {
    QTest::addColumn<bool>("newestFirst");  // the order pending counts are finished in
    QTest::newRow("in order") << false;
    QTest::newRow("newest first") << true;
  }
  void typingKeepsOneCountInFlightAndTheNewestResult() {
    QFETCH(bool, newestFirst);
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    Jobs jobs;
    StatusBar bar(ws, doc, guard, nullptr, jobs.runner());
    QString typed;
    // The loop never returns to the event loop, so no timer fires in it: only the changes and the
    // finished counts can start a new count.
    for (int i = 0; i < 50; ++i) {
      typed += u'x';
      doc->editorDidChange(typed);
      // Every tenth keystroke, the counts pending so far come back.
      if (i % 10 == 9)
        while (!jobs.pending.isEmpty()) jobs.finish(newestFirst ? jobs.pending.size() - 1 : 0);
    }
    // Ten keystrokes go by between two rounds of results, and still there was never a second count
    // beside the first.
    QCOMPARE(jobs.most, 1);
    // Typing has stopped, so from here the pause has to bring the count of the final text.
    QTRY_VERIFY(!bar.wordCount().waiting() && !jobs.pending.isEmpty());
    while (!jobs.pending.isEmpty()) {
      // The newest pending count must hold all 50 letters, or the label would settle on an older
      // text.
      QCOMPARE(jobs.pending.last().text, typed);
      jobs.finish(newestFirst ? jobs.pending.size() - 1 : 0);
    }
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("50 words"));
  }

  void countStaysAcrossDocuments() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *first = ws.newTab();
    first->editorDidChange(QStringLiteral("abc"));
    EditorDocument *second = ws.newTab();
    Jobs jobs;
    StatusBar bar(ws, first, guard, nullptr, jobs.runner());
    // The bar was created on a document that already had its text, so the first count comes only
    // after the wait.
    QTRY_COMPARE(jobs.pending.size(), 1);
    jobs.finish(0);
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("3 words"));
    bar.setDocument(second);
    // Switching documents does not reset the label. The old number stays until the second
    // document's count is in, and that one is 0 for its empty text.
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("3 words"));
    QTRY_COMPARE(jobs.pending.size(), 1);
    jobs.finish(0);
    QCOMPARE(bar.wordsLabel()->text(), QStringLiteral("0 words"));
  }

  // ---- the menus

  void reopenNeedsAPath() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    oc::test::write(at("named.txt"), "text");
    // One document without a path and one opened from a file, so both states of the reopen part
    // are seen.
    for (EditorDocument *doc : {ws.newTab(), ws.open(at("named.txt"))}) {
      StatusBar bar(ws, doc, guard);
      QMenu *menu = bar.encodingMenu();
      const bool named = doc->path().has_value();
      // Each encoding title is in the menu twice: number 0 belongs to the reopen part, number 1 to
      // the convert part. There is no file to read again for an untitled document, but converting
      // it is possible.
      QCOMPARE(item(menu, "UTF-16LE", 0)->isEnabled(), named);  // Reopen with
      QVERIFY(item(menu, "UTF-16LE", 1)->isEnabled());          // Convert to
      // The two headings are items of the menu as well and must not be selectable.
      QVERIFY(!item(menu, oc::model::L::t(u"reopenWith"))->isEnabled());
      QVERIFY(!item(menu, oc::model::L::t(u"convertTo"))->isEnabled());
      // Pins the length of the list; adding or removing an encoding means changing this number
      // too.
      QCOMPARE(StatusBar::encodings().size(), 23);
    }
  }

  // Laid out in columns, a list taller than the screen runs off its right
  // edge and its last entries cannot be reached.
  void everyMenuFitsTheScreen_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("encoding") << 0;
    QTest::newRow("line ending") << 1;
    QTest::newRow("language") << 2;
  }
  void everyMenuFitsTheScreen() {
    QFETCH(int, which);
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    StatusBar bar(ws, ws.newTab(), guard);
    // The row's number picks from this list, so its order must match the rows above.
    QMenu *menu = QList<QMenu *>{bar.encodingMenu(), bar.eolMenu(), bar.languageMenu()}[which];
    const QRect screen = bar.screen()->availableGeometry();
    // A list broken into columns gets wide, so a width below half the screen shows that it stayed
    // in one. A failure prints the width.
    QVERIFY2(menu->sizeHint().width() < screen.width() / 2,
             qPrintable(QString::number(menu->sizeHint().width())));
  }

  void reopenOfADirtyDocumentAsks_data() {
    QTest::addColumn<UnsavedGuard::Answer>("answer");
    QTest::addColumn<QString>("text");  // afterwards
    QTest::newRow("cancel keeps the edits") << UnsavedGuard::Answer::Cancel << "edited";
    // The file holds the bytes C3 A9, one letter in UTF-8. Read as windows-1252, each byte is a
    // character of its own, so the text gets two in its place.
    QTest::newRow("discard reads the file") << UnsavedGuard::Answer::Discard << "caf\u00c3\u00a9";
  }
  void reopenOfADirtyDocumentAsks() {
    QFETCH(UnsavedGuard::Answer, answer);
    Workspace ws;
    Asker asker;
    asker.answer = answer;
    UnsavedGuard guard(ws, asker.answerer(), {});
    oc::test::write(at("cafe.txt"), "caf\xc3\xa9");
    EditorDocument *doc = ws.open(at("cafe.txt"));
    // Makes the document differ from its file; without unsaved edits there would be nothing to ask
    // about.
    doc->editorDidChange(QStringLiteral("edited"));
    StatusBar bar(ws, doc, guard);
    // Without a number, item returns the first match, which is the reopen entry and not the
    // conversion.
    item(bar.encodingMenu(), "windows-1252")->trigger();
    QCOMPARE(asker.asked, 1);
    QTEST(doc->text(), "text");
  }

  void menuChoices_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("nth");  // which item of that title
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<QString>("encodingTitle");
    QTest::addColumn<QString>("eolTitle");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("alert");
    // The marked items: encoding menu (reopen, then convert), line ending, language.
    QTest::addColumn<QStringList>("checks");
    // The file has LF already, and choosing it still leaves the document dirty.
    QTest::newRow("LF on a clean LF file") << QByteArray("a\nb\n") << "eol"
                                           << "LF" << 0 << true << "UTF-8"
                                           << "LF"
                                           << "Plain Text" << false
        << QStringList{"UTF-8", "UTF-8", "LF", "Plain Text"};
    QTest::newRow("CRLF") << QByteArray("a\nb\n") << "eol"
                          << "CRLF" << 0 << true << "UTF-8"
                          << "CRLF"
                          << "Plain Text" << false
        << QStringList{"UTF-8", "UTF-8", "CRLF", "Plain Text"};
    // The language is no part of the file's bytes, so there is nothing to save.
    QTest::newRow("a language keeps it clean") << QByteArray("a\n") << "language"
                                               << "Python" << 0 << false << "UTF-8"
                                               << "LF"
                                               << "Python" << false
        << QStringList{"UTF-8", "UTF-8", "LF", "Python"};
    // The reopen part keeps its tick at UTF-8, and only the convert part tells the variant with
    // the mark from the one without.
    QTest::newRow("UTF-8 BOM sets the mark") << QByteArray("a\n") << "encoding"
                                             << "UTF-8 BOM" << 0 << true << "UTF-8 BOM"
                                             << "LF"
                                             << "Plain Text" << false
        << QStringList{"UTF-8", "UTF-8 BOM", "LF", "Plain Text"};
    // The literal is split after the mark because the "a" would otherwise be read as one more hex
    // digit of the last escape.
    QTest::newRow("a plain encoding drops the mark") << QByteArray(
                                                            "\xEF\xBB\xBF"
                                                            "a\n")
                                                     << "encoding"
                                                     << "UTF-8" << 1 << true << "UTF-8"
                                                     << "LF"
                                                     << "Plain Text" << false
        << QStringList{"UTF-8", "UTF-8", "LF", "Plain Text"};
    // Chooses nothing: the titles and ticks must be right from loading the file alone.
    QTest::newRow("a read with a mark shows it") << QByteArray(
                                                        "\xEF\xBB\xBF"
                                                        "a\n")
                                                 << "none"
                                                 << "" << 0 << false << "UTF-8 BOM"
                                                 << "LF"
                                                 << "Plain Text" << false
        << QStringList{"UTF-8", "UTF-8 BOM", "LF", "Plain Text"};
    // The three bytes are one Chinese character, which windows-1252 cannot hold. The conversion is
    // refused with an alert, and the encoding and the clean state stay.
    QTest::newRow("an impossible conversion changes nothing")
        << QByteArray("\xE6\xBC\xA2\n") << "encoding"
        << "windows-1252" << 1 << false << "UTF-8"
        << "LF"
        << "Plain Text" << true
        << QStringList{"UTF-8", "UTF-8", "LF", "Plain Text"};
    // Number 0 reads the file again in the new encoding. The text now comes from the file, so the
    // document is clean, whereas the conversions that succeed above make it dirty.
    QTest::newRow("reopen in another encoding") << QByteArray("caf\xC3\xA9\n") << "encoding"
                                                << "windows-1252" << 0 << false << "windows-1252"
                                                << "LF"
                                                << "Plain Text" << false
        << QStringList{"windows-1252", "windows-1252", "LF", "Plain Text"};
  }
  void menuChoices() {
    QFETCH(QByteArray, file);
    QFETCH(QString, menu);
    QFETCH(QString, choice);
    QFETCH(int, nth);
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    const QString path = oc::test::uniquePath(u".txt");
    oc::test::write(path, file);
    EditorDocument *doc = ws.open(path);
    // Has to be clean at the start, so that a dirty document afterwards is due to the choice.
    QVERIFY(doc && !doc->isDirty());
    StatusBar bar(ws, doc, guard);
    QMenu *chosen = menu == "eol"        ? bar.eolMenu()
                    : menu == "language" ? bar.languageMenu()
                    : menu == "encoding" ? bar.encodingMenu()
                                         : nullptr;
    if (chosen) {
      QAction *action = item(chosen, choice, nth);
      // A misspelt title or wrong number in a row ends the test here instead of calling trigger on
      // null.
      QVERIFY(action);
      action->trigger();
    }
    QTEST(doc->isDirty(), "dirty");
    QTEST(bar.encodingButton()->text(), "encodingTitle");
    QTEST(bar.eolButton()->text(), "eolTitle");
    QTEST(bar.languageButton()->text(), "language");
    QTEST(ws.errorMessage().has_value(), "alert");
    // Joined in the order of the expected list: two marks from the encoding menu, then one each
    // from the line ending and language menus.
    QTEST(checkedIn(bar.encodingMenu()) + checkedIn(bar.eolMenu()) +
              checkedIn(bar.languageMenu()),
          "checks");
  }

  void failedReopenKeepsTheDocument() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    const QString path = oc::test::uniquePath(u".txt");
    oc::test::write(path, "kept");
    EditorDocument *doc = ws.open(path);
    // The text is loaded by now, so with the file gone only the reopen can fail.
    QVERIFY(QFile::remove(path));
    StatusBar bar(ws, doc, guard);
    item(bar.encodingMenu(), "UTF-16LE")->trigger();
    QVERIFY(ws.errorMessage().has_value());
    // Text, encoding title and clean state must all be as before: a failed read may not leave the
    // document half changed.
    QCOMPARE(doc->text(), QStringLiteral("kept"));
    QCOMPARE(bar.encodingButton()->text(), QStringLiteral("UTF-8"));
    QVERIFY(!doc->isDirty());
  }

  void warningShownWhileSet() {
    Workspace ws;
    UnsavedGuard guard(ws, {}, {});
    EditorDocument *doc = ws.newTab();
    StatusBar bar(ws, doc, guard);
    QVERIFY(bar.warningItem()->isHidden());
    // The tags are there to show that the label prints them as they are; automatic format
    // detection would turn them into bold type.
    doc->setWarning(QStringLiteral("Binary <b>file</b>"));
    QVERIFY(!bar.warningItem()->isHidden());
    QCOMPARE(bar.warningLabel()->text(), QStringLiteral("Binary <b>file</b>"));
    QCOMPARE(bar.warningLabel()->textFormat(), Qt::PlainText);
    doc->setWarning(std::nullopt);
    QVERIFY(bar.warningItem()->isHidden());
  }

  void badgeAfterTheFirstSaveStaysAfterAFailure() {
    const QString state = oc::test::uniquePath(u".json");
    oc::model::WorkspaceConfig config;
    config.stateFile = state;
    Workspace ws(config);
    UnsavedGuard guard(ws, {}, {});
    StatusBar bar(ws, ws.newTab(), guard);
    QVERIFY(bar.sessionBadge()->isHidden());
    ws.saveSessionNow();
    // The badge follows the finished write and not the call, so it has to be waited for.
    QTRY_VERIFY(!bar.sessionBadge()->isHidden());
    // A folder where the file goes: the next write fails.
    QVERIFY(QFile::remove(state));
    QVERIFY(QDir().mkpath(state));
    ws.saveSessionNow();
    // The badge may only be checked once the failure has been reported; before that it would still
    // be showing from the first save.
    QTRY_VERIFY(ws.errorMessage().has_value());
    QVERIFY(!bar.sessionBadge()->isHidden());
  }
};

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(StatusBarTest)
#include "status_bar_test.moc"
