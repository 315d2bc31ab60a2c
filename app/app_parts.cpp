#include "app_parts.h"

#include "find/find_panel.h"
#include "find/command_palette.h"
#include "find/quick_open.h"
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
  return parts;
}

}  // namespace oc
