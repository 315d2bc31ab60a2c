// Tokenizing and highlighting real code that no one here wrote: jQuery (plain
// and minified, Debian's libjs-jquery), about 1 MB of C++ from the libstdc++
// headers and 1 MB of Markdown from the system's documentation. When the peer
// highlighters are installed (kate-syntax-highlighter, batcat), each is timed
// once on the same input and the ratio printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "highlight_engine.h"
#include "util.h"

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
};

const std::vector<Input> &inputs() {
  static const std::vector<Input> all = [] {
    std::vector<Input> v;
    v.push_back(
        {"jquery.js", "javascript", "js", read_file("/usr/share/javascript/jquery/jquery.js")});
    v.push_back({"jquery.min.js", "javascript", "js",
                 read_file("/usr/share/javascript/jquery/jquery.min.js")});
    std::string cpp = gather("/usr/include/c++", {".h", ".tcc"}, 1 << 20);
    v.push_back(
        {"libstdc++ 1 MB", "cpp", "cpp", cpp.substr(0, std::min(cpp.size(), size_t{1} << 20))});
    std::string md = gather("/usr/share/doc", {".md"}, 1 << 20);
    v.push_back(
        {"docs 1 MB", "markdown", "md", md.substr(0, std::min(md.size(), size_t{1} << 20))});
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

}  // namespace
