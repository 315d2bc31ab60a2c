// The working state: the GUI thread's share of a save (the snapshot of
// QString copies; the writer thread converts and writes) with five dirty
// 2 MB tabs and one dirty 50 MB tab, against the whole synchronous write of
// the same state; and rebuilding a workspace of 20 file tabs from the state
// file. Inputs are written under $OC_BENCH_WORK/app_session.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdlib>

#include "bench_core_app.h"
#include "model/editor_document.h"
#include "model/workspace.h"

namespace {

using oc::model::Workspace;
using oc::model::WorkspaceConfig;

QString folder() {
  const char *work = std::getenv("OC_BENCH_WORK");
  const QString path = QString::fromLocal8Bit(work ? work : "/tmp") + "/app_session";
  QDir().mkpath(path);
  return path;
}

QString text(qsizetype megabytes) {
  const QString line = QStringLiteral("int value = compute(42, \"text\"); // a comment line\n");
  QString t;
  t.reserve(megabytes * 1024 * 1024 + line.size());
  while (t.size() < megabytes * 1024 * 1024) t += line;
  return t;
}

// Six dirty untitled tabs: 5 x 2 MB and one 50 MB.
void fill(Workspace &ws) {
  const QString small = text(2), large = text(50);
  for (int i = 0; i < 5; ++i) ws.newTab()->editorDidChange(small + QChar(u'a' + i));
  ws.newTab()->editorDidChange(large);
}

void BM_SessionSaveGuiThread(benchmark::State &state) {
  oc::bench::coreApplication();
  const QString file = folder() + "/gui.json";
  Workspace ws(WorkspaceConfig{file});
  fill(ws);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ws.saveSessionNow();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // The write itself is the writer thread's: wait for it out of the clock.
    ws.saveSessionFinal();
  }
}
// Few iterations: each waits out a whole write besides the timed part.
BENCHMARK(BM_SessionSaveGuiThread)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SessionSaveWhole(benchmark::State &state) {
  oc::bench::coreApplication();
  Workspace ws(WorkspaceConfig{folder() + "/whole.json"});
  fill(ws);
  for (auto _ : state) ws.saveSessionFinal();
}
BENCHMARK(BM_SessionSaveWhole)->Unit(benchmark::kMillisecond);

void BM_SessionRestore20Tabs(benchmark::State &state) {
  oc::bench::coreApplication();
  const QString file = folder() + "/restore.json";
  {
    Workspace ws(WorkspaceConfig{file});
    const QString body = text(1).left(100 * 1024);
    for (int i = 0; i < 20; ++i) {
      const QString path = folder() + "/tab" + QChar(u'a' + i) + ".cpp";
      QFile f(path);
      if (f.open(QIODevice::WriteOnly)) f.write(body.toUtf8());
      f.close();
      ws.open(path);
    }
    ws.saveSessionFinal();
  }
  for (auto _ : state) {
    Workspace ws(WorkspaceConfig{file});
    benchmark::DoNotOptimize(ws.tabs().size());
  }
}
BENCHMARK(BM_SessionRestore20Tabs)->Unit(benchmark::kMillisecond);

}  // namespace
