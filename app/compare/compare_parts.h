// How the window reaches the compare views and the picker: the view of a
// compare tab, built anew on each activation, and the picker, attached once.
#pragma once

class QWidget;

namespace oc::model {
class EditorDocument;
}
namespace oc::window {
class MainWindow;
}

namespace oc::compare {

// The view of a file or folder comparison tab; null for any other kind.
QWidget *makeCompareView(oc::window::MainWindow &window, oc::model::EditorDocument &doc,
                         QWidget *parent);

// The compare picker over the window's workspace and dialogs, owned by it.
void attachComparePicker(oc::window::MainWindow &window);

}  // namespace oc::compare
