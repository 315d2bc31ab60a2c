// The editor and its side preview share the pane: both shown, in halves,
// and the editor shown alone again when the preview goes.
#include <QLabel>
#include <QSplitter>
#include <QTest>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include "model/workspace.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "window/document_pane.h"

using oc::window::DocumentPane;

class DocumentPaneSplitTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  void editorBesidePreview() {
    const QString path = oc::test::uniquePath(u".md");
    oc::test::write(path, "# Title\n\ntext\n");
    oc::model::Workspace workspace;
    QWidget window;
    auto *pane = new DocumentPane(
        workspace, {oc::editor::EditorTheme::light()}, {},
        [](oc::model::EditorDocument &, QWidget *parent) { return new QLabel(QStringLiteral("preview"), parent); },
        &window);
    pane->setGeometry(0, 0, 1000, 600);
    window.resize(1000, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    oc::model::EditorDocument *doc = workspace.open(path);
    QVERIFY(doc);
    QCOMPARE(pane->mode(), DocumentPane::Mode::Editor);
    doc->setPreview(true);  // the editor moves from the pane's stack into the split
    QCOMPARE(pane->mode(), DocumentPane::Mode::EditorWithPreview);
    QWidget *editor = pane->split()->widget(0);
    QTRY_VERIFY(editor->isVisible());
    QVERIFY(pane->preview()->isVisible());
    QTRY_VERIFY(std::abs(editor->width() - pane->preview()->width()) <= 2);
    doc->setPreview(false);
    QCOMPARE(pane->mode(), DocumentPane::Mode::Editor);
    QVERIFY(pane->editorFor(doc)->isVisible());
  }
};

QTEST_MAIN(DocumentPaneSplitTest)
#include "document_pane_split_test.moc"
