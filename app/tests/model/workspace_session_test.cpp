// The working state: what goes into the state file, when it is written, how
// a failing write is reported, and the rebuild at start-up, against the
// real core on real files.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_files.h"
#include "core_client.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_support.h"

using oc::model::DocKind;
using oc::model::EditorDocument;
using oc::model::Workspace;
using oc::model::WorkspaceConfig;

namespace {

using oc::test::write;
using oc::test::read;

QJsonObject readState(const QString &path) {
  return QJsonDocument::fromJson(read(path)).object();
}

// A workspace on its own state file; tabs may be added directly.
class StateWorkspace : public Workspace {
 public:
  explicit StateWorkspace(const QString &file) : Workspace(WorkspaceConfig{file}) {}
  using Workspace::add;
};

oc::SessionTab savedTab(const QString &path, std::optional<QString> unsaved = std::nullopt,
                        uint32_t cursor = 0) {
  oc::SessionTab tab;
  tab.path = oc::model::toCore(path);
  tab.unsaved_text = oc::model::optionalToCore(unsaved);
  tab.encoding = "UTF-8";
  tab.language = "Plain Text";
  tab.cursor = cursor;
  return tab;
}

void saveState(const QString &file, std::vector<oc::SessionTab> tabs, uint32_t active = 0) {
  QDir().mkpath(QFileInfo(file).path());
  oc::Session session;
  session.tabs = std::move(tabs);
  session.active_index = active;
  oc::client::saveSession(oc::model::toCore(file), session);
}

}  // namespace

class WorkspaceSessionTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;
  QString state() const { return dir_.filePath("data/session.json"); }

 private slots:
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }
  void init() {
    TestCase::init();
    QFile::remove(state());
  }

  void writtenTabs() {
    write(dir_.filePath("clean.txt"), "clean\n");
    write(dir_.filePath("dirty.txt"), "dirty\n");
    {
      StateWorkspace ws(state());
      ws.open(dir_.filePath("clean.txt"));
      ws.open(dir_.filePath("dirty.txt"))->editorDidChange(QStringLiteral("changed\n"));
      ws.newTab();
      ws.open(dir_.filePath("missing.pdf"));
      auto compare = std::make_unique<EditorDocument>(std::nullopt, QString(), "UTF-8", false,
                                                      oc::LineEnding::Lf);
      compare->setKind(DocKind::compareFiles(dir_.filePath("clean.txt"), dir_.filePath("dirty.txt")));
      ws.add(std::move(compare));
      ws.saveSessionFinal();
    }
    const QJsonObject saved = readState(state());
    const QJsonArray tabs = saved["tabs"].toArray();
    QCOMPARE(tabs.size(), 4);
    QCOMPARE(saved["active_index"].toInt(), 0);
    QVERIFY(tabs[0].toObject()["unsaved_text"].isNull());
    QCOMPARE(tabs[1].toObject()["unsaved_text"].toString(), QStringLiteral("changed\n"));
    QCOMPARE(tabs[2].toObject()["unsaved_text"], QJsonValue(QString("")));
    QCOMPARE(tabs[2].toObject()["path"].toString(), QString());
    QVERIFY(tabs[3].toObject()["unsaved_text"].isNull());
    QCOMPARE(tabs[3].toObject()["title"].toString(), QStringLiteral("missing.pdf"));
  }

  // Typing is debounced per document, then the save waits 0.8 s more.
  void twoChangesWriteOnce() {
    write(dir_.filePath("t.txt"), "t");
    StateWorkspace ws(state());
    EditorDocument *doc = ws.open(dir_.filePath("t.txt"));
    QSignalSpy saved(&ws, &Workspace::sessionSavedAtChanged);
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 5000);  // the save the new tab armed
    saved.clear();
    doc->editorDidChange(QStringLiteral("t1"));
    QTest::qWait(500);
    doc->editorDidChange(QStringLiteral("t12"));
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 5000);
    QVERIFY2(sinceSecond.elapsed() >= 800, qPrintable(oc::test::decimal(sinceSecond.elapsed())));
    QTest::qWait(300);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(readState(state())["tabs"][0]["unsaved_text"].toString(), QStringLiteral("t12"));
  }

  void rapidSavesLandTheLast() {
    StateWorkspace ws(state());
    EditorDocument *doc = ws.newTab();
    for (int i = 0; i < 50; ++i) {
      doc->editorDidChange(QString(20000, QChar(u'a' + i % 26)) + oc::test::decimal(i));
      ws.saveSessionNow();
      if (QFile::exists(state())) QVERIFY(!readState(state()).isEmpty());
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        readState(state())["tabs"][0]["unsaved_text"].toString() == doc->text(), 10000);
    QVERIFY(ws.sessionSavedAt().has_value());
  }

  void failureReportedOnce() {
    const QString data = dir_.filePath("broken");
    const QString file = data + "/session.json";
    write(data, "a file where the folder should be");
    StateWorkspace ws(file);
    QSignalSpy errors(&ws, &Workspace::errorMessageChanged);
    QSignalSpy saved(&ws, &Workspace::sessionSavedAtChanged);
    for (int i = 0; i < 3; ++i) {
      ws.saveSessionNow();
      QTest::qWait(100);
    }
    QTRY_COMPARE(errors.size(), 1);
    QTest::qWait(200);
    QCOMPARE(errors.size(), 1);
    QVERIFY(ws.errorMessage().has_value());
    QVERIFY(QFile::remove(data));
    ws.saveSessionNow();
    QTRY_COMPARE(saved.size(), 1);
    QCOMPARE(errors.size(), 1);
    QVERIFY(QDir(data).removeRecursively());
    write(data, "broken again");
    ws.saveSessionNow();
    ws.saveSessionNow();
    QTRY_COMPARE(errors.size(), 2);
    QTest::qWait(200);
    QCOMPARE(errors.size(), 2);
  }

  void restoreCases() {
    write(dir_.filePath("five.txt"), "12345");
    write(dir_.filePath("same.txt"), "now equal");
    write(dir_.filePath("doc.pdf"), "%PDF-1.4");
    saveState(state(), {savedTab(dir_.filePath("five.txt"), std::nullopt, 999),
                        savedTab(dir_.filePath("same.txt"), QStringLiteral("now equal")),
                        savedTab(QString(), QStringLiteral("one")),
                        savedTab(QString(), QStringLiteral("two")),
                        savedTab(QString(), QString()),
                        savedTab(dir_.filePath("doc.pdf")),
                        savedTab(dir_.filePath("gone.pdf"))});
    {
      oc::Session session = oc::client::loadSession(oc::model::toCore(state()));
      session.tabs[5].language = "PDF reader";
      oc::client::saveSession(oc::model::toCore(state()), session);
    }
    StateWorkspace ws(state());
    QCOMPARE(ws.tabs().size(), 7);
    QCOMPARE(ws.tabs()[0]->selection().location, 5);
    QCOMPARE(ws.tabs()[0]->pendingSelection(), std::optional(oc::model::Utf16Range(5, 0)));
    QVERIFY(!ws.tabs()[1]->isDirty());
    QCOMPARE(ws.tabs()[4]->untitledIndex(), 3);
    QVERIFY(ws.tabs()[2]->isDirty());
    QVERIFY(!ws.tabs()[4]->isDirty());
    QCOMPARE(ws.tabs()[5]->language(), QStringLiteral("PDF reader"));
    QVERIFY(ws.tabs()[6]->kind() == DocKind::pdf());
    QCOMPARE(ws.active(), ws.tabs()[0]);
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
  }

  void activeIsTheSavedEntry() {
    write(dir_.filePath("f2.txt"), "2");
    write(dir_.filePath("f3.txt"), "3");
    saveState(state(), {savedTab(dir_.filePath("f1-deleted.txt")), savedTab(dir_.filePath("f2.txt")),
                        savedTab(dir_.filePath("f3.txt"))},
              1);
    StateWorkspace ws(state());
    QCOMPARE(ws.tabs().size(), 2);
    QCOMPARE(ws.active()->title(), QStringLiteral("f2.txt"));
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
  }

  // The unsaved text of a file that cannot be read is nowhere else.
  void deletedDirtyFileKept() {
    const QString path = dir_.filePath("deleted.txt");
    saveState(state(), {savedTab(path, QStringLiteral("only copy"), 4)});
    {
      StateWorkspace ws(state());
      QCOMPARE(ws.tabs().size(), 1);
      EditorDocument *doc = ws.tabs()[0];
      QCOMPARE(doc->text(), QStringLiteral("only copy"));
      QCOMPARE(doc->path(), std::optional(path));
      QVERIFY(doc->isDirty());
      QCOMPARE(doc->warning(), std::optional(oc::model::L::t(u"unsavedFromLastRun")));
      QCOMPARE(doc->selection().location, 4);
      QCOMPARE(ws.errorMessage(), std::optional<QString>());
      ws.saveSessionFinal();
    }
    QCOMPARE(readState(state())["tabs"][0]["unsaved_text"].toString(), QStringLiteral("only copy"));
  }

  void savedEncodingApplied() {
    const QString path = dir_.filePath("ascii.txt");
    write(path, "plain\n");
    oc::SessionTab tab = savedTab(path, QStringLiteral("Vi\u00EA\u0323t\nnam\n"));
    tab.encoding = "windows-1258";
    tab.eol = oc::LineEnding::Crlf;
    saveState(state(), {tab});
    StateWorkspace ws(state());
    EditorDocument *doc = ws.tabs().value(0);
    QVERIFY(doc);
    QCOMPARE(doc->encoding(), QStringLiteral("windows-1258"));
    QVERIFY(doc->isDirty());
    ws.save(doc);
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    // ê (0xEA) and the combining dot below (0xF2) there.
    QCOMPARE(read(path), QByteArray("Vi\xEA\xF2t\r\nnam\r\n"));
  }

  void malformedFileSetAside() {
    const QByteArray bytes = "{\"tabs\": [oops";
    write(state(), bytes);
    StateWorkspace ws(state());
    QVERIFY(ws.tabs().isEmpty());
    QCOMPARE(ws.errorMessage(), std::optional<QString>());
    QCOMPARE(read(state() + ".refused"), bytes);
  }
};

QTEST_GUILESS_MAIN(WorkspaceSessionTest)
#include "workspace_session_test.moc"
