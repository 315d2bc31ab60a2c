// The viewers as the window asks for them: the view a tab shows in place of
// the editor (a PDF, an image, a Markdown document in reader mode) and the
// side preview beside a text tab's editor. Each answers null for what is
// not its own, so the window's other parts (the compare views) can answer.
#pragma once

class QWidget;

namespace oc::model {
class EditorDocument;
class Prefs;
}  // namespace oc::model
namespace oc::editor {
class Appearance;
}

namespace oc::viewers {

// A PdfReaderView (which follows the document's path when the tab is
// re-pointed), an ImageViewerView, a MarkdownReaderView for a Markdown
// document in reader mode; else null.
QWidget *makeDocumentView(oc::model::EditorDocument &doc, oc::model::Prefs &prefs,
                          oc::editor::Appearance &appearance, QWidget *parent);

// The DocumentPreview of a text document; null for any other kind.
QWidget *makeDocumentPreview(oc::model::EditorDocument &doc, oc::model::Prefs &prefs,
                             oc::editor::Appearance &appearance, QWidget *parent);

}  // namespace oc::viewers
