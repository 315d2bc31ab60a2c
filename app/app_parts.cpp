#include "app_parts.h"

#include "find/find_panel.h"
#include "find/command_palette.h"
#include "find/quick_open.h"
#include "compare/compare_parts.h"
#include "viewers/document_view.h"
#include "window/main_window.h"

namespace oc {

oc::window::WindowParts applicationParts() {
  oc::window::WindowParts parts;
  parts.findStrip = [](oc::window::MainWindow &window, QWidget *parent) -> QWidget * {
    return new oc::find::FindPanel(window.workspace(), parent);
  };
  parts.quickOpen = [](oc::window::MainWindow &window, QDialog &host) {
    return oc::find::makeQuickOpen(window.workspace(), host);
  };
  parts.palette = [](oc::window::MainWindow &window, QDialog &host) {
    return oc::find::makeCommandPalette(window.workspace(), host);
  };
  // PDF, image and reader-mode Markdown tabs, then compare tabs: each maker
  // answers null for the kinds it does not show.
  parts.view = [](oc::window::MainWindow &window, oc::model::EditorDocument &doc,
                  QWidget *parent) -> QWidget * {
    if (QWidget *view = oc::viewers::makeDocumentView(doc, window.prefs(), window.appearance(), parent))
      return view;
    return oc::compare::makeCompareView(window, doc, parent);
  };
  parts.attach = [](oc::window::MainWindow &window) { oc::compare::attachComparePicker(window); };
  parts.preview = [](oc::window::MainWindow &window, oc::model::EditorDocument &doc, QWidget *parent) -> QWidget * {
    return oc::viewers::makeDocumentPreview(doc, window.prefs(), window.appearance(), parent);
  };
  return parts;
}

}  // namespace oc
