// Opening a file into a tab (the core's read and decode, the QString, the
// document) at 1, 10 and 50 MB of UTF-8 and of windows-1251 text, against a
// plain read plus a bare QString::fromUtf8 of the same text (the floor; the
// peer script adds `cat`); saving the 50 MB text (against `cp`); the file
// list of a 50,000-file folder, walked and cached (against `rg --files`).
// Inputs are written under $OC_BENCH_WORK/app_files, where the peer script
// finds them. Peak memory above the start of each run is a counter.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "bench_core_app.h"
#include "core_client.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/workspace.h"

namespace {

using oc::model::Workspace;

QString workFolder() {
  const char *work = std::getenv("OC_BENCH_WORK");
  const QString folder = QString::fromLocal8Bit(work ? work : "/tmp") + "/app_files";
  QDir().mkpath(folder);
  return folder;
}

enum Encoding { Utf8, Cyrillic1251 };

// About `megabytes` MB of UTF-8 text: Latin or Russian lines.
const QByteArray &utf8Text(Encoding encoding, int megabytes) {
  static std::map<std::pair<int, int>, QByteArray> cache;
  QByteArray &t = cache[{encoding, megabytes}];
  if (t.isEmpty()) {
    const QByteArray line =
        encoding == Utf8
            ? QByteArray("The quick brown fox jumps over the lazy dog; pack my box with jugs.\n")
            : QByteArray("Съешь же ещё этих мягких французских булок, да выпей чаю. Быстрая.\n");
    const qsizetype target = qsizetype(megabytes) * 1024 * 1024;
    t.reserve(target + line.size());
    while (t.size() < target) t += line;
  }
  return t;
}

QString inputPath(Encoding encoding, int megabytes) {
  const QString path = workFolder() + "/" + (encoding == Utf8 ? "utf8_" : "cp1251_") +
                       QString::number(megabytes) + "mb.txt";
  if (!QFileInfo::exists(path)) {
    const QByteArray &text = utf8Text(encoding, megabytes);
    QByteArray bytes = text;
    if (encoding == Cyrillic1251) {
      const oc::client::Bytes encoded =
          oc::client::encodeText(std::string_view(text.constData(), size_t(text.size())),
                                 "windows-1251", false, oc::LineEnding::Lf);
      bytes = QByteArray(reinterpret_cast<const char *>(encoded.data()), qsizetype(encoded.size()));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
  }
  return path;
}

// The peak resident size is reset before each run (clear_refs 5) and the
// allocator's free pages returned, so the counter is the run's own peak
// above where it started.
long long kib(const char *field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(qsizetype(strlen(field))).trimmed().split(' ')[0].toLongLong();
  return 0;
}
long long resetPeak() {
  // Freed memory the allocator kept would hide this run's own pages.
  malloc_trim(0);
  QFile refs("/proc/self/clear_refs");
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
  return kib("VmRSS:");
}

void BM_WorkspaceOpen(benchmark::State &state) {
  oc::bench::coreApplication();
  const auto encoding = Encoding(state.range(0));
  const int mb = int(state.range(1));
  const QString path = inputPath(encoding, mb);
  long long peak = 0;
  for (auto _ : state) {
    const long long base = resetPeak();
    {
      Workspace ws;
      const auto startOpen = std::chrono::steady_clock::now();
      if (!ws.open(path)) std::abort();
      const auto end = std::chrono::steady_clock::now();
      state.SetIterationTime(std::chrono::duration<double>(end - startOpen).count());
      peak = std::max(peak, kib("VmHWM:") - base);
    }
  }
  state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_WorkspaceOpen)
    ->ArgsProduct({{Utf8, Cyrillic1251}, {1, 10, 50}})
    ->ArgNames({"enc", "MB"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the bytes read plus the one conversion to QString.
void BM_ReadAndFromUtf8(benchmark::State &state) {
  const auto encoding = Encoding(state.range(0));
  const int mb = int(state.range(1));
  const QString path = inputPath(encoding, mb);
  const QByteArray &text = utf8Text(encoding, mb);
  long long peak = 0;
  for (auto _ : state) {
    const long long base = resetPeak();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.data());
    QString s = QString::fromUtf8(text);
    benchmark::DoNotOptimize(s.data());
    peak = std::max(peak, kib("VmHWM:") - base);
  }
  state.counters["peak_MB"] = double(peak) / 1024.0;
}
BENCHMARK(BM_ReadAndFromUtf8)
    ->ArgsProduct({{Utf8, Cyrillic1251}, {1, 10, 50}})
    ->ArgNames({"enc", "MB"})
    ->Unit(benchmark::kMillisecond);

void BM_WorkspaceSave(benchmark::State &state) {
  oc::bench::coreApplication();
  const QString path = inputPath(Utf8, 50);
  const QString copy = workFolder() + "/save_target.txt";
  QFile::remove(copy);
  QFile::copy(path, copy);
  Workspace ws;
  oc::model::EditorDocument *doc = ws.open(copy);
  if (!doc) std::abort();
  for (auto _ : state) {
    ws.save(doc);
    if (ws.errorMessage()) std::abort();
  }
}
BENCHMARK(BM_WorkspaceSave)->Unit(benchmark::kMillisecond);

// 500 folders of 100 files.
QString bigTree() {
  const QString root = workFolder() + "/tree50k";
  if (!QFileInfo::exists(root + "/done")) {
    for (int d = 0; d < 500; ++d) {
      const QString folder = root + "/d" + QString::number(d);
      QDir().mkpath(folder);
      for (int f = 0; f < 100; ++f) {
        QFile file(folder + "/f" + QString::number(f) + ".txt");
        if (!file.open(QIODevice::WriteOnly)) std::abort();
      }
    }
    QFile done(root + "/done");
    if (!done.open(QIODevice::WriteOnly)) std::abort();
  }
  return root;
}

oc::model::WorkspaceConfig benchConfig() {
  static oc::model::Prefs prefs(workFolder() + "/prefs.ini");
  oc::model::WorkspaceConfig config;
  config.prefs = &prefs;
  return config;
}

void BM_AllFilesFirstWalk(benchmark::State &state) {
  oc::bench::coreApplication();
  Workspace ws(benchConfig());
  ws.openFolder(bigTree());
  for (auto _ : state) {
    ws.clearFileList();  // the worker never runs: no event loop here
    const QStringList files = ws.allFiles();
    if (files.size() < 50000) std::abort();
  }
}
BENCHMARK(BM_AllFilesFirstWalk)->Unit(benchmark::kMillisecond);

void BM_AllFilesCached(benchmark::State &state) {
  oc::bench::coreApplication();
  Workspace ws(benchConfig());
  ws.openFolder(bigTree());
  ws.allFiles();
  for (auto _ : state) {
    const QStringList files = ws.allFiles();
    benchmark::DoNotOptimize(files.constData());
  }
}
BENCHMARK(BM_AllFilesCached)->Unit(benchmark::kMicrosecond);

}  // namespace
