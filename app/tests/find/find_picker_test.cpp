// The shared picker list driven by keys and clicks: the highlight's bounds,
// what Return and a click pick, Escape closing the dialog once, the
// highlight painted only on a row that exists, and the first row brought
// back into view by typing.
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "editor/theme.h"
#include "find/picker_list.h"
#include "platform_notes.h"
#include "test_support.h"

using oc::find::Picker;
using oc::find::PickerList;
using oc::find::PickerRow;

namespace {

// A dialog holding one picker whose owner keeps its rows on a query change
// (as an owner whose filter matches everything would).
struct Sheet {
  // Null once the dialog has deleted itself after closing, which open() and the destructor rely
  // on.
  QPointer<QDialog> host = new QDialog;
  Picker<QString> *picker = nullptr;
  // The pick callback appends here through a captured this, so a Sheet must stay where it was
  // built and not be copied.
  QStringList picked;
  std::unique_ptr<QSignalSpy> finished;

  explicit Sheet(const QStringList &items) {
    host->setAttribute(Qt::WA_DeleteOnClose);
    picker = new Picker<QString>(
        QStringLiteral("Filter"),
        [](const QString &item) {
          PickerRow row;
          row.title = item;
          return row;
        },
        [this](const QString &item) { picked.append(item); }, host);
    // Holds its own QPointer to the dialog, so a late call after the deletion does nothing.
    // reject() emits finished, which the spy counts.
    picker->setDismiss([h = host] {
      if (h) h->reject();
    });
    // Hands the same rows back on each query change. Whatever typing then does to the highlight or
    // the scroll position comes from the picker, not from a shorter list.
    QObject::connect(picker, &PickerList::queryChanged, picker,
                     [p = picker](const QString &) { p->setItems(p->items()); });
    picker->setItems(items);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picker);
    finished = std::make_unique<QSignalSpy>(host.data(), &QDialog::finished);
    host->show();
  }
  ~Sheet() { delete host.data(); }

  bool open() const { return host && host->isVisible(); }

  // Runs one step: "Down", "Up", "Return", "Escape", "type TEXT",
  // "items A,B,..." (the owner's new rows, query unchanged), "click N".
  void step(const QString &step) {
    QLineEdit *field = picker->field();
    // The prefixes are cut off by length: "type abc" loses 5 characters and types "abc"; "items
    // a,b" loses 6 and splits into "a" and "b".
    if (step == u"Down")
      QTest::keyClick(field, Qt::Key_Down);
    else if (step == u"Up")
      QTest::keyClick(field, Qt::Key_Up);
    else if (step == u"Return")
      QTest::keyClick(field, Qt::Key_Return);
    else if (step == u"Escape")
      QTest::keyClick(field, Qt::Key_Escape);
    else if (step.startsWith(u"type "))
      QTest::keyClicks(field, step.sliced(5));
    else if (step.startsWith(u"items "))
      picker->setItems(step.sliced(6).split(u','));
    else if (step.startsWith(u"click ")) {
      // "click 2" means row 2, counted from 0. visualRect() gives viewport coordinates, so the
      // click has to go to the viewport and not to the list widget.
      QListView *list = picker->list();
      const QRect rect = list->visualRect(list->model()->index(step.sliced(6).toInt(), 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    } else
      QFAIL(qPrintable("unknown step " + step));
  }

  // The rows painted with the highlight, by position.
  QList<int> highlightedRows() const {
    // Looks at painted pixels and not at selected(), since the two may differ: selected() can
    // point past the last row, where nothing is painted.
    QListView *list = picker->list();
    // New rows are laid out on the next turn of the loop; now, here.
    list->doItemsLayout();
    const QImage image = list->viewport()->grab().toImage();
    // Takes the bottom right corner as plain background. This holds while the rows leave that
    // corner free, as the at most five rows in keys() do.
    const QColor base = image.pixelColor(image.width() - 2, image.height() - 2);
    QList<int> rows;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
      const QRect rect = list->visualRect(list->model()->index(r, 0));
      // A row scrolled out of view has no pixels in the grabbed image to sample.
      if (!rect.intersects(list->viewport()->rect())) continue;
      // Far right of the row: no text is drawn there.
      const QColor seen = image.pixelColor(rect.right() - 2, rect.center().y());
      if (seen != base) rows.append(r);
    }
    return rows;
  }
};

// letters(3) gives a, b, c. Keep n at 26 or below, since the characters after "z" are no letters.
QStringList letters(int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out.append(QString(QChar(u'a' + i)));
  return out;
}

}  // namespace

class PickerListTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::ignorePlatformNotes(); }

  void keys_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("highlighted");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<bool>("open");
    // Five steps on three rows run past the end: 0, 1, 2, then 2 three times more. up5 does the
    // same at the top.
    const QStringList down5{"Down", "Down", "Down", "Down", "Down"};
    const QStringList up5{"Up", "Up", "Up", "Up", "Up"};
    QTest::newRow("Down five times stops on the last row")
        << 3 << down5 << 2 << QList<int>{2} << QStringList() << true;
    QTest::newRow("Up five times stops on the first row")
        << 3 << down5 + up5 << 0 << QList<int>{0} << QStringList() << true;
    QTest::newRow("typing goes back to the first row")
        << 3 << QStringList{"Down", "Down", "type x"} << 0 << QList<int>{0} << QStringList()
        << true;
    QTest::newRow("Return picks the highlighted row and leaves closing to the owner")
        << 3 << QStringList{"Down", "Return"} << 1 << QList<int>{1} << QStringList{"b"} << true;
    // selected() stays 0 although there is no row 0, so no highlight is painted and Return has
    // nothing to pick.
    QTest::newRow("no rows: Return keeps the sheet, Down stays at 0")
        << 0 << QStringList{"Return", "Down"} << 0 << QList<int>() << QStringList() << true;
    QTest::newRow("one row: Down stays, Return picks it")
        << 1 << QStringList{"Down", "Return"} << 0 << QList<int>{0} << QStringList{"a"} << true;
    // Four Downs put the highlight at 4, then the list shrinks to two rows. Since the query did
    // not change, the index stays at 4, past the last row.
    const QStringList shortened{"Down", "Down", "Down", "Down", "items a,b"};
    QTest::newRow("rows shortened under the highlight: none highlighted")
        << 5 << shortened << 4 << QList<int>() << QStringList() << true;
    QTest::newRow("rows shortened under the highlight: Return picks the first")
        << 5 << shortened + QStringList{"Return"} << 4 << QList<int>() << QStringList{"a"} << true;
    // Down from 4 is held to the last row that exists, so it lands on 1 instead of 5.
    QTest::newRow("rows shortened under the highlight: Down goes to the last")
        << 5 << shortened + QStringList{"Down"} << 1 << QList<int>{1} << QStringList() << true;
    QTest::newRow("a click picks its row, not the highlighted one")
        << 3 << QStringList{"click 2"} << 0 << QList<int>{0} << QStringList{"c"} << true;
    // For rows that close the dialog, the selected and highlighted columns are placeholders:
    // keys() returns before comparing them.
    QTest::newRow("Escape with text in the field closes")
        << 3 << QStringList{"type abc", "Escape"} << 0 << QList<int>() << QStringList() << false;
    QTest::newRow("Escape on an empty list closes")
        << 0 << QStringList{"Escape"} << 0 << QList<int>() << QStringList() << false;
  }

  void keys() {
    QFETCH(int, items);
    QFETCH(QStringList, steps);
    QFETCH(int, selected);
    QFETCH(QList<int>, highlighted);
    QFETCH(QStringList, picked);
    QFETCH(bool, open);
    Sheet sheet(letters(items));
    // Focus and painted pixels can be relied on only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(sheet.host));
    // The field must have focus from the start, without the test setting it, so that a user can
    // type at once.
    QVERIFY(sheet.picker->field()->hasFocus());
    for (const QString &step : steps) sheet.step(step);
    QCOMPARE(sheet.picked, picked);
    QCOMPARE(sheet.open(), open);
    if (!open) {
      // The dialog's own Escape handling must not close it a second time.
      QCOMPARE(sheet.finished->size(), 1);
      return;
    }
    // The index is compared as it stands, even where it lies past the last row.
    QCOMPARE(sheet.picker->selected(), qsizetype(selected));
    QCOMPARE(sheet.highlightedRows(), highlighted);
  }

  void highlightIsTheAccent() {
    Sheet sheet(letters(2));
    QVERIFY(QTest::qWaitForWindowExposed(sheet.host));
    QListView *list = sheet.picker->list();
    const QImage image = list->viewport()->grab().toImage();
    // Row 0 is highlighted from the start, so no key is needed before the sample.
    const QRect row = list->visualRect(list->model()->index(0, 0));
    const QColor seen = image.pixelColor(row.right() - 2, row.center().y());
    const QColor base = list->viewport()->palette().color(QPalette::Base);
    const QColor accent = oc::editor::ocAccent();
    // One fifth of the accent over the list's background.
    auto mixed = [&](double a, double b) { return int(std::lround(a * 0.2 + b * 0.8)); };
    // An accent channel of 100 over a base of 255 gives 20 + 204 = 224. The tolerance of 2 absorbs
    // rounding in the painting.
    QVERIFY(std::abs(seen.red() - mixed(accent.red(), base.red())) <= 2);
    QVERIFY(std::abs(seen.green() - mixed(accent.green(), base.green())) <= 2);
    QVERIFY(std::abs(seen.blue() - mixed(accent.blue(), base.blue())) <= 2);
  }

  void typingScrollsTheFirstRowBackIntoView() {
    // 78 rows, because letters() yields at most 26 distinct ones per call. The titles repeat,
    // which does not matter here, as rows are addressed by position.
    Sheet sheet(letters(26) + letters(26) + letters(26));
    QVERIFY(QTest::qWaitForWindowExposed(sheet.host));
    QListView *list = sheet.picker->list();
    // Asks for the whole row to lie inside the viewport; one cut off at the edge counts as not
    // visible.
    auto visible = [&](int row) {
      return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
    };
    // Sixty Downs from row 0 end on row 60, and the list has to scroll along to keep it in view.
    for (int i = 0; i < 60; ++i) sheet.step("Down");
    QVERIFY(visible(60));
    QVERIFY(!visible(0));
    // The owner puts the same 78 rows back, so row 0 can come into view only by scrolling.
    sheet.step("type q");
    QCOMPARE(sheet.picker->selected(), qsizetype(0));
    QVERIFY(visible(0));
  }

  // By default a QListView takes focus on a click and selects the row. Here the field has to keep
  // the focus so that typing goes on, and the highlight is the picker's own, not a selection.
  void neverTakesFocusNorSelects() {
    Sheet sheet(letters(3));
    QVERIFY(QTest::qWaitForWindowExposed(sheet.host));
    sheet.step("click 1");
    QVERIFY(sheet.picker->field()->hasFocus());
    QVERIFY(!sheet.picker->list()->selectionModel()->hasSelection());
    QVERIFY(sheet.picker->minimumSize() == QSize(520, 380));
  }
};

QTEST_MAIN(PickerListTest)
#include "find_picker_test.moc"
