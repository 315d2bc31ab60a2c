// The text tools on large inputs: JSON re-layout of a big document and of one
// very wide object, and the plain line sort. With OC_TOOL_FILE and
// OC_TOOL_ID set, BM_ToolOnFile also runs that tool on that file, so that
// bench/peers/tools.sh can time a peer tool on the very same input.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/tools.h"
#include "frame/util.h"

namespace {

// Deterministic pseudo-random numbers, the same on every run.
struct Rng {
  uint64_t s = 0x9E3779B97F4A7C15u;
  uint64_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
};

std::string word(Rng &r) {
  std::string w;
  size_t n = 3 + r.next() % 10;
  for (size_t k = 0; k < n; ++k) w += static_cast<char>('a' + r.next() % 26);
  return w;
}

// An array of records with strings, numbers, nesting and escapes, about `bytes` long.
std::string big_document(size_t bytes) {
  Rng r;
  std::string s = "[";
  for (uint64_t k = 0; s.size() < bytes; ++k) {
    if (k) s += ',';
    s += "{\"id\":" + oc::to_dec(k) + ",\"name\":\"" + word(r) + " " + word(r) +
         "\",\"score\":" + oc::format_f64(static_cast<double>(r.next() % 100000) / 100) +
         ",\"tags\":[\"" + word(r) + "\",\"" + word(r) + "\\n\\\"q\\\"\"],\"ok\":true," +
         "\"nested\":{\"a\":null,\"b\":[1,2,3],\"c\":\"é\"}}";
  }
  return s + "]";
}

std::string wide_object(int64_t members) {
  std::string s = "{";
  for (int64_t k = 0; k < members; ++k) {
    if (k) s += ',';
    s += "\"key" + oc::to_dec(k) + "\":" + oc::to_dec(k * 7);
  }
  return s + "}";
}

std::string random_lines(int64_t n) {
  Rng r;
  std::string s;
  for (int64_t k = 0; k < n; ++k) s += word(r) + " " + word(r) + "\n";
  return s;
}

void run_tool(benchmark::State &state, const char *id, const std::string &input) {
  for (auto _ : state) {
    auto out = oc::run_text_tool(id, input);
    if (!out.ok()) state.SkipWithError(out.error().msg.c_str());
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_JsonFormatDocument(benchmark::State &state) {
  run_tool(state, "json_format", big_document(static_cast<size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_JsonFormatDocument)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_JsonFormatWideObject(benchmark::State &state) {
  run_tool(state, "json_format", wide_object(state.range(0)));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JsonFormatWideObject)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_JsonSortKeysWideObject(benchmark::State &state) {
  run_tool(state, "json_sort_keys", wide_object(state.range(0)));
}
BENCHMARK(BM_JsonSortKeysWideObject)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_SortAsc(benchmark::State &state) {
  run_tool(state, "sort_asc", random_lines(state.range(0)));
}
BENCHMARK(BM_SortAsc)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ToolOnFile(benchmark::State &state, std::string id, std::string path) {
  std::ifstream f(path, std::ios::binary);
  std::string input((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  run_tool(state, id.c_str(), input);
}

[[maybe_unused]] const bool kFileBenchmark = [] {
  const char *path = std::getenv("OC_TOOL_FILE");
  const char *id = std::getenv("OC_TOOL_ID");
  if (path && id)
    benchmark::RegisterBenchmark("BM_ToolOnFile", BM_ToolOnFile, std::string(id), std::string(path))
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
