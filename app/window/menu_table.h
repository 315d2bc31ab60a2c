// The menu bar as data: one row per item or separator, in menu order. The
// bar is built from these rows and its tests read the same rows.
//
// Shortcuts are written in Qt's portable text. A shifted punctuation key is
// written once, in its unshifted form ("Ctrl+Shift+]"): X11 delivers it as
// the shifted symbol and Qt's key mapper also offers it as the unshifted key
// with Shift, so a second spelling ("Ctrl+}") would make the two items
// ambiguous and neither would fire.
#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace oc::window {

class MenuActions;

enum class MenuId { file, edit, line, view, compare };

struct MenuRow {
  // How the item reaches its target.
  enum class Route {
    command,  // runs `action`
    focused,  // sends the same-named slot to the focused widget; an editor
              // with the focus keeps these keys for itself
    toggle,   // checkable; `action` flips it and the bar shows the new state
  };

  MenuId menu;
  // The string-table key of the title; empty for a separator.
  QString key;
  // Appended to the looked-up title as it is ("" for none).
  QString suffix;
  // Portable text; empty for none.
  QString shortcut;
  std::function<void(MenuActions &)> action;
  Route route = Route::command;
  // For Route::focused: the slot's name ("undo", "copy", ...).
  const char *slot = nullptr;

  bool separator() const { return key.isEmpty(); }
};

// The five menus in bar order.
const QList<MenuId> &menuOrder();
// The string-table key of a menu's title.
QString menuKey(MenuId menu);
// Every row, menu by menu in bar order; built once.
const QList<MenuRow> &menuTable();
// The item's title in the language of the moment.
QString rowTitle(const MenuRow &row);

}  // namespace oc::window
