// The go-to-file sheet ranks the whole file list on every keystroke: 50,000
// paths, with queries of 1, 3 and 8 characters. The aim is under 10 ms each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fsops/fuzzy.h"
#include "frame/util.h"

namespace {

// A project-shaped tree: nested source folders, common names and extensions,
// and one path in twenty spelled with Vietnamese letters.
std::vector<std::string> make_paths(size_t count) {
  // The code below relies on the two accented names being last.
  static const char *dirs[] = {"src", "lib",   "tests", "docs", "app",      "core",     "ui",
                               "net", "model", "view",  "util", "platform", "tài liệu", "Mục lục"};
  static const char *stems[] = {"main",   "model",  "readme",  "config",  "parser", "handler",
                                "buffer", "window", "session", "dịch vụ", "index",  "types"};
  static const char *exts[] = {".rs", ".cpp", ".h", ".md", ".json", ".ts", ".py", ".txt"};
  std::vector<std::string> out;
  out.reserve(count);
  // A fixed seed gives the same paths in each run. It must not be zero, since xorshift never
  // leaves zero.
  uint64_t x = 0x9E3779B97F4A7C15u;
  auto next = [&] {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
  };
  for (size_t i = 0; i < count; ++i) {
    std::string p;
    int depth = 1 + static_cast<int>(next() % 4);
    for (int d = 0; d < depth; ++d) {
      size_t k = next() % std::size(dirs);
      // Indices 12 and 13 are the accented folders. Unless i is a multiple of 20 they wrap to 12 %
      // 12 = 0 ("src") and 13 % 12 = 1 ("lib").
      if (k >= std::size(dirs) - 2 && i % 20 != 0) k %= std::size(dirs) - 2;
      p += dirs[k];
      p += '/';
    }
    size_t s = next() % std::size(stems);
    // Index 9 is the accented stem, replaced by "main" under the same rule. Reordering the stems
    // means changing this number too.
    if (s == 9 && i % 20 != 0) s = 0;
    p += stems[s];
    // The running number makes each path unique, even when folders, stem and extension repeat.
    p += '_' + oc::to_dec(static_cast<uint64_t>(i));
    p += exts[next() % std::size(exts)];
    out.push_back(std::move(p));
  }
  return out;
}

// Built on the first call and shared by all the queries, so they rank the same list.
const std::vector<std::string> &paths() {
  static const std::vector<std::string> p = make_paths(50'000);
  return p;
}

void BM_FuzzyFilter(benchmark::State &state, const char *query) {
  const auto &items = paths();
  size_t found = 0;
  for (auto _ : state) {
    auto r = oc::fuzzy_filter(items, query, 200);
    found = r.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["results"] = static_cast<double>(found);
  // Counts the paths searched, not the results returned, so the rate is candidates per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * items.size()));
}
BENCHMARK_CAPTURE(BM_FuzzyFilter, q1, "m")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FuzzyFilter, q3, "mdl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FuzzyFilter, q8, "srcmodel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FuzzyFilter, q3_accented, "mục")->Unit(benchmark::kMillisecond);

}  // namespace
