// The file comparison view over real files: identical files, a failure
// that keeps the former counts, swapping (labels at once, rows when the new
// outcome comes, the open commands on the shown paths), the command
// notification, no stale outcome over a newer one, scrolling on every
// step, copying one half's lines, and the font following its preference.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <future>
#include <memory>

#include "compare/compare_widgets.h"
#include "compare/diff_listing.h"
#include "compare/diff_row_delegate.h"
#include "compare/diff_rows_model.h"
#include "compare/diff_rows_view.h"
#include "compare/file_compare_view.h"
#include "editor/appearance.h"
#include "editor/theme.h"
#include "model/command_bus.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"

using oc::compare::CompareCore;
using oc::compare::FileCompareView;
using oc::model::CommandBus;
using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::model::Workspace;
using Content = FileCompareView::Content;

namespace {

QByteArray lines(int count, const QByteArray &prefix = "line ") {
  QByteArray out;
  for (int i = 1; i <= count; ++i) out += prefix + QByteArray::number(i) + '\n';
  return out;
}

}  // namespace

Q_DECLARE_METATYPE(oc::editor::EditorTheme)

class FileViewTest : public oc::test::TestCase {
  Q_OBJECT

  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<oc::editor::Appearance> appearance_;
  std::unique_ptr<Workspace> ws_;
  QString dir_;

  // A compare tab of the two paths and its view, loaded.
  std::unique_ptr<FileCompareView> view(const QString &left, const QString &right,
                                        CompareCore core = CompareCore::real(), bool wait = true) {
    ws_->compareFiles(left, right);
    EditorDocument *doc = ws_->active();
    auto v = std::make_unique<FileCompareView>(*doc, *ws_, *prefs_, *appearance_, std::move(core));
    v->resize(900, 500);
    if (wait) [&] { QTRY_VERIFY(v->result() || v->error()); }();
    return v;
  }
  QString file(const QString &name, const QByteArray &bytes) {
    const QString path = dir_ + u'/' + name;
    oc::test::write(path, bytes);
    return path;
  }

 private slots:
  void initTestCase() {
    oc::test::dropSizeHintWarnings();
    prefs_ = std::make_unique<Prefs>(oc::test::uniquePath(u".conf"));
    prefs_->setText(Prefs::uiLanguage, QStringLiteral("en"));
    Prefs::instance().setText(Prefs::uiLanguage, QStringLiteral("en"));
    appearance_ = std::make_unique<oc::editor::Appearance>(*prefs_);
    appearance_->apply(QStringLiteral("light"));
  }
  void init() {
    oc::test::TestCase::init();
    ws_ = std::make_unique<Workspace>();
    dir_ = oc::test::uniquePath(u"-files");
  }
  void cleanup() { ws_.reset(); }
  void cleanupTestCase() {
    appearance_.reset();
    prefs_.reset();
  }

  void identicalFilesWhateverTheToggle() {
    const QString a = file("a.txt", "same\ntext\n"), b = file("b.txt", "same\ntext\n");
    auto v = view(a, b);
    QCOMPARE(v->content(), Content::Identical);
    QVERIFY(v->countsLabel()->isVisibleTo(v.get()));
    QCOMPARE(v->countsLabel()->text(), QStringLiteral("+0  \u22120  \u00B7 0 changes"));
    v->hideSameButton()->click();
    QVERIFY(v->hideSame());
    QCOMPARE(v->content(), Content::Identical);
    v->step(1);
    QCOMPARE(v->current(), -1);
  }

  void headerNamesAndTooltips() {
    const QString a = file("left.txt", "x\n"), b = file("right.txt", "y\n");
    auto v = view(a, b);
    QCOMPARE(v->leftLabel()->text(), QStringLiteral("left.txt"));
    QCOMPARE(v->leftLabel()->toolTip(), a);
    QCOMPARE(v->rightLabel()->text(), QStringLiteral("right.txt"));
    QCOMPARE(v->prevButton()->toolTip(), QStringLiteral("Previous Difference (Shift+F7)"));
    QCOMPARE(v->nextButton()->toolTip(), QStringLiteral("Next Difference (F7)"));
    QCOMPARE(v->content(), Content::Rows);
    QCOMPARE(v->countsLabel()->text(), QStringLiteral("+1  \u22121  \u00B7 1 changes"));
  }

