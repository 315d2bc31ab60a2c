// diff_texts on two large files with scattered edits and on two unrelated
// files. bench/peers/diff.sh passes the files it also gives to git diff and
// GNU diff through OC_BENCH_DIFF_DIR; without it the inputs are made here.
// A third case, always made here, diffs two unrelated 200 KB single lines
// (minified files), the costliest kind of changed row.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "diff/diff.h"
#include "frame/util.h"

namespace {

std::string code_line(std::mt19937 &rng) {
  static const char *words[] = {"if", "return", "value", "index", "count",  "(",    ")",
                                "{",  "}",      "=",     "+",     "result", "item", ";"};
  std::string line(4 * (rng() % 4), ' ');
  for (unsigned k = 0, n = 2 + rng() % 8; k < n; ++k) {
    line += words[rng() % 14];
    line += ' ';
  }
  line += oc::to_dec(static_cast<uint64_t>(rng() % 1000));
  return line + "\n";
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Pair {
  std::string left, right;
};

Pair inputs(const std::string &name) {
  if (const char *dir = std::getenv("OC_BENCH_DIFF_DIR"))
    return {read_file(std::string(dir) + "/" + name + "_left.txt"),
            read_file(std::string(dir) + "/" + name + "_right.txt")};
  std::mt19937 rng(42);
  Pair p;
  if (name == "scattered") {
    for (int k = 0; k < 20000; ++k) {
      std::string line = code_line(rng);
      p.left += line;
      p.right += k % 100 == 37 ? "edited " + line : line;
    }
  } else {
    for (int k = 0; k < 5000; ++k) p.left += code_line(rng);
    for (int k = 0; k < 5000; ++k) p.right += code_line(rng);
  }
  return p;
}

void BM_DiffTexts(benchmark::State &state, const std::string &name) {
  Pair p = inputs(name);
  for (auto _ : state) benchmark::DoNotOptimize(oc::diff_texts(p.left, p.right));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(p.left.size() + p.right.size()));
}
BENCHMARK_CAPTURE(BM_DiffTexts, scattered, std::string("scattered"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DiffTexts, unrelated, std::string("unrelated"))->Unit(benchmark::kMillisecond);

// Code tokens run together up to `bytes`, as a minifier leaves them.
std::string minified_line(uint32_t seed, size_t bytes) {
  std::mt19937 rng(seed);
  std::string line;
  while (line.size() < bytes) {
    std::string piece = code_line(rng);
    piece.pop_back();
    line += piece;
  }
  line.resize(bytes);
  return line + "\n";
}

void BM_DiffLongLine(benchmark::State &state) {
  const std::string left = minified_line(1, 200000), right = minified_line(2, 200000);
  for (auto _ : state) benchmark::DoNotOptimize(oc::diff_texts(left, right));
}
BENCHMARK(BM_DiffLongLine)->Unit(benchmark::kMillisecond);

}  // namespace
