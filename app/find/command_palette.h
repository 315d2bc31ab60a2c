// The command palette: seven workspace commands and every text tool of the
// core, narrowed without regard to accents or case as the user types; the
// picked entry runs after the dialog has closed.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "find/picker_list.h"

namespace oc::model {
class Workspace;
}

namespace oc::find {

// One entry: what runs (a command id beginning with "@", else a text tool
// id), its name and its group (empty for the seven commands).
struct Cmd {
  QString id;
  QString title;
  QString group;
  friend bool operator==(const Cmd &, const Cmd &) = default;
};

inline size_t qHash(const Cmd &cmd, size_t seed = 0) {
  return qHashMulti(seed, cmd.id, cmd.title, cmd.group);
}

// Every entry in order, the tools titled in the interface language as it
// is now.
QList<Cmd> paletteCommands();
// The entries whose title and group hold every word of the query; a query
// of blanks keeps them all. Order kept.
QList<Cmd> filterCommands(const QList<Cmd> &commands, const QString &query);
// Runs one entry on the workspace.
void runCommand(oc::model::Workspace &ws, const QString &id);

class CommandPalette final : public QWidget {
  Q_OBJECT

 public:
  // `host` is the dialog this content fills; a pick closes it.
  CommandPalette(oc::model::Workspace &ws, QDialog &host, QWidget *parent = nullptr);

  // The entries shown, in order.
  const QList<Cmd> &entries() const { return picker_->items(); }
  Picker<Cmd> &picker() const { return *picker_; }

  static PickerRow label(const Cmd &cmd);

 private:
  void filter(const QString &query);
  void pick(const Cmd &cmd);

  QPointer<oc::model::Workspace> ws_;
  QPointer<QDialog> host_;
  Picker<Cmd> *picker_ = nullptr;
};

// The dialog content the window asks for.
QWidget *makeCommandPalette(oc::model::Workspace &ws, QDialog &host);

}  // namespace oc::find
