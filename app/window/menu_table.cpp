/*
 * Builds the fixed list of menu rows and serves it, with the menu order and the titles, to the
 * menu bar. buildTable runs once, at the first call of menuTable, and composes rows through small
 * helpers that join a title key and a shortcut to a lambda. The lambda receives its MenuActions
 * when it is run, so the table is bound to no window. Titles stay as keys until rowTitle looks
 * them up, so a change of language needs no new table.
 */
#include "window/menu_table.h"

#include "model/command_bus.h"
#include "model/number_text.h"
#include "model/string_table.h"
#include "window/menu_actions.h"

namespace oc::window {

using oc::model::CommandBus;
using oc::model::ComparePickKind;
using oc::model::EditOp;
using oc::model::FindTab;
using A = MenuActions;
using Route = MenuRow::Route;

namespace {

MenuRow item(MenuId menu, QString key, QString shortcut, std::function<void(A &)> action,
             QString suffix = {}) {
  // MenuRow is filled by position, in the order its fields are declared, where the suffix comes
  // before the shortcut; the parameters run the other way round so that the suffix can be left
  // out. Both are QStrings, so a swap would compile and put the shortcut into the title.
  return MenuRow{menu, std::move(key), std::move(suffix), std::move(shortcut), std::move(action)};
}

// The empty key is what MenuRow::separator() tests. The empty action is never run by the bar,
// which connects nothing for such a row.
MenuRow separator(MenuId menu) { return MenuRow{menu, {}, {}, {}, {}}; }

// The slot pointer is kept as it is, in the lambda and in the row, so it must point to text that
// lives as long as the table, like the literals passed below. The action is filled in as well, and
// MenuBar runs it as it runs a command row's.
MenuRow focused(QString key, QString shortcut, const char *slot) {
  MenuRow row = item(MenuId::edit, std::move(key), std::move(shortcut),
                     [slot](A &a) { a.toFocused(slot); });
  row.route = Route::focused;
  row.slot = slot;
  return row;
}

// The title key is derived from the operation: "op." followed by its raw value.
MenuRow lineOp(EditOp op, QString shortcut) {
  return item(MenuId::line, QStringLiteral("op.") + oc::model::rawValue(op), std::move(shortcut),
              [op](A &a) { a.line(op); });
}

// The bar picks out one menu's rows at a time, so the order within a menu here is its order on
// screen. A command with two shortcuts has two rows with the same key, and each becomes an item of
// its own.
QList<MenuRow> buildTable() {
  const MenuId F = MenuId::file, E = MenuId::edit, V = MenuId::view, C = MenuId::compare;
  QList<MenuRow> rows{
      item(F, "newFile", "Ctrl+N", [](A &a) { a.newFile(); }),
      item(F, "openFile", "Ctrl+O", [](A &a) { a.openFile(); }),
      item(F, "openFolder", "Ctrl+Shift+O", [](A &a) { a.openFolder(); }),
      item(F, "reopenClosed", "Ctrl+Shift+T", [](A &a) { a.reopenClosed(); }),
      separator(F),
      item(F, "closeTab", "Ctrl+W", [](A &a) { a.closeTab(); }),
      item(F, "closeAll", "Ctrl+Alt+W", [](A &a) { a.closeSaved(); }),
      item(F, "save", "Ctrl+S", [](A &a) { a.save(); }),
      item(F, "saveAs", "Ctrl+Shift+S", [](A &a) { a.saveAs(); }),
      item(F, "saveAll", "Ctrl+Alt+S", [](A &a) { a.saveAll(); }),
      item(F, "reload", "", [](A &a) { a.reload(); }),
      separator(F),
      item(F, "quit", "Ctrl+Q", [](A &a) { a.quit(); }),

      focused("undo", "Ctrl+Z", "undo"),
      focused("redo", "Ctrl+Shift+Z", "redo"),
      separator(E),
      focused("cut", "Ctrl+X", "cut"),
      focused("copy", "Ctrl+C", "copy"),
      focused("paste", "Ctrl+V", "paste"),
      focused("selectAll", "Ctrl+A", "selectAll"),
      separator(E),
      item(E, "find", "Ctrl+F", [](A &a) { a.showFind(FindTab::find); }),
      item(E, "replace", "Ctrl+Alt+H", [](A &a) { a.showFind(FindTab::replace); }),
      item(E, "inFolder", "Ctrl+Shift+F", [](A &a) { a.findInFolder(); }),
      item(E, "mark", "Ctrl+Shift+M", [](A &a) { a.showFind(FindTab::mark); }),
      item(E, "findNext", "Ctrl+G", [](A &a) { a.findStep(true); }),
      item(E, "findPrev", "Ctrl+Shift+G", [](A &a) { a.findStep(false); }),
      item(E, "findNext", "F3", [](A &a) { a.findStep(true); }, " (F3)"),
      item(E, "findPrev", "Shift+F3", [](A &a) { a.findStep(false); }, " (Shift+F3)"),
      item(E, "useSelectionForFind", "Ctrl+E", [](A &a) { a.useSelectionForFind(); }),
      item(E, "goToLine", "Ctrl+L", [](A &a) { a.goToLine(); }),
      separator(E),
      item(E, "settings", "Ctrl+,", [](A &a) { a.settings(); }),

      lineOp(EditOp::toggleComment, "Ctrl+/"),
      lineOp(EditOp::duplicateLine, "Ctrl+Shift+D"),
      lineOp(EditOp::deleteLine, "Ctrl+Shift+K"),
      lineOp(EditOp::moveLineUp, "Alt+Up"),
      lineOp(EditOp::moveLineDown, "Alt+Down"),
      separator(MenuId::line),
      lineOp(EditOp::indent, "Ctrl+]"),
      lineOp(EditOp::outdent, "Ctrl+["),
      lineOp(EditOp::joinLines, "Ctrl+J"),
      lineOp(EditOp::selectLine, "Ctrl+Shift+L"),
      separator(MenuId::line),
      lineOp(EditOp::upperCase, "Ctrl+U"),
      lineOp(EditOp::lowerCase, "Ctrl+Shift+U"),

      item(V, "goToFile", "Ctrl+P", [](A &a) { a.goToFile(); }),
      item(V, "commandPalette", "Ctrl+Shift+P", [](A &a) { a.commandPalette(); }),
      item(V, "preview", "Ctrl+Shift+V", [](A &a) { a.togglePreview(); }),
      item(V, "readerMode", "Ctrl+Shift+R", [](A &a) { a.toggleReader(); }),
      separator(V),
      // Ctrl+Shift+= arrives as Ctrl++; the plain key as Ctrl+=.
      item(V, "zoomIn", "Ctrl++", [](A &a) { a.zoom(CommandBus::zoomIn); }),
      item(V, "zoomIn", "Ctrl+=", [](A &a) { a.zoom(CommandBus::zoomIn); }),
      item(V, "zoomOut", "Ctrl+-", [](A &a) { a.zoom(CommandBus::zoomOut); }),
      item(V, "actualSize", "Ctrl+0", [](A &a) { a.zoom(CommandBus::zoomReset); }),
      item(V, "wordWrap", "Ctrl+Alt+Shift+W", [](A &a) { a.toggleWordWrap(); }),
      separator(V),
      // Qt matches Ctrl+Shift+Tab also when it arrives as Backtab.
      item(V, "nextTab", "Ctrl+Tab", [](A &a) { a.selectTab(1); }),
      item(V, "prevTab", "Ctrl+Shift+Tab", [](A &a) { a.selectTab(-1); }),
      item(V, "nextTab", "Ctrl+Shift+]", [](A &a) { a.selectTab(1); }),
      item(V, "prevTab", "Ctrl+Shift+[", [](A &a) { a.selectTab(-1); }),
  };
  // For n = 3 the row gets the shortcut "Ctrl+3", the suffix " 3" and a call of
  // selectTabNumber(3). n is captured by value because the lambda runs long after the loop
  // variable is gone.
  for (int n = 1; n <= 9; ++n) {
    const QString digit = oc::model::decimalText(n);
    rows.append(item(V, "tab", "Ctrl+" + digit, [n](A &a) { a.selectTabNumber(n); }, " " + digit));
  }
  rows.append(separator(V));
  MenuRow sidebar = item(V, "sidebar", "Ctrl+B", [](A &a) { a.toggleSidebar(); });
  // With the default route the bar would make a plain item without a check mark. The bar remembers
  // one toggle item and reads its state from sidebarVisible(), so this route fits the sidebar row
  // alone.
  sidebar.route = Route::toggle;
  rows.append(std::move(sidebar));

  rows.append({
      item(C, "compareFiles", "Ctrl+Alt+D", [](A &a) { a.compare(ComparePickKind::Files); }),
      item(C, "compareFolders", "Ctrl+Alt+Shift+D",
           [](A &a) { a.compare(ComparePickKind::Folders); }),
      separator(C),
      item(C, "nextDiff", "F7", [](A &a) { a.post(CommandBus::nextDiff); }, " (F7)"),
      item(C, "prevDiff", "Shift+F7", [](A &a) { a.post(CommandBus::prevDiff); }, " (Shift+F7)"),
  });
  return rows;
}

}  // namespace

// MenuBar adds its menus by walking this list. A MenuId left out would get no menu, and the bar
// would hold a null action for each of its rows.
const QList<MenuId> &menuOrder() {
  static const QList<MenuId> order{MenuId::file, MenuId::edit, MenuId::line, MenuId::view,
                                   MenuId::compare};
  return order;
}

// The Line menu's key is "lineMenu"; the others match their enumerators. The empty string at the
// end is reached only by a value outside the enum.
QString menuKey(MenuId menu) {
  switch (menu) {
    case MenuId::file:
      return QStringLiteral("file");
    case MenuId::edit:
      return QStringLiteral("edit");
    case MenuId::line:
      return QStringLiteral("lineMenu");
    case MenuId::view:
      return QStringLiteral("view");
    case MenuId::compare:
      return QStringLiteral("compare");
  }
  return {};
}

// MenuBar::actionFor takes an index into this list, so a row must keep its position once the table
// is built.
const QList<MenuRow> &menuTable() {
  static const QList<MenuRow> table = buildTable();
  return table;
}

// The F3 row gives the looked-up title of "findNext" followed by " (F3)"; the suffix is the same
// in every language.
QString rowTitle(const MenuRow &row) { return oc::model::L::t(row.key) + row.suffix; }

}  // namespace oc::window
