// The compare picker through every transition of its pick, with a fake
// dialog provider that records each request and answers when told, and a
// hand-stepped timer for the pause before the right side's dialog.
#include <QTest>
#include <functional>
#include <memory>

#include "compare/compare_picker.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "test_support.h"
#include "window/dialog_provider.h"

using oc::compare::ComparePicker;
using oc::compare::PickMachine;
using oc::model::ComparePickKind;
using oc::model::DocKind;
using oc::model::Workspace;
using oc::window::DialogRequest;

namespace {

struct FakeDialogs final : oc::window::DialogProvider {
  QList<DialogRequest> requests;
  Answer pending;
  void request(QWidget *, const DialogRequest &r, Answer answer) override {
    requests << r;
    pending = std::move(answer);
  }
  void answer(const QStringList &paths) { std::exchange(pending, nullptr)(paths); }
  ComparePicker::Dialogs getter() {
    return [this]() -> oc::window::DialogProvider & { return *this; };
  }
};

struct FakeTimer {
  QList<int> delays;
  std::function<void()> then;
  ComparePicker::Schedule schedule() {
    return [this](int ms, std::function<void()> f) {
      delays << ms;
      then = std::move(f);
    };
  }
  void fire() { std::exchange(then, nullptr)(); }
};

// "files:/a|/b" for a comparison tab, the path for another.
QStringList tabsOf(const Workspace &ws) {
  QStringList out;
  for (const oc::model::EditorDocument *d : ws.tabs()) {
    const DocKind &k = d->kind();
    if (k.kind() == DocKind::Case::compareFiles)
      out << "files:" + k.left() + "|" + k.right();
    else if (k.kind() == DocKind::Case::compareFolders)
      out << "folders:" + k.left() + "|" + k.right();
  }
  return out;
}

}  // namespace

class PickerTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() {
    oc::model::Prefs::instance().setText(oc::model::Prefs::uiLanguage, QStringLiteral("en"));
  }

  // A script of steps: "files" or "folders" starts a pick; "pick A B"
  // answers the open dialog with those paths ("pick" alone cancels);
  // "timer" lets the pause end. Each dialog is noted as "title|button".
  void transitions_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("pending");  // the kept left side
    const QString left = "Choose the left side (or select both with Ctrl-click)|Choose Left";
    const QString leftFolder = "Choose the left folder|Choose Left";
    const QString right = "Now choose the right side|Compare";
    QTest::newRow("two at once: compared at once, no second dialog")
        << QStringList{"files", "pick /a /b"} << QStringList{left} << QStringList{"files:/a|/b"}
        << "";
    QTest::newRow("one, then one after the pause")
        << QStringList{"files", "pick /a", "timer", "pick /b"} << QStringList{left, right}
        << QStringList{"files:/a|/b"} << "";
    QTest::newRow("after a pair the next pick asks for the left side again")
        << QStringList{"files", "pick /a", "timer", "pick /b", "files"}
        << QStringList{left, right, left} << QStringList{"files:/a|/b"} << "";
    QTest::newRow("three: the first two") << QStringList{"files", "pick /a /b /c"}
                                          << QStringList{left} << QStringList{"files:/a|/b"} << "";
    QTest::newRow("cancel the first: idle, left side again")
        << QStringList{"files", "pick", "files"} << QStringList{left, left} << QStringList{} << "";
    QTest::newRow("cancel the second: the left side is kept")
        << QStringList{"files", "pick /a", "timer", "pick"} << QStringList{left, right}
        << QStringList{} << "/a";
    QTest::newRow("a kept left side is used by the next single pick")
        << QStringList{"files", "pick /a", "timer", "pick", "files", "pick /b"}
        << QStringList{left, right, right} << QStringList{"files:/a|/b"} << "";
    QTest::newRow("two in the second dialog: those two, the left side still kept")
        << QStringList{"files", "pick /a", "timer", "pick /b /c"} << QStringList{left, right}
        << QStringList{"files:/b|/c"} << "/a";
    QTest::newRow("a kept file and a folders pick: a folder comparison")
        << QStringList{"files", "pick /f.txt", "timer", "pick", "folders", "pick /dir"}
        << QStringList{left, right, right} << QStringList{"folders:/f.txt|/dir"} << "";
    QTest::newRow("folders: always two dialogs")
        << QStringList{"folders", "pick /l", "timer", "pick /r"} << QStringList{leftFolder, right}
        << QStringList{"folders:/l|/r"} << "";
    QTest::newRow("the same pair again: one tab")
        << QStringList{"files", "pick /a /b", "files", "pick /a /b"} << QStringList{left, left}
        << QStringList{"files:/a|/b"} << "";
  }
  void transitions() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, dialogs);
    QFETCH(QStringList, tabs);
    QFETCH(QString, pending);
    Workspace ws;
    FakeDialogs provider;
    FakeTimer timer;
    ComparePicker picker(ws, provider.getter(), nullptr, timer.schedule());
    for (const QString &step : steps) {
      if (step == u"files" || step == u"folders") {
        QVERIFY(!picker.dialogOpen());
        ws.setComparePick(step == u"files" ? ComparePickKind::Files : ComparePickKind::Folders);
        QVERIFY(picker.dialogOpen());
      } else if (step == u"timer") {
        QVERIFY(!picker.dialogOpen());
        QVERIFY(!ws.comparePick());
        timer.fire();
        QVERIFY(picker.dialogOpen());
      } else {
        QVERIFY(picker.dialogOpen());
        provider.answer(step.split(u' ', Qt::SkipEmptyParts).mid(1));
        QVERIFY(!ws.comparePick());
        QVERIFY(!picker.dialogOpen());
      }
    }
    QStringList shown;
    for (const DialogRequest &r : provider.requests) shown << r.title + u'|' + r.acceptLabel;
    QCOMPARE(shown, dialogs);
    QCOMPARE(tabsOf(ws), tabs);
    QCOMPARE(picker.machine().first().value_or(QString()), pending);
    for (int ms : timer.delays) QCOMPARE(ms, 400);
  }

  // Files: any items, several at once; folders: one folder per dialog.
  void dialogModes() {
    Workspace ws;
    FakeDialogs provider;
    FakeTimer timer;
    ComparePicker picker(ws, provider.getter(), nullptr, timer.schedule());
    ws.setComparePick(ComparePickKind::Files);
    QCOMPARE(provider.requests.last().mode, DialogRequest::Mode::ExistingFiles);
    QVERIFY(!provider.requests.last().showDirsOnly);
    provider.answer({});
    ws.setComparePick(ComparePickKind::Folders);
    QCOMPARE(provider.requests.last().mode, DialogRequest::Mode::Directory);
    QVERIFY(provider.requests.last().showDirsOnly);
    // A starter firing while the dialog is up opens no second one.
    ws.setComparePick(ComparePickKind::Folders);
    QCOMPARE(provider.requests.size(), 2);
  }

  // Every path kept or compared stays accessible; the left side of a
  // two-step pick is kept twice, when chosen and when compared.
  void accessIsRetained() {
    Workspace ws;
    FakeDialogs provider;
    FakeTimer timer;
    ComparePicker picker(ws, provider.getter(), nullptr, timer.schedule());
    ws.setComparePick(ComparePickKind::Files);
    provider.answer({"/a"});
    timer.fire();
    provider.answer({"/b"});
    QCOMPARE(ws.scopedURLs(), (QStringList{"/a", "/a", "/b"}));
  }

  // The real pause is a timer: the right side's dialog opens without help.
  void realTimerReopens() {
    Workspace ws;
    FakeDialogs provider;
    ComparePicker picker(ws, provider.getter(), nullptr);
    ws.setComparePick(ComparePickKind::Files);
    provider.answer({"/a"});
    QVERIFY(!picker.dialogOpen());
    QTRY_VERIFY(picker.dialogOpen());
    QCOMPARE(provider.requests.last().title, QStringLiteral("Now choose the right side"));
  }

  // A dialog that fails abandons the pick and forgets a kept left side.
  void failures_data() {
    QTest::addColumn<bool>("withLeft");
    QTest::newRow("choosing the left side") << false;
    QTest::newRow("choosing the right side") << true;
  }
  void failures() {
    QFETCH(bool, withLeft);
    PickMachine m;
    m.pickChanged(ComparePickKind::Files);
    if (withLeft) QVERIFY(m.finish(QStringList{"/a"}).reopen);
    const PickMachine::Effects e = m.finish(PickMachine::Failure{});
    QVERIFY(!m.first());
    QVERIFY(!e.open);
    QVERIFY(!e.reopen);
    QVERIFY(e.retain.isEmpty());
    QCOMPARE(m.dialog(ComparePickKind::Files).acceptLabel, QStringLiteral("Choose Left"));
  }

  // A pick cleared to none keeps the kind of the pick under way.
  void kindSurvivesClearing() {
    PickMachine m;
    m.pickChanged(ComparePickKind::Folders);
    m.pickChanged(std::nullopt);
    QCOMPARE(m.kind(), ComparePickKind::Folders);
    const PickMachine::Effects e = m.finish(QStringList{"/x", "/y"});
    QCOMPARE(e.open->kind, ComparePickKind::Folders);
  }
};

QTEST_MAIN(PickerTest)
#include "picker_test.moc"
