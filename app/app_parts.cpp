#include "app_parts.h"

#include "viewers/document_view.h"
#include "window/main_window.h"

namespace oc {

oc::window::WindowParts applicationParts() {
  oc::window::WindowParts parts;
  // PDF, image and reader-mode Markdown tabs; null leaves the other kinds
  // to the parts that follow.
  parts.view = [](oc::window::MainWindow &window, oc::model::EditorDocument &doc, QWidget *parent) -> QWidget * {
    return oc::viewers::makeDocumentView(doc, window.prefs(), window.appearance(), parent);
  };
  parts.preview = [](oc::window::MainWindow &window, oc::model::EditorDocument &doc, QWidget *parent) -> QWidget * {
    return oc::viewers::makeDocumentPreview(doc, window.prefs(), window.appearance(), parent);
  };
  return parts;
}

}  // namespace oc
