// JSON reading and writing over a session-sized and a large document.
#include <benchmark/benchmark.h>

#include <string>

#include "frame/json.h"
#include "frame/json_codec.h"
#include "frame/records.h"

namespace {

// Times oc::json::parse and oc::json::write on a session whose size follows the number of tabs.
// big_document fills an oc::Session and pretty-prints it; the parse benchmark reads that text, and
// the write benchmark parses it once before its loop and then serialises the value again and
// again.
std::string big_document(int tabs) {
  oc::Session s;
  s.root_folder = "/home/user/project";
  for (int i = 0; i < tabs; ++i) {
    oc::SessionTab t;
    t.path = "/home/user/project/src/file_" + oc::to_dec(i) + ".cpp";
    t.title = "file.cpp";
    // A long plain run followed by characters JSON must escape (newline, tab, quotes) and a
    // non-ASCII letter. At about 2 KB a tab, 1000 tabs make roughly 2 MB.
    t.unsaved_text = std::string(2000, 'x') + "\n\t\"quoted\" é";
    t.encoding = "UTF-8";
    t.language = "C++";
    t.cursor = static_cast<uint32_t>(i);
    s.tabs.push_back(t);
  }
  return oc::json::write_pretty(oc::json::to_json(s));
}

void BM_JsonParse(benchmark::State &state) {
  std::string doc = big_document(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(oc::json::parse(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_JsonParse)->Arg(10)->Arg(1000);

void BM_JsonWrite(benchmark::State &state) {
  auto v = oc::json::parse(big_document(static_cast<int>(state.range(0)))).value;
  size_t bytes = 0;
  for (auto _ : state) {
    auto s = oc::json::write(v);
    bytes += s.size();
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_JsonWrite)->Arg(10)->Arg(1000);

}  // namespace
