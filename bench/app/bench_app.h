// What the app benchmarks that show widgets share: the one application
// object of app_bench, the Markdown fed to the reader and the preview, the
// event loop run until something holds, and the main-thread stall seen by
// a 1 ms ticker.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include <benchmark/benchmark.h>

#include "model/editor_document.h"

namespace oc::bench {

// One for the whole binary, whichever benchmark asks first: offscreen
// unless QT_QPA_PLATFORM says otherwise, with the page scheme the web views
// need registered before it. Made on first use and never destroyed:
// benchmark_main owns main(), and a static QApplication would be torn down
// after Qt's own globals.
QApplication &application();

// Markdown of about that many UTF-16 units: headings, inline markup, a
// list and a table, again and again.
QString markdown(qsizetype bytes);

// Runs the event loop until done() holds.
template <typename Done>
void runUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Runs the event loop for that long, so the work a result sets off counts.
void runFor(int milliseconds);

// The longest gap between the beats of a 1 ms timer on the main thread from
// start() to stop(): the worst stall a user would have felt.
class StallTicker {
 public:
  StallTicker();
  void start();
  // The worst gap in milliseconds, the one up to now included.
  qint64 stop();

 private:
  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 worst_ = 0;
};

// Types one character at the end of `doc`, then runs the event loop until
// done() says the view has its new result: the time to it, per keystroke,
// and the longest gap of the ticker (counters stall_ms and latency_ms).
template <typename Done>
void measureKeystrokes(benchmark::State &state, oc::model::EditorDocument &doc, Done done) {
  double worstStall = 0, latencySum = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    oc::bench::StallTicker ticker;
    doc.editorDidChange(doc.text().size(), 0, u"x");
    clock.start();
    ticker.start();
    oc::bench::runUntil(done);
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    // The view's own work on the new result (the page load) counts too.
    oc::bench::runFor(300);
    state.SetIterationTime(seconds);
    latencySum += seconds;
    worstStall = std::max(worstStall, double(ticker.stop()));
  }
  state.counters["stall_ms"] = worstStall;
  state.counters["latency_ms"] = latencySum * 1e3 / double(state.iterations());
}

}  // namespace oc::bench
