/*
 * Chooses a tab's viewer and its side preview from the document's kind, handing each new widget to
 * the given parent; null means there is nothing to show here.
 */
#include "viewers/document_view.h"

#include "model/editor_document.h"
#include "viewers/document_preview.h"
#include "viewers/image_viewer.h"
#include "viewers/md_reader.h"
#include "viewers/pdf_reader_view.h"

namespace oc::viewers {

using oc::model::DocKind;
using oc::model::EditorDocument;

QWidget *makeDocumentView(EditorDocument &doc, oc::model::Prefs &prefs, oc::editor::Appearance &appearance,
                          QWidget *parent) {
  const QString path = doc.path().value_or(QString());
  switch (doc.kind().kind()) {
    case DocKind::Case::pdf: {
      auto *reader = new PdfReaderView(path, parent);
      // The reader is the connection's context object, so deleting it ends the connection, and the
      // captured doc is the sender, so it exists whenever the lambda runs. A document without a
      // path passes an empty string.
      QObject::connect(&doc, &EditorDocument::pathChanged, reader,
                       [reader, &doc] { reader->setPath(doc.path().value_or(QString())); });
      return reader;
    }
    case DocKind::Case::image:
      return new ImageViewerView(path, parent);
    case DocKind::Case::text:
      // Markdown outside reader mode falls through to null, like other text.
      if (doc.isMarkdown() && doc.readerMode())
        return new MarkdownReaderView(&doc, prefs, appearance, ReaderCore::real(), parent);
      return nullptr;
    default:
      return nullptr;
  }
}

QWidget *makeDocumentPreview(EditorDocument &doc, oc::model::Prefs &prefs, oc::editor::Appearance &appearance,
                             QWidget *parent) {
  if (doc.kind().kind() != DocKind::Case::text) return nullptr;
  return new DocumentPreview(&doc, prefs, appearance, PreviewCore::real(), parent);
}

}  // namespace oc::viewers
