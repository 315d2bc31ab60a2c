// The real dialog provider: each request returns at once with a
// window-modal QFileDialog open, set up as asked, and the answer arrives
// when the dialog closes.
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "test_files.h"
#include "test_support.h"
#include "window/file_dialogs.h"
#include "window_fixture.h"

using oc::window::DialogRequest;
using oc::window::FileDialogProvider;

// The cases call request() with a visible parent widget, then look up the QFileDialog among that
// parent's children, because the dialog is reached no other way here. The answer comes back
// through a callback that writes to locals captured by reference, so a case closes the dialog
// itself, with reject() or accept(), while those locals are still alive.
class FileDialogsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // QtTest calls init() before each test function and each data row, so the warning rule is set
  // afresh for every run.
  void init() { oc::test::failOnWarningsButSizeHints(); }

  // The Qt modes are kept as int, the same form the test casts the dialog's getters to. Only the
  // save row pairs AcceptSave with AnyFile, since a file to be saved need not exist yet.
  void dialogIsSetUpAsAsked_data() {
    QTest::addColumn<DialogRequest::Mode>("mode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("acceptMode");
    QTest::newRow("folder") << DialogRequest::Mode::Directory << int(QFileDialog::Directory)
                            << int(QFileDialog::AcceptOpen);
    QTest::newRow("one file") << DialogRequest::Mode::ExistingFile
                              << int(QFileDialog::ExistingFile) << int(QFileDialog::AcceptOpen);
    QTest::newRow("files") << DialogRequest::Mode::ExistingFiles << int(QFileDialog::ExistingFiles)
                           << int(QFileDialog::AcceptOpen);
    QTest::newRow("save") << DialogRequest::Mode::SaveFile << int(QFileDialog::AnyFile)
                          << int(QFileDialog::AcceptSave);
  }
  void dialogIsSetUpAsAsked() {
    QFETCH(DialogRequest::Mode, mode);
    QFETCH(int, fileMode);
    QFETCH(int, acceptMode);
    QTemporaryDir dir;
    QWidget parent;
    parent.show();
    DialogRequest request;
    request.mode = mode;
    request.title = QStringLiteral("Pick");
    request.acceptLabel = QStringLiteral("Take");
    request.directory = dir.path();
    FileDialogProvider provider;
    int answers = 0;
    // Starts non-empty, so the isEmpty() check at the end proves the callback delivered an empty
    // list rather than never touching this one.
    QStringList answered{QStringLiteral("unset")};
    provider.request(&parent, request, [&](const QStringList &paths) {
      ++answers;
      answered = paths;
    });
    // No nested event loop: the call is back before any answer.
    QCOMPARE(answers, 0);
    auto *dialog = parent.findChild<QFileDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    // Window-modal blocks input to the parent window only, so other top-level windows stay usable
    // while the dialog is open.
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(int(dialog->fileMode()), fileMode);
    QCOMPARE(int(dialog->acceptMode()), acceptMode);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Pick"));
    QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Take"));
    QCOMPARE(dialog->directory().absolutePath(), dir.path());
    // Wide enough for whole size and type columns, yet on the screen.
    QCOMPARE(dialog->size(),
             QSize(800, 520).boundedTo(parent.screen()->availableGeometry().size()));
    // Cancelling still counts as an answer: exactly one call, with an empty list. A caller waiting
    // for the callback is therefore never left hanging.
    dialog->reject();
    QCOMPARE(answers, 1);
    QVERIFY(answered.isEmpty());
  }

  void acceptedSaveAnswersTheChosenPath() {
    QTemporaryDir dir;
    QWidget parent;
    parent.show();
    DialogRequest request;
    request.mode = DialogRequest::Mode::SaveFile;
    request.directory = dir.path();
    request.suggestedName = QStringLiteral("Untitled 2");
    FileDialogProvider provider;
    QStringList answered;
    provider.request(&parent, request, [&](const QStringList &paths) { answered = paths; });
    auto *dialog = parent.findChild<QFileDialog *>();
    QVERIFY(dialog);
    // The suggested name is already joined to the starting directory, although no such file exists
    // yet.
    QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath("Untitled 2")});
    // QFileDialog declares accept() protected while QDialog has it public, so the cast is needed
    // to call it. The call is virtual and still runs QFileDialog's own version, which checks the
    // selection.
    static_cast<QDialog *>(dialog)->accept();  // what the Save button does
    QCOMPARE(answered, QStringList{dir.filePath("Untitled 2")});
    // The dialog deletes itself once closed.
    QTRY_VERIFY(!parent.findChild<QFileDialog *>());
  }

  // Once the folder is listed, no detail column is narrower than what it
  // shows ("150 bytes", not "15…tes").
  void detailColumnsReadWhole() {
    QTemporaryDir dir;
    oc::test::write(dir.filePath("a file with a long name.markdown"), QByteArray(150, 'x'));
    oc::test::write(dir.filePath("b.txt"), QByteArray(2000, 'y'));
    QWidget parent;
    parent.show();
    DialogRequest request;
    request.mode = DialogRequest::Mode::ExistingFile;
    request.directory = dir.path();
    FileDialogProvider provider;
    provider.request(&parent, request, [](const QStringList &) {});
    auto *dialog = parent.findChild<QFileDialog *>();
    QVERIFY(dialog);
    auto *view = dialog->findChild<QTreeView *>();
    QVERIFY(view);
    // The file system model lists folders in the background. Measuring before both rows are in
    // would compare widths against an empty listing.
    QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
    // sizeHintForColumn() is public in QAbstractItemView but protected in QTreeView. Going through
    // the base pointer makes it callable and still gets the tree's own answer.
    const QAbstractItemView *cells = view;  // the widths its cells ask for
    // Starts at 1 because column 0 holds the name, which may be shortened. Hidden columns are
    // skipped, as their section size is 0 and would fail the check.
    for (int column = 1; column < view->header()->count(); ++column) {
      if (view->header()->isSectionHidden(column)) continue;
      // Retried because the columns may be widened only after the rows arrive. On failure the
      // header text tells which column is too narrow.
      QTRY_VERIFY2(view->header()->sectionSize(column) >= cells->sizeHintForColumn(column),
                   qPrintable(view->model()->headerData(column, Qt::Horizontal).toString()));
    }
    dialog->reject();
  }
};

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
