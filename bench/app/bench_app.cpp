/*
 * Supplies the application object, sample text, timed event loop and stall meter that widget
 * benchmarks build on. The environment and the page scheme are set before the QApplication is
 * constructed. StallTicker works only while the event loop runs: a blocked main thread delays the
 * timer's beat, and the gap shows up in the maximum.
 */
#include "bench_app.h"

#include <algorithm>

#include "viewers/web_scheme.h"

namespace oc::bench {

QApplication &application() {
  static QApplication *const instance = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_LOGGING_RULES", "*.warning=false");
    oc::viewers::registerPageScheme();
    // QApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "app_bench";
    static char *argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *instance;
}

QString markdown(qsizetype bytes) {
  const QString block = QStringLiteral(
      "## A heading\n\nSome *emphasis*, a [link](http://example.org) and `code` in a paragraph "
      "that runs on for a while.\n\n- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n");
  QString text;
  text.reserve(bytes + block.size());
  while (text.size() < bytes) text += block;
  return text;
}

void runFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

StallTicker::StallTicker() {
  ticker_.setInterval(1);
  QObject::connect(&ticker_, &QTimer::timeout, [this] {
    const qint64 now = clock_.elapsed();
    worst_ = std::max(worst_, now - last_);
    last_ = now;
  });
}

void StallTicker::start() {
  last_ = 0;
  worst_ = 0;
  clock_.start();
  ticker_.start();
}

qint64 StallTicker::stop() {
  ticker_.stop();
  // With the last beat at 40 ms and stop() at 95 ms, 55 ms enters the maximum though no beat
  // closed that gap.
  worst_ = std::max(worst_, clock_.elapsed() - last_);
  return worst_;
}

}  // namespace oc::bench
