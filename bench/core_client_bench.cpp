// The cost of the application's face over calling the core's C++ function
// directly: the interface check's load, lowering the arguments into core
// buffers, the entry's own reading and writing, and lifting the result.
// Each pair also runs as one benchmark that times both sides in the same
// loop and reports face/direct as "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core_client.h"
#include "fsops/fsops.h"
#include "frame/lib.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Direct, class Face>
void ratio(benchmark::State &state, Direct &&direct, Face &&face, int batch) {
  double direct_ns = 0, face_ns = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int k = 0; k < batch; ++k) benchmark::DoNotOptimize(direct());
    auto t1 = Clock::now();
    for (int k = 0; k < batch; ++k) benchmark::DoNotOptimize(face());
    auto t2 = Clock::now();
    direct_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    face_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  double calls = static_cast<double>(state.iterations()) * batch;
  state.counters["direct_ns"] = direct_ns / calls;
  state.counters["face_ns"] = face_ns / calls;
  state.counters["ratio"] = direct_ns > 0 ? face_ns / direct_ns : 0;
}

void BM_CoreVersionDirect(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(oc::core_version());
}
BENCHMARK(BM_CoreVersionDirect);

void BM_CoreVersionFace(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(oc::client::coreVersion());
}
BENCHMARK(BM_CoreVersionFace);

void BM_CoreVersionRatio(benchmark::State &state) {
  ratio(
      state, [] { return oc::core_version(); }, [] { return oc::client::coreVersion(); }, 1000);
}
BENCHMARK(BM_CoreVersionRatio);

std::string megabyte() {
  std::string line = "The quick brown fox jumps over the lazy d\xC3\xB2g, 42 times.\n";
  std::string s;
  while (s.size() < (1u << 20)) s += line;
  return s;
}

void BM_TextStats1MBDirect(benchmark::State &state) {
  const std::string text = megabyte();
  for (auto _ : state) benchmark::DoNotOptimize(oc::text_stats(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextStats1MBDirect)->Unit(benchmark::kMillisecond);

void BM_TextStats1MBFace(benchmark::State &state) {
  const std::string text = megabyte();
  for (auto _ : state) benchmark::DoNotOptimize(oc::client::textStats(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextStats1MBFace)->Unit(benchmark::kMillisecond);

void BM_TextStats1MBRatio(benchmark::State &state) {
  const std::string text = megabyte();
  ratio(
      state, [&] { return oc::text_stats(text); }, [&] { return oc::client::textStats(text); }, 1);
}
BENCHMARK(BM_TextStats1MBRatio)->Unit(benchmark::kMillisecond);

}  // namespace
