// The window's way to the viewers: which view each kind of tab gets, null
// for what is not theirs, and a PDF reader that follows its tab's path.
#include "viewers/document_view.h"

#include <QTest>
#include <memory>

#include "editor/appearance.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "pdf_fixtures.h"
#include "test_support.h"
#include "web_view_setup.h"
#include "viewers/document_preview.h"
#include "viewers/image_viewer.h"
#include "viewers/md_reader.h"
#include "viewers/pdf_controller.h"
#include "viewers/pdf_reader_view.h"
#include "viewers/web_view.h"

using oc::model::DocKind;
using oc::model::EditorDocument;

namespace {

enum class View { none, pdf, image, reader, preview };

// Null and a widget of some other class both give none, so a view of an unexpected type fails the
// comparison in the rows that expect one of the four.
View viewOf(const QWidget *widget) {
  if (!widget) return View::none;
  if (qobject_cast<const oc::viewers::PdfReaderView *>(widget)) return View::pdf;
  if (qobject_cast<const oc::viewers::ImageViewerView *>(widget)) return View::image;
  if (qobject_cast<const oc::viewers::MarkdownReaderView *>(widget)) return View::reader;
  if (qobject_cast<const oc::viewers::DocumentPreview *>(widget)) return View::preview;
  return View::none;
}

}  // namespace

// Checks the two factory functions through the type of the widget they return. The web set-up is
// started once and shared by the test functions.
class DocumentViewTest : public oc::test::TestCase {
  Q_OBJECT

  oc::test::WebViewSetup web_;

 private slots:
  void initTestCase() {
    web_.start();
  }
  void cleanupTestCase() {
    web_.finish();
  }

  void viewForKind_data() {
    // Both enums travel through the table as int, which QTest can store and print without
    // registering a type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("readerMode");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("preview");
    using K = DocKind::Case;
    QTest::newRow("PDF") << int(K::pdf) << "Plain Text" << false << int(View::pdf) << int(View::none);
    QTest::newRow("image") << int(K::image) << "Plain Text" << false << int(View::image) << int(View::none);
    // View and preview are asked for separately, so one document can have both: the reader in
    // place of the editor and a preview as well.
    QTest::newRow("Markdown in reader mode") << int(K::text) << "Markdown" << true << int(View::reader)
                                            << int(View::preview);
    QTest::newRow("Markdown editing") << int(K::text) << "Markdown" << false << int(View::none)
                                      << int(View::preview);
    // Reader mode alone is not enough for a reader view; the language must be Markdown too. The
    // preview does not depend on the mode.
    QTest::newRow("reader mode on plain text") << int(K::text) << "Plain Text" << true << int(View::none)
                                               << int(View::preview);
    QTest::newRow("CSV") << int(K::text) << "CSV" << false << int(View::none) << int(View::preview);
    // The one row where both functions must return null.
    QTest::newRow("compare: another part's") << int(K::compareFiles) << "Plain Text" << false
                                             << int(View::none) << int(View::none);
  }
  void viewForKind() {
    QFETCH(int, kind);
    QFETCH(QString, language);
    QFETCH(bool, readerMode);
    QFETCH(int, view);
    QFETCH(int, preview);
    EditorDocument doc(std::nullopt, "# a", "UTF-8", false, oc::LineEnding::Lf, language);
    // Text rows fall to the default branch and keep the kind the document was built with.
    switch (DocKind::Case(kind)) {
      case DocKind::Case::pdf: doc.setKind(DocKind::pdf()); break;
      case DocKind::Case::image: doc.setKind(DocKind::image()); break;
      case DocKind::Case::compareFiles: doc.setKind(DocKind::compareFiles("/a", "/b")); break;
      default: break;
    }
    doc.setReaderMode(readerMode);
    // Declared after doc, so it is destroyed first and takes its child widgets with it while the
    // document still exists.
    QWidget parent;
    QCOMPARE(int(viewOf(oc::viewers::makeDocumentView(doc, *web_.prefs, *web_.appearance, &parent))), view);
    QCOMPARE(int(viewOf(oc::viewers::makeDocumentPreview(doc, *web_.prefs, *web_.appearance, &parent))), preview);
  }

  // A rename re-points the tab; the reader loads the file under its new name.
  void pdfReaderFollowsThePath() {
    // The page counts differ, so 10 or 12 tells which file the reader has loaded.
    const QString first = oc::test::samplePdf(10);
    const QString second = oc::test::samplePdf(12);
    EditorDocument doc(first, "", "UTF-8", false, oc::LineEnding::Lf);
    doc.setKind(DocKind::pdf());
    QWidget parent;
    auto *reader = qobject_cast<oc::viewers::PdfReaderView *>(
        oc::viewers::makeDocumentView(doc, *web_.prefs, *web_.appearance, &parent));
    // Stops here if the factory returned null or another type, as the lines below use the pointer.
    QVERIFY(reader);
    QCOMPARE(reader->controller()->pageCount(), 10);
    doc.setPath(second);
    // No waiting here: the new path and page count must be in place by the time setPath() returns,
    // on the same reader object.
    QCOMPARE(reader->path(), second);
    QCOMPARE(reader->controller()->pageCount(), 12);
  }
};

QTEST_MAIN(DocumentViewTest)
#include "document_view_test.moc"
