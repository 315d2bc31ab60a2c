// The window takes the activation and the focus back when one of its
// dialogs closes: the sheets, the alert and a dialog some part of the window
// built itself. Nothing else gives them back where no window manager runs.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "test_support.h"
#include "window_fixture.h"

using oc::model::EditorDocument;
using oc::test::WindowFixture;

namespace {

enum class Dialog { GoToLine, GoToFile, Palette, Settings, Alert, PartsOwn };

// Opens that dialog the way the window's users do; returns it.
QDialog *openDialog(WindowFixture &f, Dialog dialog) {
  switch (dialog) {
    case Dialog::GoToLine:
      f.workspace.setShowGoToLine(true);
      return f.window.openSheet();
    case Dialog::GoToFile:
      f.workspace.setShowQuickOpen(true);
      return f.window.openSheet();
    case Dialog::Palette:
      f.workspace.setShowPalette(true);
      return f.window.openSheet();
    case Dialog::Settings:
      f.window.showSettingsSheet();
      return f.window.openSheet();
    case Dialog::Alert:
      f.workspace.setErrorMessage(QStringLiteral("The file could not be read."));
      return f.window.errorBox();
    case Dialog::PartsOwn: {
      // As the sidebar's name prompt: parented deep inside the window.
      auto *own = new QDialog(f.window.sidebar());
      own->setAttribute(Qt::WA_DeleteOnClose);
      own->setWindowModality(Qt::WindowModal);
      own->open();
      return own;
    }
  }
  return nullptr;
}

bool showActive(QWidget &window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window);
}

}  // namespace

Q_DECLARE_METATYPE(Dialog)

class WindowFocusReturnTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::model::L::overrideSystemLanguages(QStringList{"en"}); }
  void init() { oc::test::failOnWarningsButSizeHints(); }

  void focusComesBackWhenTheDialogCloses_data() {
    QTest::addColumn<Dialog>("dialog");
    QTest::addColumn<bool>("fromField");   // the focus was in a field, not the editor
    QTest::addColumn<bool>("switchTab");   // another tab became active meanwhile
    QTest::newRow("go to line") << Dialog::GoToLine << false << false;
    QTest::newRow("go to file, its pick active") << Dialog::GoToFile << false << true;
    QTest::newRow("palette") << Dialog::Palette << false << false;
    QTest::newRow("settings") << Dialog::Settings << false << false;
    QTest::newRow("alert") << Dialog::Alert << false << false;
    QTest::newRow("alert over a field") << Dialog::Alert << true << false;
    QTest::newRow("a part's own dialog") << Dialog::PartsOwn << false << false;
    QTest::newRow("a part's own dialog over a field") << Dialog::PartsOwn << true << false;
    QTest::newRow("a field hidden meanwhile") << Dialog::Palette << true << true;
  }

  void focusComesBackWhenTheDialogCloses() {
    QFETCH(Dialog, dialog);
    QFETCH(bool, fromField);
    QFETCH(bool, switchTab);
    WindowFixture f;
    EditorDocument *doc = f.workspace.newTab();
    QVERIFY(showActive(f.window));
    QTRY_VERIFY(f.window.editorFor(doc) && f.window.editorFor(doc)->hasFocus());
    QWidget *field = nullptr;
    if (fromField) {
      field = new QLineEdit(f.window.sidebar());
      field->show();
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
    }
    QPointer<QDialog> open = openDialog(f, dialog);
    QVERIFY(open);
    QTRY_VERIFY(open->isActiveWindow());
    if (switchTab) {
      doc = f.workspace.newTab();
      if (field) field->hide();  // as a find strip goes with its tab
    }
    open->reject();
    QTRY_VERIFY(!open || !open->isVisible());
    QTRY_VERIFY(f.window.isActiveWindow());
    QWidget *expected = fromField && !switchTab ? field : f.window.editorFor(doc);
    QVERIFY(expected);
    QTRY_COMPARE(QApplication::focusWidget(), expected);
  }

  void nothingMovesWhileAnotherDialogStaysOpen() {
    WindowFixture f;
    f.workspace.newTab();
    QVERIFY(showActive(f.window));
    QPointer<QDialog> first = openDialog(f, Dialog::PartsOwn);
    QPointer<QDialog> second = openDialog(f, Dialog::Alert);
    QTRY_VERIFY(second->isActiveWindow());
    first->reject();
    QTest::qWait(20);
    QVERIFY(second->isActiveWindow());
    second->done(QDialog::Accepted);
    QTRY_VERIFY(f.window.isActiveWindow());
  }
};

QTEST_MAIN(WindowFocusReturnTest)
#include "window_focus_return_test.moc"
