#include "app_parts.h"

#include "find/find_panel.h"
#include "window/main_window.h"

namespace oc {

oc::window::WindowParts applicationParts() {
  oc::window::WindowParts parts;
  parts.findStrip = [](oc::window::MainWindow &window, QWidget *parent) -> QWidget * {
    return new oc::find::FindPanel(window.workspace(), parent);
  };
  return parts;
}

}  // namespace oc
