// A theme chosen while the window is open: the text view and the window's
// own surfaces are painted in the new scheme at once, as after a restart.
#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "editor/code_editor.h"
#include "editor/theme.h"
#include "model/editor_document.h"
#include "quiet_size_hints.h"
#include "test_files.h"
#include "test_support.h"
#include "window/document_pane.h"
#include "window/editor_area.h"
#include "window_fixture.h"

using oc::model::EditorDocument;
using oc::model::Prefs;
using oc::test::WindowFixture;

namespace {

// The colour the widget shows near its bottom right corner, past any text.
QColor shownAt(QWidget *widget) {
  // Grabbing renders the widget into an image, so the check reads painted pixels and not a palette
  // entry. The widget must be larger than 8 pixels each way.
  const QImage image = widget->grab().toImage();
  return image.pixelColor(image.width() - 8, image.height() - 8);
}

// Lightness runs from 0 to 255, so 128 splits it in half.
bool isDark(const QColor &colour) { return colour.lightness() < 128; }

}  // namespace

class ThemeTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  void init() {
    TestCase::init();
    // Removes a theme left behind by a row that failed before reaching its own clean-up.
    Prefs::instance().remove(Prefs::theme);
  }

  void switchingRepaintsAtOnce_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("preview");
    QTest::newRow("light to dark") << "light" << "dark" << false;
    QTest::newRow("light to midnight") << "light" << "midnight" << false;
    QTest::newRow("dark to light") << "dark" << "light" << false;
    QTest::newRow("dark to sepia") << "dark" << "sepia" << false;
    QTest::newRow("midnight to ocean") << "midnight" << "ocean" << false;
    // The same switch with the preview open, where the editor shares the area with a second pane.
    QTest::newRow("beside a preview, light to dark") << "light" << "dark" << true;
    QTest::newRow("beside a preview, dark to light") << "dark" << "light" << true;
  }
  void switchingRepaintsAtOnce() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, preview);
    // Stored before the window is built, so that it opens in the old theme and the later change is
    // a real switch.
    Prefs::instance().setText(Prefs::theme, from);
    QTemporaryDir dir;
    oc::test::write(dir.filePath("n.md"), "x\n");
    WindowFixture f;
    EditorDocument *doc = f.workspace.open(dir.filePath("n.md"));
    f.window.resize(900, 600);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    if (preview) {
      f.window.editorArea()->previewAction()->trigger();
      QCOMPARE(f.window.editorArea()->pane()->mode(), oc::window::DocumentPane::Mode::EditorWithPreview);
    }
    oc::editor::CodeEditor *editor = f.window.editorFor(doc);
    QVERIFY(editor);

    Prefs::instance().setText(Prefs::theme, to);
    // The text view is brought up to date and pending events are delivered before any pixel is
    // read.
    editor->updateNow();
    QCoreApplication::processEvents();
    // Asked after the switch, so it describes the new scheme and gives resolve() the matching
    // side.
    const bool dark = oc::editor::Appearance::instance().effectiveDark();
    const oc::editor::EditorTheme theme = oc::editor::EditorTheme::resolve(to, dark);
    // The editor must match the theme's background exactly, while the window's own surface is held
    // to the light or dark side.
    QCOMPARE(shownAt(editor->viewport()), theme.background);
    QCOMPARE(isDark(shownAt(&f.window)), dark);
    Prefs::instance().remove(Prefs::theme);
  }
};

QTEST_MAIN(ThemeTest)
#include "window_theme_test.moc"
