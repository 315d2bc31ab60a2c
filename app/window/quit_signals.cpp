/*
 * Passes termination signals from a plain handler to the Qt event loop over a pipe held in
 * file-level state, which a handler can reach without an object. The pipe and its notifier exist
 * before the handlers are installed; if the pipe cannot be made, the signals keep their previous
 * handling.
 */
#include "window/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace oc::window {

namespace {

int pipeEnds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // Async-signal-safe; a full pipe already holds a quit request.
  [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
  // The interrupted code may be about to read errno, which write can change.
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char byte = 0;
    // Drains the pipe; O_NONBLOCK makes the last read return at once instead of blocking the GUI
    // thread.
    while (::read(pipeEnds[0], &byte, 1) == 1) {
      emit received(byte);
      QCoreApplication::quit();
    }
  });
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  // Default handling comes back before the pipe is closed, so later signals do not reach onSignal
  // with its ends gone.
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace oc::window
