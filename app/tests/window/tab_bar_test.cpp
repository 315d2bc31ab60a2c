// The tab strip: one item per tab kept by document id, the unsaved dot and
// the cross, the active tab's tint and accent bar, clicks and the menu.
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "editor/theme.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "test_files.h"
#include "test_support.h"
#include "window/tab_bar.h"

using oc::model::EditorDocument;
using oc::model::Workspace;
using oc::window::TabBar;
using oc::window::TabItem;

namespace {

struct Bar {
  Workspace workspace;
  QList<EditorDocument *> closed;
  QList<EditorDocument *> saved;
  QWidget host;
  TabBar bar{workspace,
             TabItem::Actions{[this](EditorDocument *d) { closed.append(d); },
                              [this](EditorDocument *d) { saved.append(d); }},
             &host};
  Bar() {
    host.resize(600, TabBar::kHeight);
    bar.resize(600, TabBar::kHeight);
    host.show();
  }
};

void hover(TabItem *item, bool in) {
  if (in) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(item, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(item, &leave);
  }
}

// Whether the 2-pixel bar along the item's top is drawn in the accent.
bool hasAccentBar(TabItem *item) {
  const QImage image = item->grab().toImage();
  const QColor top = image.pixelColor(image.width() / 2, 1);
  return top.rgb() == oc::editor::ocAccent().rgb();
}

}  // namespace

class TabBarTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }

  void noTabLeavesOnlyThePlusButton() {
    Bar b;
    QVERIFY(b.bar.items().isEmpty());
    QVERIFY(b.bar.newTabButton()->isVisible());
    QCOMPARE(b.bar.newTabButton()->property("symbol").toString(), QStringLiteral("plus"));
    QCOMPARE(b.bar.height(), TabBar::kHeight);
    QTest::mouseClick(b.bar.newTabButton(), Qt::LeftButton);
    QCOMPARE(b.workspace.tabs().size(), 1);
    QCOMPARE(b.bar.items().size(), 1);
  }

  void dotTurnsIntoCrossUnderThePointer() {
    Bar b;
    EditorDocument *doc = b.workspace.newTab();
    TabItem *item = b.bar.itemFor(doc);
    QCOMPARE(item->closeSymbol(), QStringLiteral("xmark"));
    doc->editorDidChange(QStringLiteral("typed"));
    QCOMPARE(item->closeSymbol(), QStringLiteral("circle.fill"));
    QCOMPARE(item->closeButton()->property("symbol").toString(), QStringLiteral("circle.fill"));
    hover(item, true);
    QCOMPARE(item->closeSymbol(), QStringLiteral("xmark"));
    // The item is kept while tabs come and go around it, hover and all.
    b.workspace.newTab();
    QCOMPARE(b.bar.itemFor(doc), item);
    QCOMPARE(item->closeSymbol(), QStringLiteral("xmark"));
    hover(item, false);
    QCOMPARE(item->closeSymbol(), QStringLiteral("circle.fill"));
    doc->editorDidChange(QString());
    QCOMPARE(item->closeSymbol(), QStringLiteral("xmark"));
  }

  void onlyTheActiveTabIsMarked() {
    Bar b;
    EditorDocument *first = b.workspace.newTab();
    EditorDocument *second = b.workspace.newTab();
    QCOMPARE(b.bar.items(), (QList<TabItem *>{b.bar.itemFor(first), b.bar.itemFor(second)}));
    QVERIFY(b.bar.itemFor(second)->isActive());
    QVERIFY(hasAccentBar(b.bar.itemFor(second)));
    QVERIFY(!hasAccentBar(b.bar.itemFor(first)));
    // A click on the title activates; the bar moves with it.
    QTest::mouseClick(b.bar.itemFor(first)->titleLabel(), Qt::LeftButton);
    QCOMPARE(b.workspace.activeID(), std::optional<QUuid>(first->id()));
    QVERIFY(hasAccentBar(b.bar.itemFor(first)));
    QVERIFY(!hasAccentBar(b.bar.itemFor(second)));
    QVERIFY(!b.bar.itemFor(second)->isActive());
  }

  void crossAndMenuActOnTheirOwnTab() {
    QTemporaryDir dir;
    oc::test::write(dir.filePath("a.txt"), "a");
    Bar b;
    EditorDocument *file = b.workspace.open(dir.filePath("a.txt"));
    EditorDocument *untitled = b.workspace.newTab();
    QCOMPARE(b.bar.itemFor(file)->toolTip(), dir.filePath("a.txt"));
    QCOMPARE(b.bar.itemFor(untitled)->toolTip(), untitled->title());
    // The cross asks to close; it does not activate the tab.
    QTest::mouseClick(b.bar.itemFor(file)->closeButton(), Qt::LeftButton);
    QCOMPARE(b.closed, QList<EditorDocument *>{file});
    QCOMPARE(b.workspace.activeID(), std::optional<QUuid>(untitled->id()));
    QMenu *menu = b.bar.itemFor(file)->makeContextMenu();
    const QList<QAction *> entries = menu->actions();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0]->text(), QStringLiteral("Save"));
    QCOMPARE(entries[1]->text(), QStringLiteral("Close Tab"));
    entries[0]->trigger();
    entries[1]->trigger();
    QCOMPARE(b.saved, QList<EditorDocument *>{file});
    QCOMPARE(b.closed, (QList<EditorDocument *>{file, file}));
    delete menu;
  }

  void manyTabsScrollSideways() {
    Bar b;
    for (int i = 0; i < 30; ++i) b.workspace.newTab();
    QScrollBar *bar = b.bar.scrollArea()->horizontalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QVERIFY(!b.bar.scrollArea()->horizontalScrollBar()->isVisible());
    // The active (last) tab is brought into view.
    TabItem *last = b.bar.items().last();
    const auto shown = [&] {
      const QRect inView(last->mapTo(b.bar.scrollArea()->viewport(), QPoint()), last->size());
      return b.bar.scrollArea()->viewport()->rect().contains(inView);
    };
    QTRY_VERIFY(shown());
    QVERIFY(bar->value() > 0);
    QWheelEvent wheel(QPointF(10, 10), b.bar.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(b.bar.scrollArea()->viewport(), &wheel);
    QVERIFY(!shown());
  }

  // A bar built while tabs are already open (at start or after a change of
  // interface language) is laid out after its first look for the active
  // tab: it must still end with that tab in view.
  void aNewBarOverManyTabsShowsTheActiveOne_data() {
    QTest::addColumn<int>("active");
    QTest::newRow("last") << 29;
    QTest::newRow("middle") << 20;
  }
  void aNewBarOverManyTabsShowsTheActiveOne() {
    QFETCH(int, active);
    Workspace workspace;
    QList<EditorDocument *> docs;
    for (int i = 0; i < 30; ++i) docs.append(workspace.newTab());
    workspace.setActiveID(docs[active]->id());
    QWidget host;
    host.resize(600, TabBar::kHeight);
    auto *bar = new TabBar(workspace, TabItem::Actions{[](EditorDocument *) {}, [](EditorDocument *) {}},
                           &host);
    QCoreApplication::processEvents();  // its first look, before any layout
    bar->resize(600, TabBar::kHeight);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    TabItem *item = bar->itemFor(docs[active]);
    QWidget *viewport = bar->scrollArea()->viewport();
    QTRY_VERIFY(viewport->rect().contains(QRect(item->mapTo(viewport, QPoint()), item->size())));
  }
};

QTEST_MAIN(TabBarTest)
#include "tab_bar_test.moc"
