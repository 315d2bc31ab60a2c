// The compare views on big inputs, as a user feels them: from opening the
// tab to its rows ready, with the longest stall of the main thread in that
// time and the 300 ms after it, seen by a 1 ms ticker (goal: none over
// 30 ms). The inputs come from bench/peers/app_compare.sh through
// OC_COMPARE_WORK: two 100,000-line files with 1,000 changes and two
// 50,000-entry trees. Then the folder list's filter pass per toggle over a
// 50,000-entry report.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "compare/diff_rows_model.h"
#include "compare/file_compare_view.h"
#include "compare/folder_compare_view.h"
#include "compare/folder_listing.h"
#include "compare/folder_rows.h"
#include "editor/appearance.h"
#include "model/prefs.h"
#include "model/workspace.h"

#include "bench_app.h"

namespace {

QString work() { return qEnvironmentVariable("OC_COMPARE_WORK"); }

// Runs the event loop until done(); reports the time to it and the longest
// gap of a 1 ms ticker until 300 ms after it.
template <typename Make, typename Done>
void measure(benchmark::State &state, Make make, Done done) {
  double worstStall = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    oc::bench::StallTicker ticker;
    clock.start();
    ticker.start();
    auto view = make();
    view->resize(1000, 700);
    view->show();
    oc::bench::runUntil([&] { return done(*view); });
    const double seconds = double(clock.nsecsElapsed()) * 1e-9;
    oc::bench::runFor(300);
    // Closing the tab frees the rows on this thread too.
    view.reset();
    state.SetIterationTime(seconds);
    worstStall = std::max(worstStall, double(ticker.stop()));
  }
  state.counters["stall_ms"] = worstStall;
}

struct Setup {
  std::unique_ptr<oc::model::Prefs> prefs;
  std::unique_ptr<oc::editor::Appearance> appearance;
  std::unique_ptr<oc::model::Workspace> ws;
  Setup() {
    oc::bench::application();
    prefs = std::make_unique<oc::model::Prefs>(QDir::tempPath() + "/app_bench_compare.conf");
    appearance = std::make_unique<oc::editor::Appearance>(*prefs);
    ws = std::make_unique<oc::model::Workspace>();
  }
};

void BM_CompareFiles100k(benchmark::State &state) {
  if (work().isEmpty()) return state.SkipWithError("OC_COMPARE_WORK is not set");
  Setup s;
  s.ws->compareFiles(work() + "/left.txt", work() + "/right.txt");
  oc::model::EditorDocument &doc = *s.ws->active();
  qint64 rows = 0, changes = 0;
  measure(
      state,
      [&] {
        return std::make_unique<oc::compare::FileCompareView>(doc, *s.ws, *s.prefs, *s.appearance);
      },
      [&](oc::compare::FileCompareView &v) {
        if (v.error()) qFatal("%s", qPrintable(*v.error()));
        if (!v.result()) return false;
        rows = v.rowsModel()->rowCount();
        changes = qint64(v.result()->changeStarts.size());
        return true;
      });
  state.counters["rows"] = double(rows);
  state.counters["changes"] = double(changes);
}

// The core's comparison alone, on a worker as the view runs it: what of
// the view's time is the core's.
void BM_CompareFiles100kCore(benchmark::State &state) {
  if (work().isEmpty()) return state.SkipWithError("OC_COMPARE_WORK is not set");
  const std::string left = (work() + "/left.txt").toStdString(),
                    right = (work() + "/right.txt").toStdString();
  for (auto _ : state) benchmark::DoNotOptimize(oc::client::diffFiles(left, right));
}

void BM_CompareFolders50k(benchmark::State &state) {
  if (work().isEmpty()) return state.SkipWithError("OC_COMPARE_WORK is not set");
  Setup s;
  s.ws->compareFolders(work() + "/left", work() + "/right");
  oc::model::EditorDocument &doc = *s.ws->active();
  qint64 entries = 0;
  measure(
      state, [&] { return std::make_unique<oc::compare::FolderCompareView>(doc, *s.ws); },
      [&](oc::compare::FolderCompareView &v) {
        if (v.error()) qFatal("%s", qPrintable(*v.error()));
        if (!v.report()) return false;
        entries = qint64(v.report()->entries.size());
        return true;
      });
  state.counters["entries"] = double(entries);
}

// The filter pass the list runs on every toggle, over 50,000 entries.
void BM_FolderShown(benchmark::State &state) {
  oc::compare::FolderComparison report;
  for (int i = 0; i < 50000; ++i) {
    oc::compare::FolderEntry e;
    e.isDir = i % 100 == 0;
    e.status = oc::CompareStatus(i % 7 == 0 ? 1 : i % 13 == 0 ? 2 : i % 17 == 0 ? 3 : 0);
    report.entries.push_back(e);
  }
  oc::compare::FolderFilters f;
  if (state.range(0) == 1) f.showSame = true;
  if (state.range(0) == 2) f.filesOnly = true;
  for (auto _ : state) benchmark::DoNotOptimize(oc::compare::shownEntries(report, f));
}

}  // namespace

BENCHMARK(BM_CompareFiles100k)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareFiles100kCore)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareFolders50k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderShown)->ArgName("toggle")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
