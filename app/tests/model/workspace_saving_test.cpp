// Saving documents, Save As and its target, saving all, reopening with an
// encoding and converting for the next save, against the real core.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_support.h"

using oc::model::EditorDocument;
using oc::model::Workspace;

namespace {

using oc::test::write;
using oc::test::read;

// Lists one level, hidden files included, so a temporary file left behind by a save would show up
// as well.
QStringList names(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

// The tests compare bytes on disk with the document's state, as a save has to get both right: the
// file's content and the path, encoding and dirty flag that the tab keeps.
class WorkspaceSavingTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }

  void saveWritesAndCleans() {
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "old\n");
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("a.txt"));
    doc->editorDidChange(QStringLiteral("new\n"));
    // Without an argument the active tab is saved, here the one just opened.
    ws.save();
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(read(dir.filePath("a.txt")), QByteArray("new\n"));
    QVERIFY(!doc->isDirty());
    QVERIFY(ws.saveWork().isActive());
  }

  // Saving a tab without a path writes nothing. It raises showSaveAs() and remembers which tab
  // asked, and the write happens when saveAs() is given a path.
  void untitledAsksForAPath() {
    QTemporaryDir dir;
    Workspace ws;
    EditorDocument *doc = ws.newTab();
    doc->editorDidChange(QStringLiteral("draft"));
    ws.save();
    QVERIFY(ws.showSaveAs());
    QVERIFY(names(dir.path()).isEmpty());
    QVERIFY(doc->isDirty());

    QCOMPARE(ws.takeSaveAsTarget(), doc);
    // Called without a target, saveAs() writes the active tab. The tab then takes over the path,
    // and its language follows the new extension.
    ws.saveAs(dir.filePath("draft.md"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(read(dir.filePath("draft.md")), QByteArray("draft"));
    QCOMPARE(doc->path(), std::optional(dir.filePath("draft.md")));
    QCOMPARE(doc->language(), QStringLiteral("Markdown"));
    QVERIFY(!doc->isDirty());
  }

  // The context menu's Save of an untitled tab that is not active saves
  // that tab, not the active one.
  void saveAsTargetIsTheAskingTab() {
    QTemporaryDir dir;
    Workspace ws;
    EditorDocument *asking = ws.newTab();
    asking->editorDidChange(QStringLiteral("asking"));
    EditorDocument *activeTab = ws.newTab();
    activeTab->editorDidChange(QStringLiteral("active"));
    QCOMPARE(ws.active(), activeTab);

    ws.save(asking);
    QVERIFY(ws.showSaveAs());
    EditorDocument *target = ws.takeSaveAsTarget();
    QCOMPARE(target, asking);
    // Taking the target also clears it, so a later Save As cannot pick up a tab that asked
    // earlier.
    QCOMPARE(ws.takeSaveAsTarget(), nullptr);
    ws.saveAs(dir.filePath("asking.txt"), target);
    QCOMPARE(read(dir.filePath("asking.txt")), QByteArray("asking"));
    QCOMPARE(asking->path(), std::optional(dir.filePath("asking.txt")));
    QVERIFY(!activeTab->path());
    QVERIFY(activeTab->isDirty());
  }

  // A target closed while the panel was open is not replaced by another tab.
  void saveAsOfAGoneTargetWritesNothing() {
    QTemporaryDir dir;
    Workspace ws;
    EditorDocument *asking = ws.newTab();
    // This tab becomes the active one and has text of its own. If saveAs() fell back to the active
    // tab, "other" would end up in x.txt.
    ws.newTab()->editorDidChange(QStringLiteral("other"));
    ws.save(asking);
    QPointer<EditorDocument> target = ws.takeSaveAsTarget();
    ws.close(asking);
    ws.saveAs(dir.filePath("x.txt"), target);  // not yet deleted: no longer a tab
    // close() leaves the document object to a deferred deletion. These two lines carry it out,
    // after which the QPointer is null.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!target);
    // A null target passed explicitly differs from leaving the argument out: it must write nothing
    // instead of choosing the active tab.
    ws.saveAs(dir.filePath("x.txt"), target);
    QVERIFY(names(dir.path()).isEmpty());
  }

  // A viewer tab holds no text, so any write from it would replace the real file with an empty
  // one. Each of these calls must pass it over without an error or a Save As request.
  void viewerTabsAreNeverWritten() {
    QTemporaryDir dir;
    const QByteArray pdf = "%PDF-1.4 not really\n";
    write(dir.filePath("doc.pdf"), pdf);
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("doc.pdf"));
    QVERIFY(doc);
    ws.save();
    ws.saveAs(dir.filePath("copy.txt"));
    ws.saveAll();
    ws.convert(doc, "UTF-8", true);
    ws.reopen(doc, "UTF-8");
    QCOMPARE(doc->text(), QString());
    QVERIFY(!doc->isDirty());
    QCOMPARE(read(dir.filePath("doc.pdf")), pdf);
    QCOMPARE(names(dir.path()), QStringList{"doc.pdf"});
    QVERIFY(!ws.showSaveAs());
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
  }

  void saveAllGoesOnAfterAFailure() {
    QTemporaryDir dir;
    write(dir.filePath("a/first.txt"), "1");
    write(dir.filePath("b/second.txt"), "2");
    Workspace ws;
    EditorDocument *first = ws.open(dir.filePath("a/first.txt"));
    EditorDocument *second = ws.open(dir.filePath("b/second.txt"));
    EditorDocument *untitled = ws.newTab();
    first->editorDidChange(QStringLiteral("1!"));
    second->editorDidChange(QStringLiteral("2!"));
    untitled->editorDidChange(QStringLiteral("draft"));
    // The first file's folder becomes a regular file: its save cannot succeed.
    QVERIFY(QDir(dir.filePath("a")).removeRecursively());
    write(dir.filePath("a"), "plain");

    ws.saveAll();
    // The error of the first file must still be there after the second one has been saved
    // successfully.
    QVERIFY2(ws.errorMessage() && ws.errorMessage()->contains("Not a directory"),
             qPrintable(ws.errorMessage().value_or("<none>")));
    QVERIFY(first->isDirty());
    QCOMPARE(read(dir.filePath("a")), QByteArray("plain"));
    QCOMPARE(read(dir.filePath("b/second.txt")), QByteArray("2!"));
    QVERIFY(!second->isDirty());
    // Save all leaves an untitled tab dirty and does not ask for a path.
    QVERIFY(untitled->isDirty());
    QVERIFY(!ws.showSaveAs());
  }

  // Converting changes how the next save encodes the text. The text stays the same and the file is
  // untouched until then.
  void convertToUtf8WithBom() {
    QTemporaryDir dir;
    write(dir.filePath("hi.txt"), "hi\n");
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("hi.txt"));
    ws.convert(doc, "UTF-8", true);
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QVERIFY(doc->isDirty());
    QCOMPARE(doc->text(), QStringLiteral("hi\n"));
    QCOMPARE(read(dir.filePath("hi.txt")), QByteArray("hi\n"));  // not yet written
    // An edit that is then taken back brings the text to its saved state. The document must stay
    // dirty all the same, because its encoding and BOM still differ from the file's.
    doc->editorDidChange(QStringLiteral("hi\nz"));
    doc->editorDidChange(QStringLiteral("hi\n"));
    QVERIFY(doc->isDirty());
    ws.save(doc);
    QCOMPARE(read(dir.filePath("hi.txt")), QByteArray("\xef\xbb\xbfhi\n"));
    QVERIFY(!doc->isDirty());
  }

  // An empty message means that any non-empty error will do.
  void convertRefusesWhatCannotBeWritten_data() {
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("message");
    QTest::newRow("a character windows-1252 lacks") << "windows-1252"
                                                    << "";
    QTest::newRow("an unknown encoding") << "nope"
                                         << "unknown encoding nope";
  }

  // The conversion is tested against the text before anything is changed, so a refusal leaves the
  // encoding, BOM and dirty state as they were.
  void convertRefusesWhatCannotBeWritten() {
    QFETCH(QString, encoding);
    QFETCH(QString, message);
    QTemporaryDir dir;
    write(dir.filePath("jp.txt"), "\xe6\x97\xa5\xe6\x9c\xac");
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("jp.txt"));
    QCOMPARE(doc->text(), QString::fromUtf8("日本"));
    const QString before = doc->encoding();
    ws.convert(doc, encoding, false);
    QVERIFY(ws.errorMessage() && !ws.errorMessage()->isEmpty());
    if (!message.isEmpty()) QCOMPARE(*ws.errorMessage(), message);
    QCOMPARE(doc->encoding(), before);
    QVERIFY(!doc->hasBom());
    QVERIFY(!doc->isDirty());
  }

  void saveAsKeepsEncodingAndLineEnding() {
    QTemporaryDir dir;
    Workspace ws;
    EditorDocument *doc = ws.newTab();
    doc->setEncoding("UTF-16LE");
    doc->setEol(oc::LineEnding::Crlf);
    doc->editorDidChange(QString::fromUtf8("a\né\n"));
    ws.saveAs(dir.filePath("wide.txt"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    // The 4 units of "a\né\n" become 6 once each LF is written as CR LF, hence 12 bytes and no
    // BOM. The length is given explicitly because the literal contains NUL bytes and would
    // otherwise be cut at the first one.
    QCOMPARE(read(dir.filePath("wide.txt")), QByteArray("a\0\r\0\n\0\xe9\0\r\0\n\0", 12));
  }

  void reopen_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encodingAfter");
    QTest::addColumn<oc::LineEnding>("eol");
    // CF F0 E8 are the letters of "При" in windows-1251. The CR LF becomes LF in the text and is
    // remembered as the document's line ending.
    QTest::newRow("windows-1251 with CR LF")
        << QByteArray("\xcf\xf0\xe8\r\n") << "windows-1251" << QString::fromUtf8("При\n")
        << "windows-1251" << oc::LineEnding::Crlf;
    // An empty encoding selects reloadFromDisk(), which reads the file again and keeps the
    // document's encoding.
    QTest::newRow("its own encoding drops the edits") << QByteArray("disk\n") << ""
                                                      << "disk\n"
                                                      << "UTF-8" << oc::LineEnding::Lf;
  }

  void reopen() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QFETCH(QString, encodingAfter);
    QFETCH(oc::LineEnding, eol);
    QTemporaryDir dir;
    write(dir.filePath("r.txt"), bytes);
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("r.txt"));
    doc->editorDidChange(QStringLiteral("edited"));
    const qint64 external = doc->externalRevision();
    if (encoding.isEmpty())
      ws.reloadFromDisk(doc);
    else
      ws.reopen(doc, encoding);
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(doc->text(), text);
    QCOMPARE(doc->encoding(), encodingAfter);
    QCOMPARE(doc->eol(), eol);
    QVERIFY(!doc->isDirty());
    // The revision goes up by exactly one for a text replaced from disk, and no caret move is left
    // pending.
    QCOMPARE(doc->externalRevision(), external + 1);
    QCOMPARE(doc->pendingSelection(), std::optional<oc::model::Utf16Range>());
  }

  void reopenWithUnknownEncodingKeepsEdits() {
    QTemporaryDir dir;
    write(dir.filePath("r.txt"), "disk\n");
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("r.txt"));
    doc->editorDidChange(QStringLiteral("edited"));
    // An unknown encoding has to be refused before the text is replaced, or the unsaved edit would
    // be lost to a failed reopen.
    ws.reopen(doc, "nope");
    QCOMPARE(ws.errorMessage(), std::optional<QString>("unknown encoding nope"));
    QCOMPARE(doc->text(), QStringLiteral("edited"));
    QCOMPARE(doc->encoding(), QStringLiteral("UTF-8"));
    QVERIFY(doc->isDirty());
  }
};

QTEST_GUILESS_MAIN(WorkspaceSavingTest)
#include "workspace_saving_test.moc"
