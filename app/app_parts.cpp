#include "app_parts.h"

#include "compare/compare_parts.h"

namespace oc {

oc::window::WindowParts applicationParts() {
  oc::window::WindowParts parts;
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
