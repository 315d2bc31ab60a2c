// The application object the model benchmarks' timers and queued calls
// need. app_bench holds one per process: where the widget benchmarks share
// the binary it is their QApplication, whichever benchmark runs first.
#pragma once

#include <QCoreApplication>

namespace oc::bench {

QCoreApplication &coreApplication();

}  // namespace oc::bench
