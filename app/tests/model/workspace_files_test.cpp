// Opening files and folders into the workspace, the folder tree's file
// operations, the file list and reopening a closed tab, against the real
// core on real files.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"
#include "core_client.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_support.h"

using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::model::Utf16Range;
using oc::model::Workspace;

// Lets Qt Test carry the optional range through a QVariant, which the "column" column of
// caretJump_data and its QFETCH rely on. The macro has to stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(std::optional<Utf16Range>)

namespace {

using oc::test::write;
using oc::test::read;

// The entries of a folder, recursively, as relative paths: what a refused
// operation must leave as it was.
QStringList entries(const QString &folder) {
  QStringList out;
  QDir dir(folder);
  // Hidden and System add dot files, FIFOs and dangling links, so a leftover of those sorts shows
  // up too. NoDotAndDotDot is what lets the recursion end, as "." would list the same folder
  // again.
  for (const QFileInfo &info : dir.entryInfoList(
           QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
    out.append(info.fileName());
    // A link to a folder is listed but not entered, so a link that points back up cannot cause
    // endless recursion.
    if (info.isDir() && !info.isSymLink())
      for (const QString &inner : entries(info.filePath()))
        out.append(info.fileName() + "/" + inner);
  }
  return out;
}

// Asks the core directly for the language of a line, so that firstLineLanguage can compare the
// workspace's answer with it instead of hard-coding a language name.
QString coreFirstLineLanguage(const char *line) {
  return oc::model::fromCore(oc::client::languageForFirstLine(line));
}

// A workspace that remembers its folder in this store.
oc::model::WorkspaceConfig storedIn(Prefs &prefs) {
  oc::model::WorkspaceConfig config;
  config.prefs = &prefs;
  return config;
}

// A null node and a folder that has not been listed yet (null children) both give an empty list,
// just like a listed but empty folder. A test that must tell these apart has to look at children()
// itself.
QStringList childNames(const oc::model::FileNode *node) {
  QStringList names;
  if (node && node->children())
    for (const auto &child : *node->children()) names.append(child->name());
  return names;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for the
// test of the same name. Most tests build their own workspace and temporary folder, so they don't
// depend on the order in which they run.
class WorkspaceFilesTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;
  // The folder behind this lives as long as the test object and is shared by its tests, so each
  // test must use names that no other test relies on. Several preference files are kept here to
  // stay out of the folder under test.
  QString at(const QString &relative) const { return dir_.filePath(relative); }

 private slots:
  // Runs once before the first test. It pins the string table to English, because several tests
  // compare whole messages such as "This looks like a binary file."
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }

  // ---- opening a file

  void openTwiceGivesOneTab_data() {
    QTest::addColumn<QString>("second");  // how the second open names the file
    QTest::newRow("the same path") << "x.txt";
    QTest::newRow("a . component") << "./x.txt";
    QTest::newRow("a .. component") << "d/../x.txt";
    QTest::newRow("a symbolic link") << "link.txt";
  }

  // A file that is already open is found by the file it leads to, not by the spelling of its path.
  // Opening it again must activate the existing tab and move its caret without reading the disk
  // over the unsaved edit.
  void openTwiceGivesOneTab() {
    QFETCH(QString, second);
    QTemporaryDir dir;
    write(dir.filePath("x.txt"), "one\ntwo\n");
    QDir().mkpath(dir.filePath("d"));
    QVERIFY(QFile::link(dir.filePath("x.txt"), dir.filePath("link.txt")));
    Workspace ws;
    EditorDocument *first = ws.open(dir.filePath("x.txt"));
    QVERIFY(first);
    first->editorDidChange(QStringLiteral("edited\nline two\n"));
    // Puts another tab in front, so the check of active() below shows that the second open really
    // switches back.
    ws.newTab();

    EditorDocument *again = ws.open(dir.path() + "/" + second, 2);
    QCOMPARE(again, first);
    QCOMPARE(ws.tabs().size(), 2);
    QCOMPARE(ws.active(), first);
    QCOMPARE(first->text(), QStringLiteral("edited\nline two\n"));
    QVERIFY(first->isDirty());
    QCOMPARE(first->selection(), Utf16Range(7, 0));
    QCOMPARE(first->pendingSelection(), std::optional(Utf16Range(7, 0)));
  }

  // Linux names are bytes: two normalisations of "café" are two files.
  void normalisationFormsAreTwoFiles() {
    const QString nfc = QString::fromUtf8("caf\u00e9.txt");
    const QString nfd = nfc.normalized(QString::NormalizationForm_D);
    // Guards the test itself: if both forms were the same string, there would be one file and the
    // checks below would mean nothing.
    QVERIFY(nfc != nfd);
    write(at(nfc), "composed");
    write(at(nfd), "decomposed");
    Workspace ws;
    EditorDocument *a = ws.open(at(nfc));
    EditorDocument *b = ws.open(at(nfd));
    // Distinct tabs are not enough, so the texts are compared as well: each tab must have read the
    // file of its own name.
    QVERIFY(a && b && a != b);
    QCOMPARE(ws.tabs().size(), 2);
    QCOMPARE(a->text(), QStringLiteral("composed"));
    QCOMPARE(b->text(), QStringLiteral("decomposed"));
  }

  // Lines count from 1, while a column range is a zero-based UTF-16 offset and length within its
  // line. The expected selection is counted from the start of the whole text.
  void caretJump_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<std::optional<Utf16Range>>("column");
    QTest::addColumn<Utf16Range>("selection");
    const std::optional<Utf16Range> none;
    QByteArray ten = "1";
    for (int i = 2; i <= 10; ++i) ten += "\n" + QByteArray::number(i);
    QTest::newRow("a column range on line 3")
        << QByteArray("l1\nl2\nabcdefghijk\n") << qint64(3) << std::optional(Utf16Range(4, 5))
        << Utf16Range(10, 5);
    QTest::newRow("past the end, no final break: the last line's start")
        << ten << qint64(1000) << none << Utf16Range(18, 0);
    QTest::newRow("past the end after a final break: the very end")
        << ten + "\n"
        << qint64(1000) << none << Utf16Range(21, 0);
    QTest::newRow("line 0: the start") << ten << qint64(0) << none << Utf16Range(0, 0);
    QTest::newRow("line 1: the start") << ten << qint64(1) << none << Utf16Range(0, 0);
    QTest::newRow("a file's CR LF is LF in the text; U+2028 breaks a line")
        << QByteArray(
               "a\r\nb\xe2\x80\xa8"
               "c")
        << qint64(3) << none << Utf16Range(4, 0);
  }

