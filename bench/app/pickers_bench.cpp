// Go to File's filter as each keystroke runs it: 50,000 project-shaped
// paths (nested folders, common names, one in twenty with Vietnamese
// letters), queries of one to five characters typed one by one, each
// keystroke ranking the whole list through the core and converting the
// rows shown. Reports the median and the 99th percentile of one keystroke;
// the goal is a median under 16 ms. The list is also written to
// $OC_BENCH_WORK/pickers/paths.txt for the peer tool.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "find/quick_open_entries.h"
#include "model/number_text.h"

namespace {

QStringList makePaths(qsizetype count) {
  static const char16_t *dirs[] = {u"src",   u"lib",  u"tests",    u"docs",     u"app",
                                   u"core",  u"ui",   u"net",      u"model",    u"view",
                                   u"util",  u"platform", u"widgets", u"tài liệu", u"mục lục"};
  static const char16_t *stems[] = {u"main",   u"model",  u"readme",  u"config",  u"parser",
                                    u"handler", u"buffer", u"window", u"session", u"index",
                                    u"types",  u"dịch vụ"};
  static const char16_t *exts[] = {u".rs", u".cpp", u".h", u".md", u".json", u".ts", u".py", u".txt"};
  constexpr size_t kPlainDirs = std::size(dirs) - 2, kPlainStems = std::size(stems) - 1;
  QStringList out;
  out.reserve(count);
  uint64_t x = 0x9E3779B97F4A7C15u;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (qsizetype i = 0; i < count; ++i) {
    const bool accented = i % 20 == 0;
    QString path;
    const int depth = 1 + int(next() % 4);
    for (int d = 0; d < depth; ++d) {
      path += QString::fromUtf16(dirs[next() % (accented ? std::size(dirs) : kPlainDirs)]);
      path += u'/';
    }
    path += QString::fromUtf16(stems[next() % (accented ? std::size(stems) : kPlainStems)]);
    path += u'_';
    path += oc::model::decimalText(i);
    path += QString::fromUtf16(exts[next() % std::size(exts)]);
    out.append(path);
  }
  // As the folder listing gives them: ascending byte order.
  std::sort(out.begin(), out.end(),
            [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
  return out;
}

// The keystrokes of five queries typed one character at a time.
QStringList keystrokes() {
  QStringList out;
  for (const char *query : {"model", "srcvw", "readm", "wintx", "muc l"}) {
    const QString q = QString::fromUtf8(query);
    for (qsizetype n = 1; n <= q.size(); ++n) out.append(q.first(n));
  }
  return out;
}

void writeList(const QStringList &paths) {
  const char *work = std::getenv("OC_BENCH_WORK");
  if (!work) return;
  const QString folder = QString::fromLocal8Bit(work) + "/pickers";
  QDir().mkpath(folder);
  QFile file(folder + "/paths.txt");
  if (!file.open(QIODevice::WriteOnly)) return;
  for (const QString &p : paths) file.write(p.toUtf8() + '\n');
}

void BM_QuickOpenKeystroke(benchmark::State &state) {
  const QStringList paths = makePaths(50'000);
  writeList(paths);
  oc::find::QuickOpenEntries entries;
  entries.reset(paths);
  const QStringList keys = keystrokes();
  std::vector<double> ms;
  qsizetype shown = 0;
  for (auto _ : state) {
    for (const QString &key : keys) {
      const auto start = std::chrono::steady_clock::now();
      const QStringList rows = entries.rows(key);
      const auto end = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(rows);
      shown += rows.size();
      ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
  }
  if (shown == 0) std::abort();
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  state.counters["keystrokes"] = double(ms.size());
}
BENCHMARK(BM_QuickOpenKeystroke)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
