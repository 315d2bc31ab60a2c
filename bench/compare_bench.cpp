// compare_folders on two identical copies of a 20,000-file tree (every file
// read on both sides). bench/peers/compare.sh passes the trees it also gives
// to diff -rq through OC_BENCH_COMPARE_DIR; without it they are made here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "compare/compare.h"
#include "frame/util.h"

namespace {

namespace fs = std::filesystem;

void make_tree(const fs::path &root) {
  for (int d = 0; d < 200; ++d) {
    fs::path folder = root / ("pkg" + oc::to_dec(static_cast<int64_t>(d))) / "src";
    fs::create_directories(folder);
    for (int f = 0; f < 100; ++f) {
      std::ofstream out(folder / ("file" + oc::to_dec(static_cast<int64_t>(f)) + ".txt"));
      for (int k = 0; k <= (d * 7 + f) % 40; ++k)
        out << "line " << oc::to_dec(static_cast<int64_t>(k)) << " of a generated file\n";
    }
  }
}

void BM_CompareFolders(benchmark::State &state) {
  fs::path base;
  bool own = false;
  if (const char *dir = std::getenv("OC_BENCH_COMPARE_DIR")) {
    base = dir;
  } else {
    char tmpl[] = "/tmp/oc_compare_bench_XXXXXX";
    if (!::mkdtemp(tmpl)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    base = tmpl;
    own = true;
    make_tree(base / "left");
    fs::copy(base / "left", base / "right", fs::copy_options::recursive);
  }
  oc::FolderFilter filter;
  for (auto _ : state) {
    auto r = oc::compare_folders((base / "left").string(), (base / "right").string(), filter);
    if (!r.ok() || r.value().different != 0) state.SkipWithError("trees differ");
    benchmark::DoNotOptimize(r);
  }
  if (own) fs::remove_all(base);
}
BENCHMARK(BM_CompareFolders)->Unit(benchmark::kMillisecond);

}  // namespace
