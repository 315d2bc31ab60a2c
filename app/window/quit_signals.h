// SIGTERM, SIGINT and SIGHUP end the program through the event loop, so the
// same quit path runs as for the Quit command (the working state is
// written). The handler only writes one byte to a pipe; a socket notifier
// on the GUI thread reads it and quits.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace oc::window {

class QuitSignals : public QObject {
  Q_OBJECT
 public:
  // One per process; installs the handlers.
  explicit QuitSignals(QObject *parent = nullptr);
  ~QuitSignals() override;

 signals:
  void received(int signal);

 private:
  QSocketNotifier *notifier_ = nullptr;
};

}  // namespace oc::window
