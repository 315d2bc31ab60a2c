// The window's menu bar, built from the menu table: File, Edit, Line, View
// and Compare. Titles are looked up each time the menus are built, and the
// menus are built again when the interface language changes. No item is
// ever disabled.
#pragma once

#include <QMenuBar>
#include <memory>

#include "window/menu_actions.h"

class QAction;

namespace oc::window {

struct MenuRow;

class MenuBar final : public QMenuBar {
  Q_OBJECT

 public:
  // host must outlive the bar.
  explicit MenuBar(MenuHost &host, QWidget *parent = nullptr);
  // The bar keeps the host.
  explicit MenuBar(std::unique_ptr<MenuHost> host, QWidget *parent = nullptr);
  ~MenuBar() override;

  MenuActions &commands() { return actions_; }
  // Builds every menu anew in the current language.
  void rebuild();
  // The item made from the table row of that index (separators have one too).
  QAction *actionFor(qsizetype row) const;

 private:
  QAction *makeItem(const MenuRow &row, QMenu *menu);

  std::unique_ptr<MenuHost> ownedHost_;
  MenuActions actions_;
  QList<QAction *> items_;
  QAction *sidebar_ = nullptr;
};

}  // namespace oc::window
