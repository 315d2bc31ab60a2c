// An editor document: caret and line ranges, the dirty state under every
// kind of change, programmatic replacements, titles, saving and bad input.
#include "model/editor_document.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "model/canonical_text.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "test_support.h"

using oc::LineEnding;
using oc::model::Caret;
using oc::model::DocKind;
using oc::model::EditorDocument;
using oc::model::Utf16Range;

// The declarations let these types travel in a QVariant, which is how test columns and property()
// hand them over. They stand at global scope because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Utf16Range)
Q_DECLARE_METATYPE(Caret)
Q_DECLARE_METATYPE(DocKind)

namespace QTest {
// QCOMPARE prints values through these specialisations when it fails. The caller frees the result
// with delete[], so the text must be a qstrdup copy; the buffer behind qPrintable is gone once the
// statement ends.
template <>
char *toString(const Utf16Range &r) {
  return qstrdup(
      qPrintable("(" + oc::test::decimal(r.location) + ", " + oc::test::decimal(r.length) + ")"));
}
template <>
char *toString(const Caret &c) {
  return qstrdup(
      qPrintable("(" + oc::test::decimal(c.line) + ", " + oc::test::decimal(c.col) + ")"));
}
}  // namespace QTest

namespace {

// The language is passed explicitly, so a path given here does not choose it: a document for
// "/x/a.txt" still starts as "Plain Text". The result is a pointer because a QObject can be
// neither copied nor moved.
std::unique_ptr<EditorDocument> document(const QString &text,
                                         std::optional<QString> path = std::nullopt,
                                         QString encoding = QStringLiteral("UTF-8")) {
  return std::make_unique<EditorDocument>(std::move(path), text, std::move(encoding), false,
                                          LineEnding::Lf, QStringLiteral("Plain Text"));
}

QString nfc(const QString &s) { return s.normalized(QString::NormalizationForm_C); }
QString nfd(const QString &s) { return s.normalized(QString::NormalizationForm_D); }

// An unreadable file gives a marker and not empty bytes, so a comparison cannot mistake it for an
// empty file.
QByteArray fileBytes(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

// The check macros return from the enclosing function when they fail, which is why this helper
// must return void. The file is closed, and its bytes flushed, when f goes out of scope, before
// the test opens the path again.
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(f.write(bytes), bytes.size());
}

// An edit as the editor reports it, and the same edit applied to a copy.
struct Change {
  // Position and removed count UTF-16 code units in the text before the edit, so an astral
  // character takes two and a decomposed é takes two as well.
  qsizetype position;
  qsizetype removed;
  QString added;
};

QString applied(QString text, const Change &c) {
  return text.replace(c.position, c.removed, c.added);
}

// Many letters here carry two marks: ệ is one code unit in NFC and three in NFD. Both forms of the
// text are canonically equal but differ widely in length and offsets.
const QString kVietnamese = QString::fromUtf8(
    "Tiếng Việt có dấu: sắc, huyền, hỏi, ngã, nặng; ư, ơ, ê, ô, â, ă, đ.\n"
    "Người ta thường viết những chữ này liền nhau.\n");

}  // namespace

class EditorDocumentTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Runs after each test row. The title test stores a language in the shared preferences, and
  // without this removal the choice would leak into the tests that follow.
  void cleanup() { oc::model::Prefs::instance().remove(oc::model::Prefs::uiLanguage); }

  void caret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("location");
    QTest::addColumn<Caret>("expected");
    // One LF precedes offset 4 and the line starts at 3, so the column is 4 - 3 + 1 = 2. Lines and
    // columns both count from one.
    QTest::newRow("second line") << "ab\ncd" << 4 << Caret{2, 2};
    QTest::newRow("start") << "ab\ncd" << 0 << Caret{1, 1};
    QTest::newRow("just after a break") << "ab\ncd" << 3 << Caret{2, 1};
    // Offset 99 is taken as the text's length, 5, which gives column 5 - 3 + 1 = 3.
    QTest::newRow("past the end clamps") << "ab\ncd" << 99 << Caret{2, 3};
    QTest::newRow("astral character counts two") << "😀x" << 2 << Caret{1, 3};
    // A lone CR and U+2028 do not start a new line for the caret, though rangeOfLine does break at
    // U+2028. The two methods can therefore number lines differently in the same text.
    QTest::newRow("only LF is a break") << "a\rb\u2028c" << 4 << Caret{1, 5};
  }

  void caret() {
    QFETCH(QString, text);
    QFETCH(int, location);
    QFETCH(Caret, expected);
    auto doc = document(text);
    doc->setSelection(Utf16Range(location, 0));
    QCOMPARE(doc->caret(), expected);
  }

  void rangeOfLine_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<Utf16Range>("expected");
    // A line's range includes its break, so "a\n" has length 2. Numbers below one give the first
    // line.
    QTest::newRow("line 0 is the first") << "a\nb\n" << 0 << Utf16Range(0, 2);
    QTest::newRow("line 1") << "a\nb\n" << 1 << Utf16Range(0, 2);
    QTest::newRow("line 2") << "a\nb\n" << 2 << Utf16Range(2, 2);
    // The break at the end of the text opens an empty last line at offset 4. Larger numbers land
    // on that same empty range.
    QTest::newRow("line after the last break") << "a\nb\n" << 3 << Utf16Range(4, 0);
    QTest::newRow("line far past the end") << "a\nb\n" << 9 << Utf16Range(4, 0);
    QTest::newRow("negative line") << "a\nb\n" << -5 << Utf16Range(0, 2);
    QTest::newRow("line separator breaks") << "a\u2028b" << 2 << Utf16Range(2, 1);
    // CR LF is one break but two code units, so line two starts at 3.
    QTest::newRow("CR LF is one break") << "a\r\nb" << 2 << Utf16Range(3, 1);
    QTest::newRow("empty text") << "" << 4 << Utf16Range(0, 0);
  }

  void rangeOfLine() {
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(Utf16Range, expected);
    QCOMPARE(document(text)->rangeOfLine(line), expected);
  }

  void language_data() {
    QTest::addColumn<std::optional<QString>>("path");
    QTest::addColumn<std::optional<QString>>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by path") << std::optional<QString>("/x/notes.md") << std::optional<QString>()
                             << "Markdown";
    QTest::newRow("no path") << std::optional<QString>() << std::optional<QString>()
                             << "Plain Text";
    // The path alone would give Markdown; an explicit language takes precedence over it.
    QTest::newRow("given wins") << std::optional<QString>("/x/notes.md")
                                << std::optional<QString>("Python") << "Python";
  }

  void language() {
    QFETCH(std::optional<QString>, path);
    QFETCH(std::optional<QString>, language);
    QFETCH(QString, expected);
    EditorDocument doc(path, "", "UTF-8", false, LineEnding::Lf, language);
    QCOMPARE(doc.language(), expected);
  }

  // The whole-text report and the incremental one agree, and both follow
  // canonical equivalence.
  void dirtyFollowsCanonicalEquivalence_data() {
    QTest::addColumn<bool>("incremental");
    QTest::newRow("whole text") << false;
    QTest::newRow("incremental") << true;
  }

  void dirtyFollowsCanonicalEquivalence() {
    QFETCH(bool, incremental);
    auto doc = document(QStringLiteral("caf\u00e9"));
    // Reports the same edit in either form: as position, count and added text, or as the whole
    // text that results from it.
    auto change = [&](const Change &c) {
      if (incremental)
        doc->editorDidChange(c.position, c.removed, c.added);
      else
        doc->editorDidChange(applied(doc->text(), c));
    };
    // The é at offset 3 becomes e plus a combining acute. The code units differ from the saved
    // text, so the revision rises, yet the document stays clean.
    change({3, 1, QStringLiteral("e\u0301")});
    QCOMPARE(doc->text(), QStringLiteral("cafe\u0301"));
    QCOMPARE(doc->isDirty(), false);
    QCOMPARE(doc->revision(), 1);
    // Offset 4 is the combining mark itself. Removing it leaves a bare e, a real difference from
    // the saved text.
    change({4, 1, QString()});
    QCOMPARE(doc->text(), QStringLiteral("cafe"));
    QCOMPARE(doc->isDirty(), true);
    QCOMPARE(doc->revision(), 2);
    change({3, 1, QStringLiteral("\u00e9")});
    QCOMPARE(doc->isDirty(), false);
    // Changes reported by the editor count in revision alone; externalRevision is left for changes
    // that come from the program.
    QCOMPARE(doc->externalRevision(), 0);
  }

  void randomEditsAgree_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("Vietnamese NFC") << nfc(kVietnamese.repeated(4));
    QTest::newRow("Vietnamese NFD") << nfd(kVietnamese.repeated(4));
  }

  // Thousands of random edits, reported both ways, against the plain truth:
  // dirty exactly when the text is not canonically equal to the saved one.
  void randomEditsAgree() {
    QFETCH(QString, text);
    // Pieces that make and break NFC: marks alone, precomposed letters,
    // bases that a following mark composes with, and astral characters (one
    // whose canonical form is a single BMP ideograph).
    const QStringList pieces{
        QStringLiteral("\u0301"),     QStringLiteral("\u0323"), QStringLiteral("\u0302"),
        QStringLiteral("e"),          QStringLiteral("\u1ec7"), QStringLiteral("a"),
        QStringLiteral("\n"),         QStringLiteral("\u00e2"), QStringLiteral("😀"),
        QStringLiteral("\U0002F800"), QStringLiteral("\u4e3d"), QString()};
    // The fixed seed repeats the same sequence in each run, so a failure comes back at the same
    // step.
    QRandomGenerator random(20261231);
    auto incremental = document(text);
    auto whole = document(text);
    QString saved = text;
    std::optional<Change> undo;  // the inverse of the last edit
    for (int step = 0; step < 4000; ++step) {
      Change c;
      if (undo && random.bounded(3) == 0) {
        // Take the last edit back, the removed text in either form: the
        // texts then often differ in code units and not canonically.
        c = *undo;
        // The position and count still fit, since they describe the text as the last edit left it;
        // the form of the reinserted text is free to differ.
        c.added = random.bounded(2) ? nfc(c.added) : nfd(c.added);
      } else {
        const qsizetype length = incremental->text().size();
        // The upper bound of bounded() is exclusive, so the + 1 admits the position at the very
        // end, for appending. Offsets ignore character boundaries, so an edit may split a
        // surrogate pair or part a letter from its mark.
        const qsizetype pos = random.bounded(int(length + 1));
        // Removes up to three units but never past the end: with two units left the bound is 3,
        // giving 0, 1 or 2.
        const qsizetype removed = random.bounded(int(std::min<qsizetype>(length - pos, 3) + 1));
        c = {pos, removed, pieces[random.bounded(int(pieces.size()))]};
      }
      // Must be taken before the edit is applied, because mid() reads the text about to be
      // removed. For "abc" with {1, 1, "XY"} the inverse is {1, 2, "b"}. A step that undoes is
      // recorded too, so the next undo restores what it took back.
      undo = Change{c.position, c.added.size(), incremental->text().mid(c.position, c.removed)};
      incremental->editorDidChange(c.position, c.removed, c.added);
      whole->editorDidChange(applied(whole->text(), c));
      // About one step in 200 moves the baseline, so later comparisons also start from texts that
      // random edits have left behind.
      if (random.bounded(200) == 0) {
        incremental->markSaved();
        whole->markSaved();
        saved = whole->text();
      }
      QCOMPARE(incremental->text(), whole->text());
      QCOMPARE(incremental->revision(), whole->revision());
      QCOMPARE(incremental->isDirty(), whole->isDirty());
      // The whole-text document is held against a plain full comparison and the incremental one
      // against the whole-text one, so both paths are checked at each step.
      QCOMPARE(whole->isDirty(), !oc::model::canonicallyEqual(whole->text(), saved));
    }
  }

  // A difference too long to compare on a keystroke: dirty at once, and the
  // comparison after the pause decides.
  void bigDifferenceIsSettledAfterThePause() {
    const QString line = nfc(kVietnamese);
    QString composed;
    QString decomposed;
    const QString lineNfd = nfd(line);
    // Both texts grow by the same line until the composed one passes the limit. They stay
    // canonically equal throughout, but differ at the marked letters all along their length.
    while (composed.size() <= oc::model::TextBaseline::kInlineLimit) {
      composed += line;
      decomposed += lineNfd;
    }
    auto doc = document(composed);
    doc->setText(decomposed);
    QCOMPARE(doc->isDirty(), true);
    // Retries while running the event loop, which the delayed comparison needs in order to happen.
    // Ten seconds is an upper bound; the wait ends as soon as the document is clean.
    QTRY_COMPARE_WITH_TIMEOUT(doc->isDirty(), false, 10000);

    // A real difference inside a stretch that only the comparison after the
    // pause can look at keeps the tab dirty.
    QString changed = decomposed;
    changed[changed.size() / 2] = u'x';
    doc->editorDidChange(changed);
    QCOMPARE(doc->isDirty(), true);
    // A retrying check would pass at once here, as the document is already dirty. The fixed wait
    // lets the delayed comparison run first, to show that it leaves the state alone.
    QTest::qWait(900);
    QCOMPARE(doc->isDirty(), true);
  }

  void setTextAndReplace() {
    auto doc = document(QStringLiteral("abcdefg"));
    // Setting the text already held still counts as a change from outside: both counters go up,
    // while the document stays clean.
    doc->setText(QStringLiteral("abcdefg"), Utf16Range(1, 1));
    QCOMPARE(doc->externalRevision(), 1);
    QCOMPARE(doc->revision(), 1);
    QCOMPARE(doc->isDirty(), false);
    // Without a selection argument the earlier pending selection is kept. The call still counts,
    // so the replacement below brings both counters to 3.
    doc->setText(QStringLiteral("abcdefg"));
    QCOMPARE(doc->pendingSelection(), std::optional(Utf16Range(1, 1)));

    doc->setSelection(Utf16Range(6, 0));
    // The pending selection covers the inserted X, at 2 with length 1. The current selection stays
    // at 6 even though the text now has five units, so a selection may lie beyond the text.
    doc->replace(Utf16Range(2, 3), QStringLiteral("X"));
    QCOMPARE(doc->text(), QStringLiteral("abXfg"));
    QCOMPARE(doc->pendingSelection(), std::optional(Utf16Range(2, 1)));
    QCOMPARE(doc->selection(), Utf16Range(6, 0));
    QCOMPARE(doc->revision(), 3);
    QCOMPARE(doc->externalRevision(), 3);
    QCOMPARE(doc->isDirty(), true);

    // The range would end at 8 in a text of five units, so the call is refused whole: no part is
    // replaced and no counter moves.
    doc->replace(Utf16Range(5, 3), QStringLiteral("X"));
    QCOMPARE(doc->text(), QStringLiteral("abXfg"));
    QCOMPARE(doc->revision(), 3);
  }

  void selectedText_data() {
    QTest::addColumn<Utf16Range>("selection");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << Utf16Range(1, 2) << "bc";
    QTest::newRow("empty") << Utf16Range(2, 0) << "";
    QTest::newRow("up to the end") << Utf16Range(3, 2) << "de";
    // The range ends at 6 in a text of five units. The result is empty, not the "de" that lies
    // inside the text.
    QTest::newRow("past the end") << Utf16Range(3, 3) << "";
    QTest::newRow("beyond the text") << Utf16Range(9, 1) << "";
  }

  void selectedText() {
    QFETCH(Utf16Range, selection);
    QFETCH(QString, expected);
    auto doc = document(QStringLiteral("abcde"));
    doc->setSelection(selection);
    QCOMPARE(doc->selectedText(), expected);
  }

  // Every published assignment notifies, also of the value held; select
  // adds one notification of its own.
  void notifications() {
    auto doc = document(QStringLiteral("abc"));
    QSignalSpy changed(doc.get(), &EditorDocument::changed);
    QSignalSpy selection(doc.get(), &EditorDocument::selectionChanged);
    // These assignments repeat values already held, and each still emits changed. Listeners cannot
    // take the signal as proof of a new value.
    doc->setPreview(false);
    doc->setLanguage(doc->language());
    QCOMPARE(changed.count(), 2);
    // Raises changed by two and selectionChanged by one, and leaves the range both as the current
    // selection and as the pending one.
    doc->select(Utf16Range(1, 1));
    QCOMPARE(changed.count(), 4);
    QCOMPARE(selection.count(), 1);
    QCOMPARE(doc->pendingSelection(), std::optional(Utf16Range(1, 1)));
    // Views may read them as properties.
    QCOMPARE(doc->property("selection").value<Utf16Range>(), Utf16Range(1, 1));
    QCOMPARE(doc->property("path").value<std::optional<QString>>(), std::nullopt);
    // Selecting is not an edit, so the revision is still 0.
    QCOMPARE(doc->property("revision").toLongLong(), 0);
    // These three setters do not emit changed: the count stays at 4.
    doc->setKind(DocKind::pdf());
    doc->setUntitledIndex(4);
    doc->setPendingSelection(std::nullopt);
    QCOMPARE(changed.count(), 4);
  }

  void refusedChange_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    // Two units removed from offset 2 would end at 4, while the text has three. Offset 3 itself
    // would be valid, as an append.
    QTest::newRow("removal past the end") << 2 << 2;
    QTest::newRow("position past the end") << 4 << 0;
    QTest::newRow("negative position") << -1 << 0;
  }

  void refusedChange() {
    QFETCH(int, position);
    QFETCH(int, removed);
    auto doc = document(QStringLiteral("abc"));
    // The critical message is expected, and the test fails if it does not appear. It must be
    // announced before the call that logs it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("outside the document's text"));
    doc->editorDidChange(position, removed, u"x");
    QCOMPARE(doc->text(), QStringLiteral("abc"));
    QCOMPARE(doc->revision(), 0);
  }

  void title_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("untitledIndex");
    QTest::addColumn<std::optional<QString>>("path");
    QTest::addColumn<DocKind>("kind");
    QTest::addColumn<QString>("expected");
    const std::optional<QString> none;
    // Indexes 0 and 1 both give the bare name; from 2 on the number follows a space. The same
    // holds in both languages.
    for (const auto &[lang, untitled] :
         {std::pair{"en", "Untitled"}, std::pair{"vi", "Chưa đặt tên"}}) {
      const QString u = QString::fromUtf8(untitled);
      QTest::addRow("%s, untitled 0", lang) << lang << qint64(0) << none << DocKind::text() << u;
      QTest::addRow("%s, untitled 1", lang) << lang << qint64(1) << none << DocKind::text() << u;
      QTest::addRow("%s, untitled 2", lang)
          << lang << qint64(2) << none << DocKind::text() << u + " 2";
      QTest::addRow("%s, untitled 12", lang)
          << lang << qint64(12) << none << DocKind::text() << u + " 12";
    }
    QTest::newRow("file compare") << "en" << qint64(0) << none
                                  << DocKind::compareFiles("/x/a.txt", "/y/b.txt")
                                  << QStringLiteral("a.txt \u2194 b.txt");
    // The last path component is used even with a trailing slash, so "/x/left/" gives "left".
    // Neither the interface language nor the untitled index shows in a comparison's title.
    QTest::newRow("folder compare")
        << "vi" << qint64(3) << none << DocKind::compareFolders("/x/left/", "/y/right")
        << QStringLiteral("left \u2194 right");
    QTest::newRow("path with trailing slash")
        << "en" << qint64(0) << std::optional<QString>("/x/dir/") << DocKind::text() << "dir";
    QTest::newRow("path wins over the number")
        << "en" << qint64(5) << std::optional<QString>("/x/a.txt") << DocKind::text() << "a.txt";
  }

  void title() {
    QFETCH(QString, language);
    QFETCH(qint64, untitledIndex);
    QFETCH(std::optional<QString>, path);
    QFETCH(DocKind, kind);
    QFETCH(QString, expected);
    // The language goes into the shared preferences before the title is read; cleanup removes it
    // again.
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, language);
    auto doc = document("", path);
    doc->setKind(kind);
    doc->setUntitledIndex(untitledIndex);
    QCOMPARE(doc->title(), expected);
  }

  void kindsOfLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<DocKind>("kind");
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<bool>("canPreview");
    QTest::newRow("Markdown") << "Markdown" << DocKind::text() << true << false << false << true;
    // A variant with a suffix still counts as Markdown, while the lower-case "html" row shows that
    // names are matched with their case.
    QTest::newRow("Markdown variant")
        << "Markdown (GFM)" << DocKind::text() << true << false << false << true;
    QTest::newRow("HTML") << "HTML" << DocKind::text() << false << true << false << true;
    QTest::newRow("TSV") << "TSV" << DocKind::text() << false << false << true << true;
    // isCSV looks at the language alone, but canPreview also depends on the kind, so a PDF tab
    // offers no preview whatever its language.
    QTest::newRow("CSV in a PDF tab") << "CSV" << DocKind::pdf() << false << false << true << false;
    QTest::newRow("html lower case")
        << "html" << DocKind::text() << false << false << false << false;
  }

  void kindsOfLanguage() {
    QFETCH(QString, language);
    QFETCH(DocKind, kind);
    QFETCH(bool, markdown);
    QFETCH(bool, html);
    QFETCH(bool, csv);
    QFETCH(bool, canPreview);
    auto doc = document("");
    doc->setLanguage(language);
    doc->setKind(kind);
    QCOMPARE(doc->isMarkdown(), markdown);
    QCOMPARE(doc->isHTML(), html);
    QCOMPARE(doc->isCSV(), csv);
    QCOMPARE(doc->canPreview(), canPreview);
    QCOMPARE(doc->isText(), kind == DocKind::text());
  }

  void failedSaveChangesNothing() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    writeFile(path, "old");
    auto doc = document(QStringLiteral("old"), path, QStringLiteral("windows-1252"));
    // windows-1252 has no code for these two characters, so the text cannot be encoded and save
    // must throw.
    doc->editorDidChange(0, 3, u"日本");
    const QString language = doc->language();
    try {
      doc->save();
      QFAIL("saving characters windows-1252 lacks succeeded");
    } catch (const oc::client::CodeError &e) {
      QCOMPARE(QString::fromStdString(e.msg()),
               QStringLiteral("some characters cannot be represented in windows-1252"));
    }
    // The old bytes survive, so the encoding has to succeed before the file is truncated.
    QCOMPARE(fileBytes(path), QByteArray("old"));
    QCOMPARE(doc->isDirty(), true);
    QCOMPARE(doc->path(), std::optional(path));
    QCOMPARE(doc->language(), language);
    // The baseline is still the old text.
    doc->editorDidChange(0, 2, u"old");
    QCOMPARE(doc->isDirty(), false);
  }

  void saveToTargetTakesItsPathAndLanguage() {
    QTemporaryDir dir;
    auto doc = document(QString());
    doc->editorDidChange(0, 0, u"# Tiêu đề\n");
    const QString target = dir.filePath("notes.md");
    // Attached after the first edit, so the single signal counted below comes from the save.
    QSignalSpy path(doc.get(), &EditorDocument::pathChanged);
    // The target becomes the document's path, and its .md ending replaces the "Plain Text"
    // language given at creation.
    doc->save(target);
    QCOMPARE(fileBytes(target), QStringLiteral("# Tiêu đề\n").toUtf8());
    QCOMPARE(doc->path(), std::optional(target));
    QCOMPARE(doc->language(), QStringLiteral("Markdown"));
    QCOMPARE(doc->isDirty(), false);
    QCOMPARE(path.count(), 1);
  }

  void saveWritesNothing_data() {
    QTest::addColumn<DocKind>("kind");
    QTest::addColumn<bool>("withPath");
    QTest::newRow("untitled without a target") << DocKind::text() << false;
    QTest::newRow("PDF tab") << DocKind::pdf() << true;
    QTest::newRow("image tab") << DocKind::image() << true;
  }

  void saveWritesNothing() {
    QFETCH(DocKind, kind);
    QFETCH(bool, withPath);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    writeFile(path, "%PDF-1.4");
    // In the untitled row the file exists but the document has no path to it, so save has nowhere
    // to write and returns without an error.
    auto doc = document(QString(), withPath ? std::optional(path) : std::nullopt);
    doc->setKind(kind);
    // Makes the document dirty first; otherwise an unchanged file could simply mean there was
    // nothing to save.
    doc->editorDidChange(0, 0, u"x");
    doc->save();
    QCOMPARE(fileBytes(path), QByteArray("%PDF-1.4"));
    QCOMPARE(doc->isDirty(), true);
  }

  // The one-character U+0000 baseline of a changed encoding or line ending.
  void nulBaselineStaysDirtyUntilSaved() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    writeFile(path, "abc");
    auto doc = document(QStringLiteral("abc"), path);
    doc->setEncoding(QStringLiteral("UTF-16LE"));
    // No edit below produces a lone U+0000, so the text "abc" counts as changed although the file
    // holds the same letters: the new encoding has yet to be written.
    doc->restoreDirty(QString(QChar(u'\0')));
    QCOMPARE(doc->isDirty(), true);
    // Adds a letter and takes it away again. Against a baseline of "abc" this would end clean;
    // here it must not, or the pending encoding change would be lost from view.
    doc->editorDidChange(3, 0, u"d");
    doc->editorDidChange(3, 1, u"");
    QCOMPARE(doc->isDirty(), true);
    doc->save();
    QCOMPARE(doc->isDirty(), false);
    // The length is given because the literal holds zero bytes, and the constructor would
    // otherwise stop at the first one. Each letter takes two bytes, low byte first, with no byte
    // order mark.
    QCOMPARE(fileBytes(path), QByteArray("a\0b\0c\0", 6));
    // After the save the baseline is "abc" itself, so the same kind of round trip now ends clean.
    doc->editorDidChange(0, 0, u"x");
    doc->editorDidChange(0, 1, u"");
    QCOMPARE(doc->isDirty(), false);
  }

  // Restoring a session: the unsaved text back, then the file's text as the
  // baseline; an untitled tab's baseline is empty.
  void restoreDirty_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("original");
    QTest::addColumn<bool>("dirty");
    QTest::newRow("unsaved text over the file") << "new"
                                                << "old" << true;
    QTest::newRow("same text in another form") << "caf\u00e9"
                                               << "cafe\u0301" << false;
    // One code unit stands against a surrogate pair, so neither equal length nor equal units can
    // be assumed of canonically equal texts.
    QTest::newRow("astral ideograph and its canonical form") << "\u4e3d"
                                                             << "\U0002F800" << false;
    // The texts share a high surrogate: no comparison may start between it
    // and its low half.
    QTest::newRow("astral character and its decomposition") << "\U0001D157\U0001D165"
                                                            << "\U0001D15E" << false;
    QTest::newRow("astral neighbours of a decomposed letter") << "😀e\u0301😀"
                                                              << "😀\u00e9😀" << false;
    // The accents differ, acute against grave, so equal surroundings and an equal base letter must
    // not hide a real change.
    QTest::newRow("astral neighbours of another letter") << "😀e\u0301😀"
                                                         << "😀\u00e8😀" << true;
    QTest::newRow("untitled with text") << "draft"
                                        << "" << true;
    QTest::newRow("untitled without text") << ""
                                           << "" << false;
  }

  void restoreDirty() {
    QFETCH(QString, text);
    QFETCH(QString, original);
    QFETCH(bool, dirty);
    auto doc = document(original);
    // The text goes in before the baseline, the order used when a session is restored. The result
    // of restoreDirty comes from comparing the two, so it can also be clean.
    doc->setText(text);
    doc->restoreDirty(original);
    QCOMPARE(doc->isDirty(), dirty);
    // Whatever baseline was restored, saving makes the current text the new one, so each row ends
    // clean.
    doc->markSaved();
    QCOMPARE(doc->isDirty(), false);
  }
};

QTEST_GUILESS_MAIN(EditorDocumentTest)
#include "editor_document_test.moc"
