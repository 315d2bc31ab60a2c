#include "compare/compare_parts.h"

#include "compare/compare_picker.h"
#include "compare/file_compare_view.h"
#include "compare/folder_compare_view.h"
#include "model/editor_document.h"
#include "window/main_window.h"

namespace oc::compare {

using Case = oc::model::DocKind::Case;

QWidget *makeCompareView(oc::window::MainWindow &window, oc::model::EditorDocument &doc,
                         QWidget *parent) {
  switch (doc.kind().kind()) {
    case Case::compareFiles:
      return new FileCompareView(doc, window.workspace(), window.prefs(), window.appearance(),
                                 CompareCore::real(), parent);
    case Case::compareFolders:
      return new FolderCompareView(doc, window.workspace(), CompareCore::real(), parent);
    default:
      return nullptr;
  }
}

void attachComparePicker(oc::window::MainWindow &window) {
  new ComparePicker(
      window.workspace(), [&window]() -> oc::window::DialogProvider & { return window.dialogs(); },
      &window, {}, &window);
}

}  // namespace oc::compare
