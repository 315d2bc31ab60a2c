// The PDF reader on a 500-page sample: load, page rendering at 100 % and
// 200 %, the first and a repeated search, memory and main-thread stalls while
// the page view scrolls through every page. Each runs once (Iterations(1))
// and reports its figures as counters; bench/peers/app_pdf.sh sets them
// against pdftoppm rendering the same pages at the same pixel size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "viewers/pdf_controller.h"
#include "viewers/pdf_page_view.h"
#include "viewers/pdf_sample.h"

#include "bench_app.h"

namespace {

constexpr int samplePages = 500;
constexpr int renderedPages = 100;

// The sample in the bench work folder, written once.
QString samplePath() {
  oc::bench::application();
  const QString folder = qEnvironmentVariable("OC_BENCH_WORK", QDir::tempPath());
  const QString path = folder + "/pdf_sample_500.pdf";
  if (!QFileInfo::exists(path) && !oc::viewers::writeSamplePdf(samplePages, path))
    qFatal("cannot write the sample PDF");
  return path;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, size_t(std::ceil(q * double(values.size())) - 1));
  return values[at];
}

// A line of /proc/self/status in kB.
double statusKb(const char *key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) {
      const size_t digits = line.find_first_of("0123456789");
      long kb = 0;
      if (digits != std::string::npos) std::from_chars(line.data() + digits, line.data() + line.size(), kb);
      return double(kb);
    }
  return 0;
}

// Lets the next peak be measured from the present size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_PdfLoad(benchmark::State &state) {
  const QString path = samplePath();
  for (auto _ : state) {
    QPdfDocument document;
    benchmark::DoNotOptimize(document.load(path));
    benchmark::DoNotOptimize(document.pageCount());
  }
}
BENCHMARK(BM_PdfLoad)->Unit(benchmark::kMillisecond);

// Renders pages 1 to 100 at the page size × percent / 100, one at a time,
// as the page view's render thread does.
void BM_PdfRenderPage(benchmark::State &state) {
  const int percent = int(state.range(0));
  QPdfDocument document;
  document.load(samplePath());
  std::vector<double> ms;
  QSize size;
  for (auto _ : state) {
    for (int page = 0; page < renderedPages; ++page) {
      size = (document.pagePointSize(page) * percent / 100.0).toSize();
      QElapsedTimer timer;
      timer.start();
      benchmark::DoNotOptimize(document.render(page, size));
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  }
  double total = 0;
  for (double m : ms) total += m;
  state.counters["pages"] = renderedPages;
  state.counters["width"] = size.width();
  state.counters["height"] = size.height();
  state.counters["mean_ms"] = total / double(ms.size());
  state.counters["median_ms"] = quantile(ms, 0.5);
  state.counters["p95_ms"] = quantile(ms, 0.95);
  state.counters["max_ms"] = *std::max_element(ms.begin(), ms.end());
}
BENCHMARK(BM_PdfRenderPage)->Arg(100)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first search reads and folds every page's text; a repeated search
// (another query on the same document) only scans the folded text.
void BM_PdfSearch(benchmark::State &state) {
  const QString path = samplePath();
  double first = 0;
  double repeated = 0;
  for (auto _ : state) {
    oc::viewers::PdfController ctl;
    ctl.load(path);
    QElapsedTimer timer;
    timer.start();
    ctl.setQuery(QStringLiteral("resume"));
    ctl.search(true);
    first = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    ctl.setQuery(QStringLiteral("hà nội"));
    ctl.search(true);
    repeated = double(timer.nsecsElapsed()) / 1e6;
    if (ctl.hits().size() != samplePages * 12) state.SkipWithError("wrong hit count");
  }
  state.counters["first_ms"] = first;
  state.counters["repeated_ms"] = repeated;
}
BENCHMARK(BM_PdfSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

// Scrolls the page view through all pages twice, half a screen at a time,
// waiting at each step for the visible pages to arrive. The longest stall is
// the longest single stretch the main thread spent painting or handling
// events.
void BM_PdfScroll(benchmark::State &state) {
  const QString path = samplePath();
  double paintMs = 0;
  double eventsMs = 0;
  double before = 0, firstPeak = 0, secondPeak = 0;
  for (auto _ : state) {
    QPdfDocument document;
    document.load(path);
    oc::viewers::PdfPageView view;
    view.resize(1000, 800);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) state.SkipWithError("no window");
    view.setDocument(&document);
    auto pass = [&] {
      QScrollBar *bar = view.verticalScrollBar();
      for (int y = 0; y <= bar->maximum(); y += view.viewport()->height() / 2) {
        QElapsedTimer step;
        step.start();
        bar->setValue(y);
        view.viewport()->repaint();
        paintMs = std::max(paintMs, double(step.nsecsElapsed()) / 1e6);
        QElapsedTimer wait;
        wait.start();
        while (view.pendingRenders() > 0 && wait.elapsed() < 2000) {
          QElapsedTimer chunk;
          chunk.start();
          QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
          eventsMs = std::max(eventsMs, double(chunk.nsecsElapsed()) / 1e6);
        }
      }
    };
    before = statusKb("VmRSS");
    resetPeak();
    pass();
    firstPeak = statusKb("VmHWM");
    view.verticalScrollBar()->setValue(0);
    resetPeak();
    pass();
    secondPeak = statusKb("VmHWM");
    view.setDocument(nullptr);
  }
  state.counters["peak_growth_MB"] = (firstPeak - before) / 1024.0;
  state.counters["second_pass_growth_MB"] = (secondPeak - firstPeak) / 1024.0;
  state.counters["longest_stall_ms"] = std::max(paintMs, eventsMs);
  state.counters["longest_paint_ms"] = paintMs;
  state.counters["longest_events_ms"] = eventsMs;
}
BENCHMARK(BM_PdfScroll)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
