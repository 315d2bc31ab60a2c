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

  ComparePicker(oc::model::Workspace &ws, oc::window::DialogProvider &dialogs, QWidget *window,
                Schedule schedule = {}, QObject *parent = nullptr);

  const PickMachine &machine() const { return machine_; }
  bool dialogOpen() const { return open_; }

 private:
  void pickChanged();
  void present();
  void answered(const QStringList &paths);

  oc::model::Workspace &ws_;
  oc::window::DialogProvider &dialogs_;
  QPointer<QWidget> window_;
  Schedule schedule_;
  PickMachine machine_;
  bool open_ = false;
};

}  // namespace oc::compare
