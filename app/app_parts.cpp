#include "app_parts.h"

#include "find/find_panel.h"
#include "find/command_palette.h"
#include "find/quick_open.h"
#include "compare/compare_parts.h"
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
  // Each maker answers null for the kinds it does not show; the first view
  // made is the tab's.
  parts.view = [](oc::window::MainWindow &window, oc::model::EditorDocument &doc,
                  QWidget *parent) -> QWidget * {
    for (auto make : {&oc::compare::makeCompareView})
      if (QWidget *view = make(window, doc, parent)) return view;
    return nullptr;
  };
  parts.attach = [](oc::window::MainWindow &window) { oc::compare::attachComparePicker(window); };
  return parts;
}

}  // namespace oc
