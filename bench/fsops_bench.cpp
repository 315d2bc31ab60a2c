// One level of a 20,000-entry folder; bench/peers/fsops.sh sets it side by
// side with `ls -f`.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "fsops/fsops.h"
#include "frame/util.h"

namespace {

namespace fs = std::filesystem;

// Times oc::list_dir on a folder with many entries. Folder fills a unique temporary directory in
// its constructor and removes it in its destructor; its path stays empty when mkdtemp fails, which
// BM_ListDir checks before timing.
class Folder {
 public:
  explicit Folder(int entries) {
    std::string tmpl = (fs::temp_directory_path() / "oc-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    path_ = tmpl;
    for (int i = 0; i < entries; ++i) {
      std::string name = path_ + "/entry_" + oc::to_dec(static_cast<int64_t>(i));
      // Every tenth entry is a directory: 20,000 entries give 2,000 directories and 18,000 empty
      // files.
      if (i % 10 == 0) {
        fs::create_directory(name);
      } else {
        int fd = open((name + ".txt").c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd >= 0) close(fd);
      }
    }
  }
  ~Folder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

void BM_ListDir(benchmark::State &state) {
  // bench/peers/fsops.sh hands in its own folder, to time `ls -f` on the same one.
  const char *given = std::getenv("OC_BENCH_LIST_DIR");
  // Stays empty when a folder is handed in, so that one is not deleted at the end. A folder made
  // here lives until the function returns, after the loop.
  std::optional<Folder> made;
  if (!given) made.emplace(static_cast<int>(state.range(0)));
  const std::string path = given ? given : made->path();
  if (path.empty()) {
    state.SkipWithError("cannot create the folder");
    return;
  }
  size_t n = 0;
  for (auto _ : state) {
    auto r = oc::list_dir(path, false);
    n = r.ok() ? r.value().size() : 0;
    benchmark::DoNotOptimize(r);
  }
  state.counters["entries"] = static_cast<double>(n);
}
BENCHMARK(BM_ListDir)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
