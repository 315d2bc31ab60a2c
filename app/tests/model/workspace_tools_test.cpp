// Text tools over the active tab, the compare tabs and the two-step
// comparison, the folder filter of the sidebar's "In Folder", and the
// workspace surface the find panel, quick open, palette and compare views
// call.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"
#include "core_client.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/folder_include.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_support.h"
#include "test_workspace.h"

using oc::model::DocKind;
using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::model::Utf16Range;
using oc::model::Workspace;
using oc::test::TestWorkspace;

Q_DECLARE_METATYPE(Utf16Range)
Q_DECLARE_METATYPE(std::optional<Utf16Range>)

namespace {

using oc::test::write;

}  // namespace

class WorkspaceToolsTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;
  int files_ = 0;
  QString prefsFile() { return dir_.filePath("p" + oc::test::decimal(++files_) + ".ini"); }

 private slots:
  void runTool_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Utf16Range>("selection");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("result");  // the text afterwards
    QTest::addColumn<std::optional<Utf16Range>>("pending");
    QTest::addColumn<QString>("alert");
    QTest::newRow("selection") << "xx abc yy" << Utf16Range(3, 3) << "upper"
                               << "xx ABC yy" << std::optional(Utf16Range(3, 3)) << "";
    QTest::newRow("whole text") << "a\nb\nc" << Utf16Range(0, 0) << "upper"
                                << "A\nB\nC" << std::optional(Utf16Range(0, 0)) << "";
    QTest::newRow("caret inside, whole text") << "b\na" << Utf16Range(2, 0) << "sort_asc"
                                              << "a\nb" << std::optional(Utf16Range(0, 0)) << "";
    QTest::newRow("output of another length")
        << "x straße y" << Utf16Range(2, 6) << "upper"
        << "x STRASSE y" << std::optional(Utf16Range(2, 7)) << "";
    QTest::newRow("astral selection") << "a😀b" << Utf16Range(1, 2) << "hex_encode"
                                      << "af0 9f 98 80b" << std::optional(Utf16Range(1, 11)) << "";
    QTest::newRow("unknown tool") << "abc" << Utf16Range(0, 0) << "zzz"
                                  << "abc" << std::optional<Utf16Range>() << "unknown tool zzz";
    QTest::newRow("input the tool refuses")
        << "x abc y" << Utf16Range(2, 3) << "hex_decode"
        << "x abc y" << std::optional<Utf16Range>() << "odd number of hex digits";
    QTest::newRow("selection past the end") << "abc" << Utf16Range(1, 5) << "upper"
                                            << "abc" << std::optional<Utf16Range>() << "";
  }
  void runTool() {
    QFETCH(QString, text);
    QFETCH(Utf16Range, selection);
    QFETCH(QString, tool);
    QFETCH(QString, result);
    QFETCH(std::optional<Utf16Range>, pending);
    QFETCH(QString, alert);
    Prefs prefs(prefsFile());
    TestWorkspace ws(prefs);
    EditorDocument *doc = ws.addText(text, selection);
    const qint64 revision = doc->revision();
    ws.runTool(tool);
    QCOMPARE(doc->text(), result);
    QCOMPARE(doc->pendingSelection(), pending);
    QCOMPARE(doc->isDirty(), result != text);
    QCOMPARE(doc->revision() == revision, !pending.has_value());
    QCOMPARE(ws.errorMessage().value_or(QString()), alert);
  }

  void toolsLeaveViewerTabsAlone() {
    Prefs prefs(prefsFile());
    TestWorkspace ws(prefs);
    ws.compareFiles(QStringLiteral("/a"), QStringLiteral("/b"));
    EditorDocument *compare = ws.active();
    ws.runTool(QStringLiteral("upper"));
    ws.runTool(QStringLiteral("zzz"));
    QCOMPARE(compare->text(), QString());
    QCOMPARE(compare->revision(), 0);
    QVERIFY(!compare->isDirty());
    QVERIFY(!ws.errorMessage());
  }

  void comparingTheSameFilesTwiceKeepsOneTab() {
    Prefs prefs(prefsFile());
    TestWorkspace ws(prefs);
    QSignalSpy tabs(&ws, &Workspace::tabsChanged);
    ws.compareFiles(QStringLiteral("/x/a.txt"), QStringLiteral("/x/b.txt"));
    QCOMPARE(ws.tabs().size(), 1);
    EditorDocument *doc = ws.active();
    QVERIFY(doc);
    QCOMPARE(doc->kind(), DocKind::compareFiles("/x/a.txt", "/x/b.txt"));
    QCOMPARE(doc->path(), std::nullopt);
    QCOMPARE(doc->text(), QString());
    QCOMPARE(doc->encoding(), QStringLiteral("UTF-8"));
    QCOMPARE(doc->hasBom(), false);
    QCOMPARE(doc->eol(), oc::LineEnding::Lf);
    QCOMPARE(doc->language(), QStringLiteral("Plain Text"));
    QCOMPARE(doc->untitledIndex(), 0);
    QCOMPARE(doc->refreshToken(), 0);
    QVERIFY(!ws.saveWork().isActive());

    ws.newTab();
    QSignalSpy refresh(doc, &EditorDocument::refreshTokenChanged);
    QVERIFY(ws.settle());
    ws.compareFiles(QStringLiteral("/x/a.txt"), QStringLiteral("/x/b.txt"));
    QCOMPARE(ws.tabs().size(), 2);
    QCOMPARE(ws.active(), doc);
    QCOMPARE(doc->refreshToken(), 1);
    QCOMPARE(refresh.count(), 1);
    QVERIFY(!ws.saveWork().isActive());
    // Its changes arm nothing either.
    doc->setSelection(Utf16Range(0, 0));
    QTest::qWait(1100);
    QVERIFY(!ws.saveWork().isActive());

    ws.compareFiles(QStringLiteral("/x/b.txt"), QStringLiteral("/x/a.txt"));
    QCOMPARE(ws.tabs().size(), 3);
    QCOMPARE(ws.active()->kind(), DocKind::compareFiles("/x/b.txt", "/x/a.txt"));
    ws.compareFolders(QStringLiteral("/x/a.txt"), QStringLiteral("/x/b.txt"));
    QCOMPARE(ws.tabs().size(), 4);
    QCOMPARE(doc->refreshToken(), 1);
    QVERIFY(!ws.saveWork().isActive());

    ws.close(doc);
    QVERIFY(ws.saveWork().isActive());
    QCOMPARE(ws.closedPaths(), QStringList());
  }

  void twoStepComparison_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("firstIsDir");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondIsDir");
    QTest::addColumn<int>("kind");  // -1: nothing opened
    QTest::newRow("two files") << "/a" << false << "/b" << false
                               << int(DocKind::Case::compareFiles);
    QTest::newRow("two folders") << "/a" << true << "/b" << true
                                 << int(DocKind::Case::compareFolders);
    QTest::newRow("a file, then a folder")
        << "/f.txt" << false << "/dir" << true << int(DocKind::Case::compareFolders);
    QTest::newRow("a folder, then a file")
        << "/dir" << true << "/f.txt" << false << int(DocKind::Case::compareFiles);
    QTest::newRow("the same path twice") << "/a" << false << "/a" << false << -1;
    QTest::newRow("paths are exact")
        << "/a/./b" << false << "/a/b" << false << int(DocKind::Case::compareFiles);
  }
  void twoStepComparison() {
    QFETCH(QString, first);
    QFETCH(bool, firstIsDir);
    QFETCH(QString, second);
    QFETCH(bool, secondIsDir);
    QFETCH(int, kind);
    Prefs prefs(prefsFile());
    TestWorkspace ws(prefs);
    ws.compareWithCandidate(first, firstIsDir);
    QCOMPARE(ws.compareCandidate(), std::optional(first));
    QVERIFY(ws.tabs().isEmpty());
    ws.compareWithCandidate(second, secondIsDir);
    if (kind < 0) {
      QCOMPARE(ws.compareCandidate(), std::optional(first));
      QVERIFY(ws.tabs().isEmpty());
      return;
    }
    QCOMPARE(ws.compareCandidate(), std::nullopt);
    QCOMPARE(ws.tabs().size(), 1);
    const DocKind expected = kind == int(DocKind::Case::compareFiles)
                                 ? DocKind::compareFiles(first, second)
                                 : DocKind::compareFolders(first, second);
    QCOMPARE(ws.active()->kind(), expected);
  }

  void includeForFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<std::optional<QString>>("include");
    QTest::newRow("plain") << "src/lib" << std::optional<QString>("src/lib/**");
    QTest::newRow("brackets") << "a[1]" << std::optional<QString>("a\\[1\\]/**");
    QTest::newRow("leading !") << "!x" << std::optional<QString>("\\!x/**");
    QTest::newRow("leading #") << "#x" << std::optional<QString>("\\#x/**");
    QTest::newRow("inner ! and #") << "a!#" << std::optional<QString>("a!#/**");
    QTest::newRow("leading space") << " x" << std::optional<QString>("\\ x/**");
    QTest::newRow("leading ideographic space")
        << "\u3000x" << std::optional<QString>("\\\u3000x/**");
    QTest::newRow("braces") << "a{b}" << std::optional<QString>("a\\{b\\}/**");
    QTest::newRow("star") << "a*b" << std::optional<QString>("a\\*b/**");
    QTest::newRow("question mark") << "a?b" << std::optional<QString>("a\\?b/**");
    QTest::newRow("backslash") << "a\\b" << std::optional<QString>("a\\\\b/**");
    QTest::newRow("nested with Vietnamese")
        << "tài liệu/năm 2026" << std::optional<QString>("tài liệu/năm 2026/**");
    QTest::newRow("root") << "" << std::optional<QString>("");
    QTest::newRow("comma") << "a,b" << std::optional<QString>();
    QTest::newRow("semicolon") << "a;b" << std::optional<QString>();
  }
  void includeForFolder() {
    QFETCH(QString, folder);
    QFETCH(std::optional<QString>, include);
    QCOMPARE(oc::model::includeForFolder(folder), include);
  }

  // Each filter, run through the core's folder search, selects exactly
  // that folder's files, among siblings an unescaped one would also take.
  void includeSelectsExactlyThatFolder() {
    QTemporaryDir root;
    const QStringList folders{"src/lib", "src/lib2", "src/lib/deep", "a[1]", "a1",       "!x",
                              "#x",      "x",        " x",           "a{b}", "ab",       "a*b",
                              "axxb",    "a?b",      "acb",          "a\\b", "tài liệu", "\u3000y",
                              "y"};
    for (const QString &f : folders) write(root.filePath(f + "/f.txt"), "needle\n");
    write(root.filePath("top.txt"), "needle\n");
    oc::SearchOptions options;
    options.pattern = "needle";
    for (const QString &folder : folders) {
      const std::optional<QString> include = oc::model::includeForFolder(folder);
      QVERIFY(include);
      oc::FolderFilter filter;
      filter.include = oc::model::toCore(*include);
      const oc::FolderSearchReport report =
          oc::client::searchFolder(oc::model::toCore(root.path()), options, filter);
      QStringList found;
      for (const oc::FileMatches &m : report.files)
        found.append(oc::model::fromCore(m.relative_path));
      found.sort();
      QStringList expected;
      for (const QString &f : folders)
        if (f == folder || f.startsWith(folder + "/")) expected.append(f + "/f.txt");
      expected.sort();
      QVERIFY2(found == expected, qPrintable(folder + ": " + found.join(", ")));
    }
  }

  // What the find panel, quick open, palette and compare views use of the
  // workspace, in one pass over a real folder.
  void surfaceForTheViews() {
    QTemporaryDir root;
    write(root.filePath("a.txt"), "one\n");
    write(root.filePath("b/c.txt"), "two\n");
    Prefs prefs(prefsFile());
    TestWorkspace ws(prefs);
    QCOMPARE(ws.property("find").value<oc::model::FindState *>(), ws.find());
    ws.find()->setVisible(true);
    ws.find()->setTab(oc::model::FindTab::inFolder);

    ws.openFolder(root.path());
    ws.clearFileList();
    QCOMPARE(ws.allFiles(), (QStringList{"a.txt", "b/c.txt"}));
    QCOMPARE(ws.retainAccess(root.path()), root.path());

    EditorDocument *doc = ws.open(root.filePath("a.txt"), 1, Utf16Range(1, 1));
    QVERIFY(doc);
    QCOMPARE(doc->pendingSelection(), std::optional(Utf16Range(1, 1)));
    ws.reopen(doc, QStringLiteral("windows-1258"));
    QCOMPARE(doc->encoding(), QStringLiteral("windows-1258"));
    doc->editorDidChange(0, 0, u"x");
    ws.save(nullptr);
    QVERIFY(!doc->isDirty());

    EditorDocument *untitled = ws.newTab();
    untitled->editorDidChange(QStringLiteral("abc"));
    ws.runTool(QStringLiteral("upper"));
    QCOMPARE(untitled->text(), QStringLiteral("ABC"));

    ws.setShowQuickOpen(true);
    ws.setShowPalette(true);
    QVERIFY(ws.showQuickOpen() && ws.showPalette());
    ws.setComparePick(oc::model::ComparePickKind::Folders);
    QCOMPARE(ws.comparePick(), std::optional(oc::model::ComparePickKind::Folders));
    ws.compareFolders(root.path(), root.filePath("b"));
    EditorDocument *compare = ws.active();
    QSignalSpy refresh(compare, &EditorDocument::refreshTokenChanged);
    ws.compareFolders(root.path(), root.filePath("b"));
    QCOMPARE(refresh.count(), 1);
    ws.scheduleSessionSave();
    QVERIFY(ws.saveWork().isActive());
    QCOMPARE(oc::model::L::vietnamese(), false);
    QCOMPARE(Prefs::instance().real(Prefs::fontSize), 13.0);
  }
};

QTEST_GUILESS_MAIN(WorkspaceToolsTest)
#include "workspace_tools_test.moc"