  void caretJump() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, line);
    QFETCH(std::optional<Utf16Range>, column);
    QFETCH(Utf16Range, selection);
    QTemporaryDir dir;
    write(dir.filePath("t.txt"), text);
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("t.txt"), line, column);
    QVERIFY(doc);
    QCOMPARE(doc->selection(), selection);
    // The same range must also be left as the pending selection, and placing the caret must not
    // count as an edit.
    QCOMPARE(doc->pendingSelection(), std::optional(selection));
    QVERIFY(!doc->isDirty());
  }

  // Covers which line is inspected and how long the text may be. Empty lines before the first line
  // with text are skipped.
  void firstLineLanguage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("detected");
    const QString shebang = QStringLiteral("#!/bin/sh\n");
    QTest::newRow("an interpreter line") << QStringLiteral("#!/bin/sh\necho\n") << true;
    QTest::newRow("after empty lines") << QStringLiteral("\n\n#!/bin/sh\n") << true;
    // The first line with its break has 10 characters, and 10 + 4086 = 4096, which is already too
    // long for detection.
    QTest::newRow("4096 characters: too long") << shebang + QString(4086, u'a') << false;
    // An emoji is one character but two UTF-16 units, giving 10 + 3000 = 3010 characters in 10 +
    // 6000 = 6010 units. Detection still works above 4096 units, so the limit must be counted in
    // characters.
    QTest::newRow("3010 characters in 6010 UTF-16 units")
        << shebang + QString::fromUtf8("\U0001F600").repeated(3000) << true;
    QTest::newRow("no line with text") << QStringLiteral("\n\n") << false;
  }

  void firstLineLanguage() {
    QFETCH(QString, text);
    QFETCH(bool, detected);
    const QString shell = coreFirstLineLanguage("#!/bin/sh");
    // Without this check, a core that recognised nothing would make the "detected" rows compare
    // two equal fallbacks and pass.
    QVERIFY(!shell.isEmpty() && shell != u"Plain Text");
    QTemporaryDir dir;
    write(dir.filePath("s.txt"), text.toUtf8());
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("s.txt"));
    QVERIFY(doc);
    QCOMPARE(doc->language(), detected ? shell : QStringLiteral("Plain Text"));
  }

  // A file whose path names a language keeps it, whatever its first line says.
  void pathLanguageWins() {
    write(at("p.py"), "#!/bin/sh\n");
    Workspace ws;
    QCOMPARE(ws.open(at("p.py"))->language(), QStringLiteral("Python"));
  }

  // An absent optional means that no warning is expected. The warning belongs to the document and
  // is separate from the workspace's error message, which must stay unset in each row.
  void warnings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reopenAs");  // empty: as opened
    QTest::addColumn<std::optional<QString>>("warning");
    // 0xFF cannot occur in UTF-8, so forcing that encoding leaves a byte that cannot be decoded.
    // The literal is split after \xff because c and d are hex digits and would extend the escape.
    QTest::newRow("bad bytes reopened as UTF-8")
        << QByteArray(
               "ab\xff"
               "cd")
        << "UTF-8" << std::optional<QString>("Some bytes could not be decoded in UTF-8.");
    QTest::newRow("NUL bytes: binary")
        << QByteArray(64, '\0') << "" << std::optional<QString>("This looks like a binary file.");
    // NUL is valid UTF-8, so once the encoding is chosen explicitly, the text decodes without loss
    // and the binary warning goes away.
    QTest::newRow("binary reopened as UTF-8: gone")
        << QByteArray(64, '\0') << "UTF-8" << std::optional<QString>();
    QTest::newRow("clean text: none") << QByteArray("plain\n") << "" << std::optional<QString>();
  }

  void warnings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reopenAs);
    QFETCH(std::optional<QString>, warning);
    QTemporaryDir dir;
    write(dir.filePath("w.txt"), bytes);
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("w.txt"));
    QVERIFY(doc);
    if (!reopenAs.isEmpty()) ws.reopen(doc, reopenAs);
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(doc->warning(), warning);
    QVERIFY(!doc->isDirty());
  }

  // Each row is a path that cannot be read as a text file. The message is matched as a substring,
  // so a row may give just the part of the core's wording that matters.
  void unreadablePaths_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("message");  // the core's, or a part of it
    QTest::newRow("missing") << "nothing.txt"
                             << "No such file or directory (os error 2)";
    QTest::newRow("a FIFO") << "fifo.txt"
                            << "not a regular file";
    QTest::newRow("a folder") << "folder.txt"
                              << "Is a directory (os error 21)";
    QTest::newRow("below a regular file") << "plain/x.txt"
                                          << "Not a directory";
  }

  void unreadablePaths() {
    QFETCH(QString, relative);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
    // open must therefore refuse it by its file type, or this row would hang.
    QVERIFY(mkfifo(QFile::encodeName(dir.filePath("fifo.txt")).constData(), 0600) == 0);
    QDir().mkpath(dir.filePath("folder.txt"));
    write(dir.filePath("plain"), "x");
    Workspace ws;
    // A failed open returns null, adds no tab and leaves its reason in errorMessage().
    QCOMPARE(ws.open(dir.filePath(relative)), nullptr);
    QVERIFY(ws.tabs().isEmpty());
    QVERIFY2(ws.errorMessage() && ws.errorMessage()->contains(message),
             qPrintable(ws.errorMessage().value_or("<none>")));
  }

  void viewerTabsAreNotRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<oc::model::DocKind::Case>("kind");
    QTest::newRow("a missing PDF in capitals") << "Missing.PDF" << oc::model::DocKind::Case::pdf;
    QTest::newRow("a missing image") << "gone.png" << oc::model::DocKind::Case::image;
  }

  // The kind comes from the file name, whatever its case, and a viewer's content is not loaded as
  // text. A missing file therefore still gets a tab without an error, and the line and column
  // passed here have no effect on the selection.
  void viewerTabsAreNotRead() {
    QFETCH(QString, name);
    QFETCH(oc::model::DocKind::Case, kind);
    Workspace ws;
    EditorDocument *doc = ws.open(at(name), 5, Utf16Range(1, 2));
    QVERIFY(doc);
    QCOMPARE(doc->kind().kind(), kind);
    QCOMPARE(doc->text(), QString());
    QCOMPARE(doc->selection(), Utf16Range());
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    // Finding an open tab again must also work for a path that does not exist on disk.
    QCOMPARE(ws.open(at(name)), doc);
  }

  // ---- the folder

  void recentFolders() {
    Workspace ws;
    QStringList opened;
    for (int i = 1; i <= 11; ++i) {
      const QString folder = at("r/" + oc::test::decimal(i));
      QDir().mkpath(folder);
      ws.openFolder(folder + "/");  // a trailing "/" is dropped
      opened.prepend(folder);
    }
    // After eleven folders the expected list runs from r/11 down to r/2, so r/1 has dropped off
    // the end.
    QCOMPARE(ws.recentFolders(), opened.first(10));
    const QString fifth = at("r/5");
    // r/5 is already in the list, so opening it moves it to the front. The size stays 10 and the
    // folder occurs once.
    ws.openFolder(fifth);
    QCOMPARE(ws.recentFolders().size(), 10);
    QCOMPARE(ws.recentFolders().first(), fifth);
    QCOMPARE(ws.recentFolders().count(fifth), 1);
    QCOMPARE(ws.rootURL(), std::optional(fifth));
  }

  // Follows the open folder through the tree, the stored bookmark, the recent list and the timer
  // for saving the work. The file opened beforehand shows that closing the folder leaves the tabs
  // alone.
  void openAndCloseFolder() {
    QTemporaryDir dir;
    write(dir.filePath("b.txt"), "b");
    write(dir.filePath(".hidden"), "h");
    write(dir.filePath("sub/inner.txt"), "i");
    Prefs prefs(dir.filePath("prefs.ini"));
    Workspace ws(storedIn(prefs));
    ws.open(dir.filePath("b.txt"));
    QSignalSpy saves(&ws.saveWork(), &QTimer::timeout);

    ws.openFolder(dir.path());
    QVERIFY(ws.root());
    QCOMPARE(ws.root()->path(), dir.path());
    QCOMPARE(ws.root()->name(), QFileInfo(dir.path()).fileName());
    QVERIFY(ws.root()->expanded());
    // Folders come before files, and names starting with a dot are left out. The store's own file
    // appears because it lies in the opened folder.
    QCOMPARE(childNames(ws.root()), QStringList({"sub", "b.txt", "prefs.ini"}));
    QCOMPARE(prefs.bytes(Prefs::rootBookmark), std::optional(dir.path().toUtf8()));
    QVERIFY(ws.saveWork().isActive());

    ws.closeFolder();
    QCOMPARE(ws.root(), nullptr);
    QCOMPARE(ws.rootURL(), std::optional<QString>());
    QCOMPARE(ws.tabs().size(), 1);
    // Closing forgets the current folder and its bookmark, but the folder stays among the recent
    // ones.
    QCOMPARE(ws.recentFolders(), QStringList{dir.path()});
    QCOMPARE(prefs.bytes(Prefs::rootBookmark), std::optional<QByteArray>());
    QVERIFY(ws.saveWork().isActive());
  }

  // Dropping a trailing "/" must not turn the root folder into an empty path. Relative paths below
  // it must also lose just that one slash: "/etc/hosts" becomes "etc/hosts".
  void rootFolderKeepsItsSlash() {
    Prefs prefs(at("root-prefs.ini"));
    Workspace ws(storedIn(prefs));
    ws.openFolder("/");
    QCOMPARE(ws.rootURL(), std::optional<QString>("/"));
    QCOMPARE(ws.relativePath("/etc/hosts"), QStringLiteral("etc/hosts"));
    QCOMPARE(ws.relativePath("/"), QString());
  }

  void refreshListsOnlyListedFolders() {
    QTemporaryDir dir;
    write(dir.filePath("open/a.txt"), "a");
    write(dir.filePath("shut/a.txt"), "a");
    Prefs prefs(dir.filePath("p.ini"));
    Workspace ws(storedIn(prefs));
    ws.openFolder(dir.path());
    oc::model::FileNode *open = nullptr, *shut = nullptr;
    for (const auto &child : *ws.root()->children())
      (child->name() == u"open" ? open : shut) = child.get();
    QVERIFY(open && shut);
    // Expanding the folder lists it for the first time. The file written next is therefore unknown
    // to the tree until refreshTree() lists the folder again.
    open->toggle();
    write(dir.filePath("open/b.txt"), "b");
    ws.refreshTree();
    // The node pointer was taken before the refresh, so the refresh has to update the existing
    // node and keep it expanded rather than build a new one.
    QCOMPARE(childNames(open), QStringList({"a.txt", "b.txt"}));
    QVERIFY(open->expanded());
    QVERIFY(!shut->children());
  }

  // ---- file operations

  void createFile() {
    QTemporaryDir dir;
    Prefs prefs(dir.filePath("p.ini"));
    Workspace ws(storedIn(prefs));
    ws.openFolder(dir.path());
    EditorDocument *doc = ws.createFile(dir.path(), "new.md");
    QVERIFY(doc);
    QCOMPARE(ws.active(), doc);
    QCOMPARE(doc->path(), std::optional(dir.filePath("new.md")));
    QCOMPARE(doc->language(), QStringLiteral("Markdown"));
    QVERIFY(childNames(ws.root()).contains("new.md"));

    ws.createFolder(dir.path(), "made");
    QVERIFY(QFileInfo(dir.filePath("made")).isDir());
    QVERIFY(childNames(ws.root()).contains("made"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
  }

  // For createFile and createFolder the "folder" column is the parent. For rename it is the item
  // to rename, and "name" is its new name.
  void fileOperationFailures_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("folder");  // relative to the fixture
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("new file onto an existing one") << "createFile"
                                                   << ""
                                                   << "a.txt"
                                                   << "already exists";
    QTest::newRow("new folder onto an existing file") << "createFolder"
                                                      << ""
                                                      << "a.txt"
                                                      << "File exists (os error 17)";
    QTest::newRow("rename onto an existing file") << "rename"
                                                  << "a.txt"
                                                  << "b.txt"
                                                  << "already exists";
    QTest::newRow("new file in a missing folder") << "createFile"
                                                  << "missing"
                                                  << "x.txt"
                                                  << "No such file or directory";
  }

  // A failed operation must report its reason and change nothing: not the tabs, the files on disk
  // or the cached file list.
  void fileOperationFailures() {
    QFETCH(QString, operation);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "a");
    write(dir.filePath("b.txt"), "b");
    // The store lies outside the fixture, since its file would otherwise appear in the exact
    // listing of the folder below.
    Prefs prefs(at("fail-prefs.ini"));
    Workspace ws(storedIn(prefs));
    ws.openFolder(dir.path());
    ws.open(dir.filePath("a.txt"));
    // Asking for the list fills the cache. That makes the later check on fileListCache()
    // meaningful, as the cache could otherwise be empty for lack of a walk.
    const QStringList before = ws.allFiles();
    const QString base = folder.isEmpty() ? dir.path() : dir.filePath(folder);
    if (operation == u"createFile") ws.createFile(base, name);
    if (operation == u"createFolder") ws.createFolder(base, name);
    if (operation == u"rename") ws.rename(base, name);
    QVERIFY2(ws.errorMessage() && ws.errorMessage()->contains(message),
             qPrintable(ws.errorMessage().value_or("<none>")));
    QCOMPARE(ws.tabs().size(), 1);
    QCOMPARE(ws.tabs()[0]->path(), std::optional(dir.filePath("a.txt")));
    QCOMPARE(entries(dir.path()), QStringList({"a.txt", "b.txt"}));
    QCOMPARE(read(dir.filePath("b.txt")), QByteArray("b"));
    QVERIFY(ws.fileListCache());  // nothing cleared
    QCOMPARE(ws.allFiles(), before);
  }

  // Each name is tried with all three operations, as each must refuse a name that is not a single
  // path component.
  void refusedNames_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    for (const char *op : {"createFile", "createFolder", "rename"}) {
      const QString o = QString::fromLatin1(op);
      QTest::addRow("%s: empty", op) << o << QString();
      QTest::addRow("%s: .", op) << o << ".";
      QTest::addRow("%s: ..", op) << o << "..";
      QTest::addRow("%s: ../x leaves the folder", op) << o << "../x";
      QTest::addRow("%s: a/b", op) << o << "a/b";
      QTest::addRow("%s: NUL", op) << o << QString(QStringLiteral("a") + QChar(0) + "b");
    }
  }

  // The folder "in/a" exists, so "a/b" would be a usable path and the name check alone must refuse
  // it. "../x" would land beside "in", which is why the listing starts one level higher.
  void refusedNames() {
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QTemporaryDir dir;
    write(dir.filePath("in/a.txt"), "a");
    QDir().mkpath(dir.filePath("in/a"));
    Workspace ws;
    ws.open(dir.filePath("in/a.txt"));
    const QStringList before = entries(dir.path());
    if (operation == u"createFile") ws.createFile(dir.filePath("in"), name);
    if (operation == u"createFolder") ws.createFolder(dir.filePath("in"), name);
    if (operation == u"rename") ws.rename(dir.filePath("in/a.txt"), name);
    QCOMPARE(ws.errorMessage(), std::optional(oc::model::L::t(u"invalidName")));
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(ws.tabs().size(), 1);
    QCOMPARE(ws.tabs()[0]->path(), std::optional(dir.filePath("in/a.txt")));
  }

  // A rename changes the tab's path and language but not its text or dirty state. The file moves
  // with its saved bytes, and the unsaved text is not written along with it.
  void renameOpenFile() {
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "saved");
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("a.txt"));
    doc->editorDidChange(QStringLiteral("# unsaved"));
    ws.rename(dir.filePath("a.txt"), "b.md");
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(doc->path(), std::optional(dir.filePath("b.md")));
    QCOMPARE(doc->language(), QStringLiteral("Markdown"));
    QCOMPARE(doc->text(), QStringLiteral("# unsaved"));
    QVERIFY(doc->isDirty());
    QCOMPARE(read(dir.filePath("b.md")), QByteArray("saved"));
    QVERIFY(!QFileInfo::exists(dir.filePath("a.txt")));
    // The tab now names the new file for lookups too.
    QCOMPARE(ws.open(dir.filePath("b.md")), doc);
  }

  void renameFolderMovesItsTabs() {
    QTemporaryDir dir;
    write(dir.filePath("d/x.txt"), "x");
    write(dir.filePath("d/sub/y.txt"), "y");
    // "dd" starts with the same letter as the renamed "d". Moving tabs by a bare string prefix
    // would wrongly change this path too.
    write(dir.filePath("dd/z.txt"), "z");
    Workspace ws;
    EditorDocument *x = ws.open(dir.filePath("d/x.txt"));
    EditorDocument *y = ws.open(dir.filePath("d/sub/y.txt"));
    EditorDocument *z = ws.open(dir.filePath("dd/z.txt"));
    ws.rename(dir.filePath("d"), "e");
    QCOMPARE(x->path(), std::optional(dir.filePath("e/x.txt")));
    QCOMPARE(y->path(), std::optional(dir.filePath("e/sub/y.txt")));
    QCOMPARE(z->path(), std::optional(dir.filePath("dd/z.txt")));
    x->editorDidChange(QStringLiteral("x2"));
    // Saving shows that the new path is really used for writing, not merely displayed.
    ws.save(x);
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(read(dir.filePath("e/x.txt")), QByteArray("x2"));
  }

  // The target of this rename exists, being the file itself, so the usual "already exists" refusal
  // must not apply. Nothing changes, and so pathChanged is not emitted.
  void renameToSameNameIsSilent() {
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "a");
    Workspace ws;
    EditorDocument *doc = ws.open(dir.filePath("a.txt"));
    QSignalSpy paths(doc, &EditorDocument::pathChanged);
    ws.rename(dir.filePath("a.txt"), "a.txt");
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(paths.count(), 0);
    QCOMPARE(read(dir.filePath("a.txt")), QByteArray("a"));
  }

  // ---- the file list

  void allFiles() {
    QTemporaryDir dir;
    write(dir.filePath("b.txt"), "b");
    write(dir.filePath("a/z.txt"), "z");
    write(dir.filePath("a/c.txt"), "c");
    Prefs prefs(at("list-prefs.ini"));
    Workspace ws(storedIn(prefs));
    ws.openFolder(dir.path());
    // Paths are relative to the opened folder and sorted as whole paths, so those in "a/" come
    // before "b.txt".
    const QStringList first = {"a/c.txt", "a/z.txt", "b.txt"};
    QCOMPARE(ws.allFiles(), first);

    write(dir.filePath("new.txt"), "n");
    QCOMPARE(ws.allFiles(), first);  // cached
    EditorDocument *doc = ws.open(dir.filePath("b.txt"));
    doc->editorDidChange(QStringLiteral("b2"));
    // A save makes the cached list invalid. The next call walks the folder again and finds
    // new.txt, which was written without the workspace knowing.
    ws.save(doc);
    QCOMPARE(ws.allFiles(), QStringList({"a/c.txt", "a/z.txt", "b.txt", "new.txt"}));
  }

  // After a clearing the list is walked on a worker and is ready before
  // anyone asks; a walk made stale by a later clearing is dropped.
  void allFilesWarmsOnAWorker() {
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "a");
    Prefs prefs(at("warm-prefs.ini"));
    Workspace ws(storedIn(prefs));
    ws.openFolder(dir.path());
    QVERIFY(!ws.fileListCache());
    // Waiting this way keeps the event loop running, so the worker's result can arrive. allFiles()
    // is not called, as it would give the list without proving that the worker had filled the
    // cache.
    QVERIFY(QTest::qWaitFor([&] { return ws.fileListCache().has_value(); }, 5000));
    QCOMPARE(*ws.fileListCache(), QStringList{"a.txt"});

    write(dir.filePath("b.txt"), "b");
    ws.clearFileList();
    write(dir.filePath("c.txt"), "c");
    // The walk started by the first clearing may have passed before c.txt was written. If its
    // result were kept, the list could lack that file, so the second walk must decide.
    ws.clearFileList();
    QVERIFY(QTest::qWaitFor([&] { return ws.fileListCache().has_value(); }, 5000));
    QCOMPARE(*ws.fileListCache(), QStringList({"a.txt", "b.txt", "c.txt"}));
  }

  // With no folder open, the list is made of the tabs' full paths in tab order, unsorted: b.txt
  // comes before a.txt. The untitled tab has no path and is skipped, and nothing is cached.
  void allFilesWithoutFolder() {
    QTemporaryDir dir;
    write(dir.filePath("b.txt"), "b");
    write(dir.filePath("a.txt"), "a");
    Workspace ws;
    ws.open(dir.filePath("b.txt"));
    ws.newTab();
    ws.open(dir.filePath("a.txt"));
    QCOMPARE(ws.allFiles(), QStringList({dir.filePath("b.txt"), dir.filePath("a.txt")}));
    QVERIFY(!ws.fileListCache());
  }

  void relativePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the folder itself") << "/a/b"
                                       << "";
    QTest::newRow("inside") << "/a/b/sub/x"
                            << "sub/x";
    QTest::newRow("doubled separator") << "/a/b//x"
                                       << "x";
    QTest::newRow("a sibling sharing the prefix") << "/a/bc/x"
                                                  << "/a/bc/x";
    QTest::newRow("outside") << "/c/x"
                             << "/c/x";
  }

  // The paths need not exist, since the result is worked out from the strings alone. A path counts
  // as inside only when a separator follows the folder, so "/a/bc/x" comes back unchanged for
  // "/a/b".
  void relativePath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    Prefs prefs(at("rel-prefs.ini"));
    Workspace ws(storedIn(prefs));
    QCOMPARE(ws.relativePath(path), path);  // no folder
    ws.openFolder("/a/b");
    QCOMPARE(ws.relativePath(path), expected);
  }

  // ---- reopening a closed tab

  void reopenClosedTab() {
    QTemporaryDir dir;
    write(dir.filePath("a.txt"), "a");
    write(dir.filePath("b.txt"), "b");
    write(dir.filePath("target.txt"), "t");
    QVERIFY(QFile::link(dir.filePath("target.txt"), dir.filePath("link.txt")));
    Workspace ws;
    for (const char *name : {"a.txt", "b.txt", "link.txt"}) ws.close(ws.open(dir.filePath(name)));
    QVERIFY(QFile::remove(dir.filePath("b.txt")));
    QVERIFY(QFile::remove(dir.filePath("target.txt")));  // the link dangles

    // One call drops link.txt, whose target is gone, then b.txt, and opens a.txt. That empties the
    // list, so the second call below has nothing to do.
    ws.reopenClosedTab();
    QCOMPARE(ws.tabs().size(), 1);
    QCOMPARE(ws.active()->path(), std::optional(dir.filePath("a.txt")));
    QVERIFY(ws.closedPaths().isEmpty());
    ws.reopenClosedTab();
    QCOMPARE(ws.tabs().size(), 1);
  }
};

// Runs the tests with a QCoreApplication, so no display is needed while timers and posted events
// still work. The .moc include after it is required because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_GUILESS_MAIN(WorkspaceFilesTest)
#include "workspace_files_test.moc"
