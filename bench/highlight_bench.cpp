// Tokenizing and highlighting real code that no one here wrote: jQuery (plain
// and minified, Debian's libjs-jquery), about 1 MB and 3 MiB of C++ from the
// libstdc++ headers and 1 MB of Markdown from the system's documentation.
// Whole-text figures are cold: the process's line cache is emptied before
// each run. The inputs are written under $OC_BENCH_WORK/highlight, where
// bench/peers/highlight.sh times kate-syntax-highlighter and batcat on them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "highlight/highlight.h"
#include "highlight/engine.h"
#include "highlight/line_cache.h"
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
    // As large as highlight() takes, cut at a line's end.
    std::string big = gather("/usr/include/c++", {".h", ".tcc"}, oc::kMaxHighlightBytes);
    big.resize(std::min(big.size(), oc::kMaxHighlightBytes));
    big.resize(big.rfind('\n') + 1);
    v.push_back({"libstdc++ 3 MiB", "cpp", "cpp", big, "C++", "C++", "cpp"});
    if (const char *work = std::getenv("OC_BENCH_WORK")) {
      fs::path dir = fs::path(work) / "highlight";
      fs::create_directories(dir);
      for (size_t i = 0; i < v.size(); ++i) {
        std::ofstream out(dir / ("input" + oc::to_dec(static_cast<int64_t>(i)) + "." + v[i].ext),
                          std::ios::binary);
        out << v[i].text;
      }
    }
    return v;
  }();
  return all;
}

size_t tokenize_all(const oc::hl::Grammar &g, const std::string &text) {
  oc::hl::Tokenizer tk(g, oc::hl::TokenizerOptions{.shared_cache = false});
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
  for (auto _ : state) {
    state.PauseTiming();
    oc::hl::LineCache::instance().clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(oc::highlight(in.text, in.language));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.text.size()));
}

BENCHMARK_CAPTURE(BM_Highlight, jquery_js, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, jquery_min_js, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, libstdcxx_1mb, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, markdown_1mb, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Highlight, libstdcxx_3mib, 4)->Unit(benchmark::kMillisecond);

// The editor's request after one typed character: the whole text again, one
// character in its middle changed (alternately, so that every run is an edit).
void BM_EditRehighlight(benchmark::State &state, size_t index) {
  const Input &in = inputs()[index];
  if (in.text.empty()) {
    state.SkipWithError("input not found");
    return;
  }
  std::string text = in.text;
  size_t mid = text.find('\n', text.size() / 2) + 1;
  while (mid < text.size() && text[mid] == '\n') ++mid;
  const char original = text[mid];
  benchmark::DoNotOptimize(oc::highlight(text, in.language));
  bool edited = false;
  for (auto _ : state) {
    edited = !edited;
    text[mid] = edited ? (original == 'x' ? 'y' : 'x') : original;
    benchmark::DoNotOptimize(oc::highlight(text, in.language));
  }
}

BENCHMARK_CAPTURE(BM_EditRehighlight, jquery_js, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditRehighlight, libstdcxx_3mib, 4)->Unit(benchmark::kMillisecond);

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
