// One level of a 20,000-entry folder, side by side with `ls -f` on the same
// folder (which reads the entries without looking at any metadata, so it is
// the floor, not a like-for-like peer). The ratio is printed as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "fsops.h"
#include "util.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  explicit Folder(int entries) {
    std::string tmpl = (fs::temp_directory_path() / "oc-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    path_ = tmpl;
    for (int i = 0; i < entries; ++i) {
      std::string name = path_ + "/entry_" + oc::to_dec(static_cast<int64_t>(i));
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

// Seconds per `ls -f` run, stdout to /dev/null; negative when ls cannot run.
double time_ls(const std::string &dir, int runs) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::string arg0 = "ls", arg1 = "-f";
  std::string arg2 = dir;
  char *argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) {
    pid_t pid;
    if (posix_spawnp(&pid, "ls", &fa, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  posix_spawn_file_actions_destroy(&fa);
  return std::chrono::duration<double>(elapsed).count() / runs;
}

void BM_ListDir(benchmark::State &state) {
  Folder folder(static_cast<int>(state.range(0)));
  if (folder.path().empty()) {
    state.SkipWithError("cannot create the folder");
    return;
  }
  size_t n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    auto r = oc::list_dir(folder.path(), false);
    n = r.ok() ? r.value().size() : 0;
    benchmark::DoNotOptimize(r);
  }
  double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                static_cast<double>(state.iterations());
  state.counters["entries"] = static_cast<double>(n);
  double ls = time_ls(folder.path(), 20);
  if (ls > 0) {
    state.counters["ls_f_ms"] = ls * 1e3;
    state.counters["ratio_vs_ls_f"] = ours / ls;
  }
}
BENCHMARK(BM_ListDir)->Arg(20'000)->Unit(benchmark::kMillisecond);

}  // namespace