  // A failure shows in place with the former counts kept; a later success
  // replaces both.
  void failureKeepsTheCounts() {
    const QString a = file("a.txt", "one\ntwo\n"), b = file("b.txt", "one\nthree\nfour\n");
    auto v = view(a, b);
    const QString counts = v->countsLabel()->text();
    QCOMPARE(counts, QStringLiteral("+2  \u22121  \u00B7 1 changes"));
    QVERIFY(QFile::remove(a));
    v->reloadButton()->click();
    QTRY_COMPARE(v->content(), Content::Failure);
    QVERIFY2(v->error()->startsWith(QStringLiteral("Io(msg: \"")), qPrintable(*v->error()));
    QCOMPARE(v->failureView()->title(), *v->error());
    QVERIFY(!ws_->errorMessage());  // in place, never the window's alert
    QCOMPARE(v->countsLabel()->text(), counts);
    QVERIFY(v->countsLabel()->isVisibleTo(v.get()));
    // The header still works: swapping tries again and fails again.
    v->swapButton()->click();
    QCOMPARE(v->leftLabel()->text(), QStringLiteral("b.txt"));
    QTRY_COMPARE(v->loadsStarted(), 3);
    file("a.txt", "one\ntwo\n");
    v->reload();
    QTRY_COMPARE(v->content(), Content::Rows);
    QVERIFY(!v->error());
    QCOMPARE(v->countsLabel()->text(), QStringLiteral("+1  \u22122  \u00B7 1 changes"));
  }

  // Labels change at once, rows and counts when the new outcome arrives;
  // the open commands use the shown paths.
  void swapping() {
    const QString a = file("a.txt", "one\ntwo\n"), b = file("b.txt", "one\nthree\nfour\n");
    auto v = view(a, b);
    v->step(1);
    QCOMPARE(v->current(), 0);
    const auto before = v->result();
    v->swapSides();
    QCOMPARE(v->leftLabel()->text(), QStringLiteral("b.txt"));
    QCOMPARE(v->rightLabel()->text(), QStringLiteral("a.txt"));
    QCOMPARE(v->result(), before);
    QTRY_VERIFY(v->result() != before);
    QCOMPARE(v->result()->insertions, 1u);
    QCOMPARE(v->result()->deletions, 2u);
    QCOMPARE(v->current(), -1);
    QCOMPARE(v->scrollTarget(), std::optional(1));
    v->openLeft();
    QCOMPARE(ws_->active()->path(), std::optional(b));
    QCOMPARE(ws_->tabs().size(), 2);
  }

