// The dialogs the window presents for the workspace's flags: the pickers,
// drops, Save As, the error alert and the unsaved-changes question. The
// file dialogs are answered by a fake; files live in a temporary folder.
#include <QAbstractButton>
#include <QMenu>
#include <QToolButton>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "test_files.h"
#include "test_support.h"
#include "window/editor_area.h"
#include "window/tab_bar.h"
#include "window_fixture.h"

using oc::model::EditorDocument;
using oc::model::Workspace;
using oc::test::FakeDialogs;
using oc::test::read;
using oc::test::WindowFixture;
using oc::test::write;
using oc::window::DialogRequest;
using Answer = oc::window::UnsavedGuard::Answer;

namespace {

// Writes each UTF-16 code unit low byte first, so "o" (U+006F) becomes 6f 00 and "日" (U+65E5)
// becomes e5 65. No byte order mark is added; a caller that wants one puts ff fe in front. A
// character outside the basic plane is two QChars and comes out as its two surrogates in order.
QByteArray utf16le(const QString &text) {
  QByteArray bytes;
  for (QChar unit : text) {
    bytes.append(char(unit.unicode() & 0xff));
    bytes.append(char(unit.unicode() >> 8));
  }
  return bytes;
}

// Drag and drop of these paths onto a widget, as the platform delivers it.
void dropOn(QWidget *target, const QStringList &paths) {
  // Both events below keep only a pointer to this object, so it has to live until the drop has
  // been delivered.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString &path : paths) urls.append(QUrl::fromLocalFile(path));
  // One URL that is no local file goes along with every drop, so a test that counts tabs
  // afterwards also proves that such a URL opens nothing.
  urls.append(QUrl(QStringLiteral("https://example.org/skipped")));
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  // sendEvent goes straight to the widget and past Qt's own drag handling, which delivers a drop
  // only where the enter was accepted. The helper therefore sends the enter itself and checks its
  // acceptance before dropping.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

}  // namespace

// Each test builds its own window and workspace, so no tab or flag carries over to the next. Where
// a test uses a temporary folder, it is declared before the fixture: locals are destroyed in
// reverse order, so the files outlast the window that has them open. A slot ending in _data
// supplies the rows for the slot of the same name.
class WindowDialogsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // The tests compare button and title texts such as "Save" and "Error", so the interface language
  // must not depend on the machine.
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }
  // Qt Test forgets the failing warning patterns when a test function ends, which is why they are
  // set before each one and not once in initTestCase().
  void init() { oc::test::failOnWarningsButSizeHints(); }

  void pickedFilesOpenInOrder() {
    QTemporaryDir dir;
    for (const char *name : {"a.txt", "b.txt", "c.txt"}) write(dir.filePath(name), name);
    WindowFixture f;
    f.window.show();
    // Raising the flag makes the window ask its dialog provider within the same call, so the
    // recorded request can be checked at once. The flag stays the sign of an open dialog until the
    // answer lowers it.
    f.workspace.setShowFilePicker(true);
    QCOMPARE(f.dialogs->open.size(), 1);
    QCOMPARE(f.dialogs->open[0].request.mode, DialogRequest::Mode::ExistingFiles);
    f.dialogs->answer({dir.filePath("a.txt"), dir.filePath("b.txt"), dir.filePath("c.txt")});
    QVERIFY(!f.workspace.showFilePicker());
    QCOMPARE(f.workspace.tabs().size(), 3);
    QCOMPARE(f.workspace.tabs()[0]->title(), QStringLiteral("a.txt"));
    QCOMPARE(f.workspace.tabs()[2]->title(), QStringLiteral("c.txt"));
    // Files open in the order picked and each becomes active in turn, so the last of the three
    // ends up in front.
    QCOMPARE(f.workspace.active(), f.workspace.tabs()[2]);
    // A file already open is only activated; a cancelled dialog opens nothing.
    f.workspace.setShowFilePicker(true);
    f.dialogs->answer({dir.filePath("a.txt")});
    QCOMPARE(f.workspace.tabs().size(), 3);
    QCOMPARE(f.workspace.active(), f.workspace.tabs()[0]);
    f.workspace.setShowFilePicker(true);
    // An empty list is how the provider reports a cancelled dialog. The flag must still drop, or
    // raising it again would be no change.
    f.dialogs->answer({});
    QVERIFY(!f.workspace.showFilePicker());
    QCOMPARE(f.workspace.tabs().size(), 3);
  }

  void pickedFolderBecomesTheRoot() {
    QTemporaryDir dir;
    WindowFixture f;
    // The window is never shown here: the request follows from the flag alone.
    f.workspace.setShowFolderPicker(true);
    QCOMPARE(f.dialogs->open[0].request.mode, DialogRequest::Mode::Directory);
    f.dialogs->answer({dir.path()});
    QVERIFY(!f.workspace.showFolderPicker());
    QCOMPARE(f.workspace.rootURL(), std::optional<QString>(dir.path()));
  }

  void dropOnTheEditorOpensFileAndFolder() {
    QTemporaryDir dir;
    write(dir.filePath("shown.txt"), "shown");
    write(dir.filePath("dropped.txt"), "dropped");
    QDir().mkpath(dir.filePath("proj"));
    WindowFixture f;
    f.window.show();
    EditorDocument *shown = f.workspace.open(dir.filePath("shown.txt"));
    oc::editor::CodeEditor *editor = f.window.editorFor(shown);
    // Polls while events run, so text that reaches the editor after open() has returned still
    // counts.
    QTRY_COMPARE(editor->toPlainText(), QStringLiteral("shown"));
    // The drop goes to the viewport because that is the widget under the pointer in a Qt scroll
    // area.
    dropOn(editor->viewport(), {dir.filePath("dropped.txt"), dir.filePath("proj")});
    QCOMPARE(f.workspace.rootURL(), std::optional<QString>(dir.filePath("proj")));
    // Two tabs are the one already open and dropped.txt: the folder became the root and the web
    // URL added nothing.
    QCOMPARE(f.workspace.tabs().size(), 2);
    QCOMPARE(f.workspace.tabs()[1]->title(), QStringLiteral("dropped.txt"));
    // A Qt text editor by default inserts dropped URLs as text. Neither the document nor the view
    // may have taken them.
    QCOMPARE(shown->text(), QStringLiteral("shown"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("shown"));
  }

  void saveAsKeepsEncodingBomAndLineEnding() {
    QTemporaryDir dir;
    // The byte order mark plus ten code units, 22 bytes in all, with CRLF line ends.
    write(dir.filePath("wide.txt"), "\xff\xfe" + utf16le(QStringLiteral("one\r\ntwo\r\n")));
    WindowFixture f;
    EditorDocument *doc = f.workspace.open(dir.filePath("wide.txt"));
    QCOMPARE(doc->encoding(), QStringLiteral("UTF-16LE"));
    // The editor hands over plain \n line ends. The CRLF expected in the copy can therefore come
    // only from what the document remembers of the file it was read from.
    doc->editorDidChange(QStringLiteral("one\ntwo\nthree\n"));
    f.workspace.setShowSaveAs(true);
    QCOMPARE(f.dialogs->open.size(), 1);
    const DialogRequest request = f.dialogs->open[0].request;
    QCOMPARE(request.mode, DialogRequest::Mode::SaveFile);
    QCOMPARE(request.suggestedName, QStringLiteral("wide.txt"));
    QCOMPARE(request.directory, dir.path());
    f.dialogs->answer({dir.filePath("copy.txt")});
    QVERIFY(!f.workspace.showSaveAs());
    // Seventeen code units after the mark, 36 bytes: the added third line gets CRLF like the
    // others.
    QCOMPARE(read(dir.filePath("copy.txt")),
             "\xff\xfe" + utf16le(QStringLiteral("one\r\ntwo\r\nthree\r\n")));
    // Save As moves the tab to the new file: path, title and window title follow, and the tab
    // counts as saved.
    QCOMPARE(doc->path(), std::optional<QString>(dir.filePath("copy.txt")));
    QCOMPARE(doc->title(), QStringLiteral("copy.txt"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("copy.txt"));
    QVERIFY(!doc->isDirty());
  }

  // Tries both ways into Save As, the workspace flag and the direct call for one document. Neither
  // may open a dialog for a document that isn't text, and the flag must not stay raised.
  void saveAsOfOtherKindsWritesNothing() {
    QTemporaryDir dir;
    write(dir.filePath("paper.pdf"), "%PDF-1.4 not read");
    WindowFixture f;
    EditorDocument *pdf = f.workspace.open(dir.filePath("paper.pdf"));
    QVERIFY(pdf && !pdf->isText());
    f.workspace.setShowSaveAs(true);
    QVERIFY(f.dialogs->open.isEmpty());
    QVERIFY(!f.workspace.showSaveAs());
    f.window.showSaveAsFor(pdf);
    QVERIFY(f.dialogs->open.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"paper.pdf"});
    QCOMPARE(read(dir.filePath("paper.pdf")), QByteArray("%PDF-1.4 not read"));
  }

  void failedSaveAsLeavesTargetAndTab() {
    QTemporaryDir dir;
    write(dir.filePath("latin.txt"), "abc\n");
    write(dir.filePath("target.txt"), "keep");
    WindowFixture f;
    f.window.show();
    EditorDocument *doc = f.workspace.open(dir.filePath("latin.txt"));
    // windows-1252 has no code for the two Japanese characters typed next, so encoding the text
    // fails. That has to happen before the target is touched, as its old content "keep" shows.
    doc->setEncoding(QStringLiteral("windows-1252"));
    doc->editorDidChange(QString::fromUtf8("abc 日本\n"));
    f.workspace.setShowSaveAs(true);
    f.dialogs->answer({dir.filePath("target.txt")});
    QCOMPARE(read(dir.filePath("target.txt")), QByteArray("keep"));
    // After the failure the tab still belongs to its old file and is still dirty, so the edit can
    // be saved again elsewhere.
    QCOMPARE(doc->path(), std::optional<QString>(dir.filePath("latin.txt")));
    QVERIFY(doc->isDirty());
    QVERIFY(!f.workspace.showSaveAs());
    // The core's message reaches the alert.
    QVERIFY(f.window.errorBox());
    QCOMPARE(f.window.errorBox()->text(), *f.workspace.errorMessage());
  }

  // The menu belongs to the first tab while the second is active. A save that went by the active
  // tab would write "second text" and give the wrong tab a path.
  void tabMenuSaveOfAnInactiveUntitledTab() {
    QTemporaryDir dir;
    WindowFixture f;
    f.window.show();
    EditorDocument *first = f.workspace.newTab();
    first->editorDidChange(QStringLiteral("first text"));
    EditorDocument *second = f.workspace.newTab();
    second->editorDidChange(QStringLiteral("second text"));
    QCOMPARE(f.workspace.active(), second);
    QMenu *menu = f.window.editorArea()->tabBar()->itemFor(first)->makeContextMenu();
    menu->actions().first()->trigger();
    QCOMPARE(f.dialogs->open.size(), 1);
    QCOMPARE(f.dialogs->open[0].request.suggestedName, first->title());
    // An untitled document has no folder of its own, so the dialog starts in the home folder.
    QCOMPARE(f.dialogs->open[0].request.directory, QDir::homePath());
    f.dialogs->answer({dir.filePath("first.txt")});
    QCOMPARE(read(dir.filePath("first.txt")), QByteArray("first text"));
    QCOMPARE(first->path(), std::optional<QString>(dir.filePath("first.txt")));
    QVERIFY(!second->path());
    QVERIFY(second->isDirty());
    delete menu;
  }

  void oneAlertShowsTheNewestMessage() {
    WindowFixture f;
    f.window.show();
    f.workspace.report(QStringLiteral("first failure"));
    // A QPointer turns null when the box is deleted, which lets the test watch its end without
    // touching freed memory.
    QPointer<QMessageBox> box = f.window.errorBox();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
    f.workspace.report(QStringLiteral("second failure"));
    // A second message while the alert is up replaces the text in the same box; no second alert is
    // stacked on it.
    QCOMPARE(f.window.errorBox(), box.data());
    QCOMPARE(f.window.findChildren<QMessageBox *>().size(), 1);
    QCOMPARE(box->text(), QStringLiteral("second failure"));
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons()[0]->text(), QStringLiteral("OK"));
    box->buttons()[0]->click();
    QVERIFY(!f.workspace.errorMessage());
    // The window lets go of the box as soon as it is dismissed, but the object may be deleted only
    // later in the event loop, hence the polling on the next check.
    QVERIFY(!f.window.errorBox());
    QTRY_VERIFY(!box);
    // Escape closes it too, and clears the message as well.
    f.workspace.report(QStringLiteral("third"));
    // QMessageBox treats a lone button as its escape button, so Escape works without further
    // setup.
    QTest::keyClick(f.window.errorBox(), Qt::Key_Escape);
    QVERIFY(!f.workspace.errorMessage());
  }

  // An empty saveAsAnswer stands for a cancelled dialog and is used only by the untitled rows. A
  // null onDisk means that no file may have been written, unlike "old", which means the file must
  // be unchanged.
  void guardDecidesWhetherTheTabCloses_data() {
    QTest::addColumn<bool>("titled");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("saveAsAnswer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("cancel keeps it") << true << Answer::Cancel << QStringList() << false
                                     << QByteArray("old");
    QTest::newRow("don't save closes it") << true << Answer::Discard << QStringList() << true
                                          << QByteArray("old");
    QTest::newRow("save writes, then closes") << true << Answer::Save << QStringList() << true
                                              << QByteArray("new");
    QTest::newRow("untitled, save as cancelled") << false << Answer::Save << QStringList()
                                                 << false << QByteArray();
    QTest::newRow("untitled, saved as") << false << Answer::Save << QStringList{"saved.txt"}
                                        << true << QByteArray("new");
  }
  void guardDecidesWhetherTheTabCloses() {
    QFETCH(bool, titled);
    QFETCH(Answer, answer);
    QFETCH(QStringList, saveAsAnswer);
    QFETCH(bool, closed);
    QFETCH(QByteArray, onDisk);
    QTemporaryDir dir;
    write(dir.filePath("doc.txt"), "old");
    WindowFixture f;
    // Must be set before closeDocument(): the fixture replies to the question from inside that
    // call.
    f.answer = answer;
    EditorDocument *doc = titled ? f.workspace.open(dir.filePath("doc.txt")) : f.workspace.newTab();
    doc->editorDidChange(QStringLiteral("new"));
    // A closed document may be deleted, which makes this null. The tab list doesn't contain null,
    // so the check below reads "closed" without using a dangling pointer.
    QPointer<EditorDocument> watch(doc);
    f.window.closeDocument(doc);
    QCOMPARE(f.questions, 1);
    // Only an untitled tab answered with Save needs a second dialog, and its closing hangs on that
    // answer: a path saves and closes, a cancel keeps the tab.
    if (!titled && answer == Answer::Save) {
      QCOMPARE(f.dialogs->open.size(), 1);
      QStringList paths;
      // The rows hold bare names because the temporary folder doesn't exist yet when they are
      // built.
      for (const QString &name : saveAsAnswer) paths.append(dir.filePath(name));
      f.dialogs->answer(paths);
    }
    QCOMPARE(f.workspace.tabs().contains(watch.data()), !closed);
    const QString file = titled ? dir.filePath("doc.txt") : dir.filePath("saved.txt");
    if (!onDisk.isNull()) QCOMPARE(read(file), onDisk);
    else QVERIFY(!QFile::exists(dir.filePath("saved.txt")));
  }

  void everyCloseOfADirtyTabAsksFirst_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("tab cross") << "cross";
    QTest::newRow("tab menu") << "tab menu";
    QTest::newRow("more menu") << "more menu";
  }
  void everyCloseOfADirtyTabAsksFirst() {
    QFETCH(QString, route);
    WindowFixture f;
    f.window.show();
    EditorDocument *doc = f.workspace.newTab();
    doc->editorDidChange(QStringLiteral("unsaved"));
    oc::window::TabItem *item = f.window.editorArea()->tabBar()->itemFor(doc);
    // Runs the route named by the row. It is called twice with the same tab item, which works
    // because a cancelled close leaves the tab in place.
    const auto close = [&] {
      if (route == u"cross") {
        item->closeButton()->click();
      } else if (route == u"tab menu") {
        QMenu *menu = item->makeContextMenu();
        menu->actions()[1]->trigger();
        delete menu;
      } else {
        f.window.editorArea()->prepareMoreMenu();
        f.window.editorArea()->moreEntry("closeTab")->trigger();
      }
    };
    f.answer = Answer::Cancel;
    close();
    QCOMPARE(f.questions, 1);
    QCOMPARE(f.workspace.tabs().size(), 1);
    f.answer = Answer::Discard;
    // The second attempt must ask again: an earlier Cancel is not remembered, so the count goes
    // from 1 to 2.
    close();
    QCOMPARE(f.questions, 2);
    QVERIFY(f.workspace.tabs().isEmpty());
  }

  void moreMenuSaveOfAnUntitledTabAsksWhere() {
    QTemporaryDir dir;
    WindowFixture f;
    EditorDocument *doc = f.workspace.newTab();
    doc->editorDidChange(QStringLiteral("text"));
    f.window.editorArea()->prepareMoreMenu();
    f.window.editorArea()->moreEntry("save")->trigger();
    QCOMPARE(f.dialogs->open.size(), 1);
    QCOMPARE(f.dialogs->open[0].request.suggestedName, doc->title());
    // Cancelled: nothing changes and the flag is back.
    f.dialogs->answer({});
    QVERIFY(!f.workspace.showSaveAs());
    QVERIFY(!doc->path());
    QVERIFY(doc->isDirty());
    // Cancelling is a choice and not a failure, so no alert may follow.
    QVERIFY(!f.workspace.errorMessage());
  }

  // A new tab with nothing typed is not dirty, so it closes within the call and the guard's
  // answerer is never reached.
  void cleanTabClosesWithoutAQuestion() {
    WindowFixture f;
    EditorDocument *doc = f.workspace.newTab();
    f.window.closeDocument(doc);
    QCOMPARE(f.questions, 0);
    QVERIFY(f.workspace.tabs().isEmpty());
  }

  // Builds the window without the fixture, whose answerer would stand in for the question. This
  // way the real message box appears.
  void unsavedQuestionAsksWithItsThreeButtons() {
    Workspace workspace;
    oc::window::MainWindow window(workspace, oc::model::Prefs::instance(),
                                  oc::editor::Appearance::instance());
    window.show();
    EditorDocument *doc = workspace.newTab();
    doc->editorDidChange(QStringLiteral("x"));
    window.closeDocument(doc);
    // closeDocument() returns while the question is still open, so the test can look up the box
    // and operate it.
    QMessageBox *box = window.findChild<QMessageBox *>();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(box->windowTitle(), QStringLiteral("Unsaved changes"));
    QVERIFY(box->text().contains(doc->title()));
    QVERIFY(!box->informativeText().isEmpty());
    QStringList labels;
    for (QAbstractButton *button : box->buttons()) labels.append(button->text());
    QCOMPARE(labels.size(), 3);
    // Enter saves and Escape cancels, so neither key can throw the text away.
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Save"));
    QCOMPARE(box->escapeButton()->text(), QStringLiteral("Cancel"));
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(workspace.tabs().size(), 1);
    window.closeDocument(doc);
    box = window.findChild<QMessageBox *>();
    // Finds the button by its "answer" property, which depends neither on the label's language nor
    // on the platform's button order.
    for (QAbstractButton *button : box->buttons())
      if (button->property("answer").toString() == u"discard") button->click();
    QVERIFY(workspace.tabs().isEmpty());
  }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(WindowDialogsTest)
#include "window_dialogs_test.moc"
