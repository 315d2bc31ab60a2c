#include "window/menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "model/prefs.h"
#include "model/string_table.h"
#include "window/menu_table.h"

namespace oc::window {

using oc::model::L;
using oc::model::Prefs;

namespace {

// A title is data for QAction: a lone "&" would become a mnemonic.
QString escaped(const QString &title) {
  QString out = title;
  out.replace(u'&', QStringLiteral("&&"));
  return out;
}

}  // namespace

MenuBar::MenuBar(MenuHost &host, QWidget *parent) : QMenuBar(parent), actions_(host) {
  rebuild();
  connect(&host.prefs(), &Prefs::changed, this, [this](const QString &key) {
    if (key == Prefs::uiLanguage) rebuild();
  });
}

MenuBar::MenuBar(std::unique_ptr<MenuHost> host, QWidget *parent)
    : MenuBar(*host, parent) {
  ownedHost_ = std::move(host);
}

// The menus and their actions go before the host they call.
MenuBar::~MenuBar() { qDeleteAll(findChildren<QMenu *>(Qt::FindDirectChildrenOnly)); }

void MenuBar::rebuild() {
  const QList<QMenu *> old = findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
  clear();
  for (QMenu *menu : old) {
    // A menu on screen may be inside its own event handling: it goes once
    // that has returned. The bar no longer carries it, so its shortcuts are
    // dead from now on.
    if (menu->isVisible()) {
      menu->hide();
      menu->deleteLater();
    } else {
      delete menu;
    }
  }
  items_.clear();
  sidebar_ = nullptr;

  const QList<MenuRow> &table = menuTable();
  items_.fill(nullptr, table.size());
  for (MenuId id : menuOrder()) {
    QMenu *menu = addMenu(escaped(L::t(menuKey(id))));
    for (qsizetype i = 0; i < table.size(); ++i)
      if (table[i].menu == id) items_[i] = makeItem(table[i], menu);
    if (id == MenuId::view) {
      connect(menu, &QMenu::aboutToShow, this, [this] {
        if (sidebar_) sidebar_->setChecked(actions_.host().sidebarVisible());
      });
    }
  }
}

QAction *MenuBar::makeItem(const MenuRow &row, QMenu *menu) {
  if (row.separator()) return menu->addSeparator();
  QAction *action = menu->addAction(escaped(rowTitle(row)));
  if (!row.shortcut.isEmpty())
    action->setShortcut(QKeySequence::fromString(row.shortcut, QKeySequence::PortableText));
  const auto run = row.action;
  if (row.route == MenuRow::Route::toggle) {
    action->setCheckable(true);
    action->setChecked(actions_.host().sidebarVisible());
    sidebar_ = action;
    connect(action, &QAction::triggered, this, [this, action, run] {
      run(actions_);
      // The host decides; the item shows what it decided.
      action->setChecked(actions_.host().sidebarVisible());
    });
  } else {
    connect(action, &QAction::triggered, this, [this, run] { run(actions_); });
  }
  return action;
}

QAction *MenuBar::actionFor(qsizetype row) const {
  return row >= 0 && row < items_.size() ? items_[row] : nullptr;
}

}  // namespace oc::window
