// The compare picker, applied once to the window: while the workspace's
// compare pick is set it shows the dialog for the left side (or both at
// once), then, after a short pause, the one for the right side, and opens
// the comparison. A left side kept from a cancelled second dialog is used
// by the next single pick, whatever its kind.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "compare/pick_machine.h"

namespace oc::model {
class Workspace;
}
namespace oc::window {
class DialogProvider;
}

namespace oc::compare {

class ComparePicker final : public QObject {
  Q_OBJECT

 public:
  // Runs `then` after `ms` milliseconds on this thread; the real one is a
  // single-shot QTimer, tests step it by hand.
  using Schedule = std::function<void(int ms, std::function<void()> then)>;

  // The provider is asked for at each dialog: the window may swap it.
  using Dialogs = std::function<oc::window::DialogProvider &()>;

  ComparePicker(oc::model::Workspace &ws, Dialogs dialogs, QWidget *window, Schedule schedule = {},
                QObject *parent = nullptr);

  const PickMachine &machine() const { return machine_; }
  bool dialogOpen() const { return open_; }

 private:
  void pickChanged();
  void present();
  void answered(const QStringList &paths);

  oc::model::Workspace &ws_;
  Dialogs dialogs_;
  QPointer<QWidget> window_;
  Schedule schedule_;
  PickMachine machine_;
  bool open_ = false;
};

}  // namespace oc::compare
