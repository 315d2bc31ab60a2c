// Tokenizing and highlighting real code that no one here wrote: jQuery (plain
// and minified, Debian's libjs-jquery), about 1 MB of C++ from the libstdc++
// headers and 1 MB of Markdown from the system's documentation. When the peer
// highlighters are installed (kate-syntax-highlighter, batcat), each is timed
// once on the same input and the ratio printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "highlight/highlight.h"
#include "highlight/engine.h"
#include "frame/util.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Concatenates files under `root` with one of the extensions until `limit` bytes.
std::string gather(const fs::path &root, const std::vector<std::string> &exts, size_t limit) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
       end;
       it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    for (const auto &e : exts)
      if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
        files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::string out;
  for (const auto &f : files) {
    std::string t = read_file(f);
    if (!oc::is_valid_utf8(t)) continue;
    out += t;
    if (!out.empty() && out.back() != '\n') out += '\n';
    if (out.size() >= limit) break;
  }
  return out;
}

struct Input {
  std::string name, stem, ext, text;
  std::string language, kate_syntax, bat_language;
};

const std::vector<Input> &inputs() {
  static const std::vector<Input> all = [] {
    std::vector<Input> v;
    auto first_mb = [](std::string t) { return t.substr(0, std::min(t.size(), size_t{1} << 20)); };
    v.push_back({"jquery.js", "javascript", "js",
                 read_file("/usr/share/javascript/jquery/jquery.js"), "JavaScript", "JavaScript",
                 "js"});
    v.push_back({"jquery.min.js", "javascript", "js",
                 read_file("/usr/share/javascript/jquery/jquery.min.js"), "JavaScript",
                 "JavaScript", "js"});
    v.push_back({"libstdc++ 1 MB", "cpp", "cpp",
                 first_mb(gather("/usr/include/c++", {".h", ".tcc"}, 1 << 20)), "C++", "C++",
                 "cpp"});
    v.push_back({"docs 1 MB", "markdown", "md",
                 first_mb(gather("/usr/share/doc", {".md"}, 1 << 20)), "Markdown", "Markdown",
                 "md"});
    return v;
  }();
  return all;
}

size_t tokenize_all(const oc::hl::Grammar &g, const std::string &text) {
  oc::hl::Tokenizer tk(g);
  std::vector<oc::hl::ScopeOp> ops;
  size_t count = 0, i = 0;
  while (i < text.size()) {
    size_t nl = text.find('\n', i);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    if (!tk.tokenize_line(std::string_view(text).substr(i, end - i), ops)) break;
    count += ops.size();
    i = end;
  }
  return count;
}

void BM_Tokenize(benchmark::State &state, size_t index) {
  const Input &in = inputs()[index];
  if (in.text.empty()) {
    state.SkipWithError("input not found");
    return;
  }
  const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(in.stem);
  for (auto _ : state) benchmark::DoNotOptimize(tokenize_all(*g, in.text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}

BENCHMARK_CAPTURE(BM_Tokenize, jquery_js, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, jquery_min_js, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, libstdcxx_1mb, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Tokenize, markdown_1mb, 3)->Unit(benchmark::kMillisecond);

void BM_Highlight(benchmark::State &state, size_t index) {
  const Input &in = inputs()[index];
  if (in.text.empty()) {
    state.SkipWithError("input not found");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(oc::highlight(in.text, in.language));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}

BENCHMARK_CAPTURE(BM_Highlight, jquery_js, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, jquery_min_js, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, libstdcxx_1mb, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, markdown_1mb, 3)->Unit(benchmark::kMillisecond);

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Wall time of a shell command, or a negative value when it failed.
double time_command(const std::string &cmd) {
  auto t0 = std::chrono::steady_clock::now();
  int rc = std::system(cmd.c_str());
  double s = seconds_since(t0);
  return rc == 0 ? s : -1.0;
}

std::string quoted(const std::string &s) { return "'" + s + "'"; }

void say(const std::string &line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string secs(double s) { return s < 0 ? "n/a" : oc::format_f64(std::round(s * 1000) / 1000); }

// One run of highlight() beside one run of each peer on the same file; the
// counters hold the times and the ratios (ours / theirs: below 1 is faster).
void BM_VersusPeers(benchmark::State &state, size_t index) {
  const Input &in = inputs()[index];
  if (in.text.empty()) {
    state.SkipWithError("input not found");
    return;
  }
  fs::path dir =
      fs::temp_directory_path() / ("oc_hl_bench_" + oc::to_dec(static_cast<int64_t>(::getpid())));
  fs::create_directories(dir);
  fs::path file = dir / ("input." + in.ext);
  {
    std::ofstream out(file, std::ios::binary);
    out << in.text;
  }
  double ours = 0, kate = -1, bat = -1;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(oc::highlight(in.text, in.language));
    ours = seconds_since(t0);
    kate = time_command("kate-syntax-highlighter -f ansi -s " + quoted(in.kate_syntax) + " " +
                        quoted(file.string()) + " > /dev/null 2>&1");
    bat = time_command("batcat --color=always --paging=never --style=plain --language=" +
                       in.bat_language + " " + quoted(file.string()) + " > /dev/null 2>&1");
  }
  fs::remove_all(dir);
  state.counters["ours_s"] = ours;
  if (kate > 0) state.counters["vs_kate"] = ours / kate;
  if (bat > 0) state.counters["vs_bat"] = ours / bat;
  say("highlight " + in.name + ": ours " + secs(ours) + " s, kate-syntax-highlighter " +
      secs(kate) + " s (ratio " + (kate > 0 ? secs(ours / kate) : "n/a") + "), batcat " +
      secs(bat) + " s (ratio " + (bat > 0 ? secs(ours / bat) : "n/a") + ")");
}

BENCHMARK_CAPTURE(BM_VersusPeers, jquery_js, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VersusPeers, jquery_min_js, 1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VersusPeers, libstdcxx_1mb, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VersusPeers, markdown_1mb, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 3 MiB minified file on one line: it must end quickly (the line is over
// the engine's cap, so it fails at once).
void BM_OneHugeLine(benchmark::State &state) {
  std::string text;
  const std::string &js = inputs()[1].text;
  while (text.size() < (3u << 20) - 1 && !js.empty()) {
    for (char c : js)
      if (c != '\n' && text.size() < (3u << 20) - 1) text += c;
  }
  for (auto _ : state) benchmark::DoNotOptimize(oc::highlight(text, "JavaScript"));
}
BENCHMARK(BM_OneHugeLine)->Unit(benchmark::kMillisecond);

}  // namespace