  // Opening from the "…" menu runs once the menu is done.
  void openFromTheMenu() {
    const QString a = file("a.txt", "x\n"), b = file("b.txt", "y\n");
    auto v = view(a, b);
    const QList<QAction *> items = v->moreMenu()->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), QStringLiteral("Open Left File"));
    QCOMPARE(items[1]->text(), QStringLiteral("Open Right File"));
    items[1]->trigger();
    QTRY_COMPARE(ws_->active()->path(), std::optional(b));
  }

  // The names act exactly as the buttons; others, by case or spacing, not.
  void commands_data() {
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<int>("current");
    QTest::newRow("nextDiff") << QStringList{"nextDiff"} << 0;
    QTest::newRow("nextDiff twice") << QStringList{"nextDiff", "nextDiff"} << 1;
    QTest::newRow("prevDiff: the last") << QStringList{"prevDiff"} << 3;
    QTest::newRow("NextDiff") << QStringList{"NextDiff"} << -1;
    QTest::newRow("trailing space") << QStringList{"nextDiff "} << -1;
    QTest::newRow("leading space") << QStringList{" prevDiff"} << -1;
    QTest::newRow("another viewer's name") << QStringList{"zoomIn", "findNext"} << -1;
  }
  void commands() {
    QFETCH(QStringList, posts);
    QFETCH(int, current);
    QByteArray left, right;
    for (int i = 0; i < 40; ++i) {
      left += "same\n";
      right += i % 10 == 5 ? "changed\n" : "same\n";
    }
    auto v = view(file("a.txt", left), file("b.txt", right));
    QCOMPARE(int(v->result()->changeStarts.size()), 4);
    for (const QString &name : posts) CommandBus::instance().post(name);
    QCOMPARE(v->current(), current);
  }

  // An outcome that is not the newest is dropped: the unswapped comparison
  // finishing last must not show under swapped labels.
  void staleSlowLoadIsDropped() {
    const QString a = file("a.txt", "one\n"), b = file("b.txt", "one\ntwo\n");
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    auto finished = std::make_shared<std::atomic<int>>(0);
    CompareCore core = CompareCore::real();
    core.diffFiles = [opened, finished, a](std::string_view l, std::string_view r) {
      oc::DiffResult d = oc::client::diffFiles(l, r);
      if (QString::fromUtf8(l.data(), qsizetype(l.size())) == a) opened.wait();
      ++*finished;
      return d;
    };
    auto v = view(a, b, core, false);
    QTRY_COMPARE(v->loadsStarted(), 1);
    v->swapSides();
    QTRY_VERIFY(v->result());
    QCOMPARE(v->result()->deletions, 1u);  // b against a: "two" is only on the left
    const auto shown = v->result();
    gate.set_value();
    QTRY_COMPARE(finished->load(), 2);
    QTest::qWait(100);  // the old run's watcher reports on this thread
    QCOMPARE(v->result(), shown);
    QCOMPARE(v->leftLabel()->text(), QStringLiteral("b.txt"));
  }

  // Every step centres its row, also onto the change already current after
  // the user scrolled away; the first outcome scrolls nothing.
  void everyStepScrolls() {
    QByteArray right = lines(400);
    right.replace("line 300\n", "line three hundred\n");
    auto v = view(file("a.txt", lines(400)), file("b.txt", right));
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    QScrollBar *bar = v->rowsView()->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    v->nextButton()->click();
    QCOMPARE(v->current(), 0);
    const int centred = bar->value();
    QVERIFY(centred > 0);
    const QRect row = v->rowsView()->visualRect(v->rowsModel()->index(299));
    QVERIFY(qAbs(row.center().y() - v->rowsView()->viewport()->height() / 2) <= row.height());
    bar->setValue(0);
    v->nextButton()->click();
    QCOMPARE(v->current(), 0);
    QCOMPARE(bar->value(), centred);
    // Toggling only differences keeps the change and loads nothing.
    const int loads = v->loadsStarted();
    v->hideSameButton()->click();
    QCOMPARE(v->loadsStarted(), loads);
    QCOMPARE(v->current(), 0);
    QCOMPARE(v->rowsModel()->rowCount(), 5);
    QCOMPARE(v->rowDelegate()->currentRow(), 299);
  }

  void refreshTokenReruns() {
    const QString a = file("a.txt", "x\n"), b = file("b.txt", "y\n");
    auto v = view(a, b);
    const auto first = v->result();
    file("b.txt", "x\n");
    ws_->compareFiles(a, b);  // the same pair again: its tab reloads
    QTRY_COMPARE(v->content(), Content::Identical);
    QVERIFY(v->result() != first);
  }

  // Ctrl+C copies the lines of the half the selection began in, skipping
  // rows without a line there.
  void copyOneHalf_data() {
    QTest::addColumn<bool>("rightHalf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left half") << false << QStringLiteral("a\nb\nd");
    QTest::newRow("right half") << true << QStringLiteral("a\nB\nc\nd");
  }
  void copyOneHalf() {
    QFETCH(bool, rightHalf);
    QFETCH(QString, expected);
    auto v = view(file("l.txt", "a\nb\nd\n"), file("r.txt", "a\nB\nc\nd\n"));
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    auto *rows = v->rowsView();
    const QRect first = rows->visualRect(v->rowsModel()->index(0));
    const QRect last = rows->visualRect(v->rowsModel()->index(v->rowsModel()->rowCount() - 1));
    const int x = rightHalf ? rows->viewport()->width() * 3 / 4 : 100;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, QPoint(x, first.center().y()));
    // Extending from the other half keeps the half the selection began in.
    const int otherX = rightHalf ? 100 : rows->viewport()->width() * 3 / 4;
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      QPoint(otherX, last.center().y()));
    QCOMPARE(rows->copyText(), expected);
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  }

  void fontFollowsThePreference() {
    auto v = view(file("a.txt", "x\n"), file("b.txt", "y\n"));
    prefs_->setReal(Prefs::fontSize, 20);
    QCOMPARE(v->rowDelegate()->font().pointSizeF(), 15.0);
    const int tall = v->rowDelegate()->rowHeight();
    prefs_->setReal(Prefs::fontSize, 10);
    QCOMPARE(v->rowDelegate()->font().pointSizeF(), 7.5);
    QVERIFY(v->rowDelegate()->rowHeight() < tall);
    prefs_->remove(Prefs::fontSize);
  }

  // Changed rows are yellow at 0.12 when dark and 0.15 when light,
  // following a change of the scheme while shown.
  void changedRowsFollowTheScheme() {
    auto v = view(file("a.txt", "x\n"), file("b.txt", "y\n"));
    QCOMPARE(qRound(v->rowDelegate()->colours().changed.alphaF() * 100), 15);
    appearance_->apply(QStringLiteral("dark"));
    QCOMPARE(qRound(v->rowDelegate()->colours().changed.alphaF() * 100), 12);
    appearance_->apply(QStringLiteral("light"));
    QCOMPARE(qRound(v->rowDelegate()->colours().changed.alphaF() * 100), 15);
    QCOMPARE(qRound(v->rowDelegate()->colours().inserted.alphaF() * 100), 15);
    QCOMPARE(qRound(v->rowDelegate()->colours().addedStretch.alphaF() * 100), 35);
  }

  // The rows are painted on the editor theme's ground in its ink, also
  // under a theme the window's own colours know nothing of.
  void rowsTakeTheEditorTheme_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<oc::editor::EditorTheme>("expected");
    QTest::newRow("sepia") << "sepia" << oc::editor::EditorTheme::sepia();
    QTest::newRow("dark") << "dark" << oc::editor::EditorTheme::dark();
    QTest::newRow("light") << "light" << oc::editor::EditorTheme::light();
  }
  void rowsTakeTheEditorTheme() {
    QFETCH(QString, theme);
    QFETCH(oc::editor::EditorTheme, expected);
    auto v = view(file("a.txt", "x\n"), file("b.txt", "y\n"));
    prefs_->setText(Prefs::theme, theme);  // chosen while shown
    const QPalette p = v->rowsView()->viewport()->palette();
    QCOMPARE(p.color(QPalette::Base), expected.background);
    QCOMPARE(p.color(QPalette::Text), expected.foreground);
    QCOMPARE(v->rowDelegate()->colours().text, expected.foreground);
    QCOMPARE(qRound(v->rowDelegate()->colours().changed.alphaF() * 100),
             expected.background.lightnessF() < 0.5 ? 12 : 15);
    prefs_->remove(Prefs::theme);
  }

  void rowsAtLeast700Wide() {
    auto v = view(file("a.txt", "x\n"), file("b.txt", "y\n"));
    v->resize(400, 300);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    QCOMPARE(v->rowsView()->visualRect(v->rowsModel()->index(0)).width(), 700);
    QVERIFY(v->rowsView()->horizontalScrollBar()->maximum() > 0);
  }
};

QTEST_MAIN(FileViewTest)
#include "file_view_test.moc"
