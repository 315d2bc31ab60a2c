// Find and replace over generated texts of 1 MB and 10 MB. Each text is also
// written to $OC_BENCH_WORK so that bench/peers/search.sh can time ripgrep on
// the very same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "search.h"
#include "util.h"

namespace {

const char *const kWords[] = {"the",       "editor",
                              "opens",     "a",
                              "folder",    "and",
                              "searching", "b\xE1\xBA\xA1n",
                              "\xC4\x83n", "c\xC6\xA1m",
                              "string",    "value",
                              "return",    "running",
                              "match",     "line",
                              "needle",    "text",
                              "while",     "for",
                              "testing",   "mail@example.com",
                              "x",         "loading"};

// Deterministic text of about `bytes` bytes, lines of 60 to 100 characters.
const std::string &text_of(size_t bytes) {
  static std::map<size_t, std::string> cache;
  auto it = cache.find(bytes);
  if (it != cache.end()) return it->second;
  std::string t;
  t.reserve(bytes + 128);
  uint64_t s = 0x9E3779B97F4A7C15ull;
  size_t line = 0;
  while (t.size() < bytes) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    const char *w = kWords[s % (sizeof kWords / sizeof *kWords)];
    // "needle" stays rare so the literal search is a real scan.
    if (std::string_view(w) == "needle" && (s >> 32) % 16 != 0) w = "needles";
    t += w;
    line += std::string_view(w).size() + 1;
    if (line > 60 + (s >> 40) % 40) {
      t += '\n';
      line = 0;
    } else {
      t += ' ';
    }
  }
  if (const char *dir = std::getenv("OC_BENCH_WORK")) {
    std::ofstream(std::string(dir) + "/search-text-" +
                      oc::to_dec(static_cast<uint64_t>(bytes >> 20)) + "m.txt",
                  std::ios::binary)
        .write(t.data(), static_cast<std::streamsize>(t.size()));
  }
  return cache.emplace(bytes, std::move(t)).first->second;
}

oc::SearchOptions options(const char *pattern, oc::SearchMode mode, bool whole_word) {
  oc::SearchOptions o;
  o.pattern = pattern;
  o.mode = mode;
  o.match_case = true;
  o.whole_word = whole_word;
  return o;
}

void run_find(benchmark::State &state, const oc::SearchOptions &o) {
  const std::string &text = text_of(static_cast<size_t>(state.range(0)) << 20);
  size_t n = 0;
  for (auto _ : state) {
    auto r = oc::find_all(text, o);
    if (!r.ok()) state.SkipWithError(r.error().msg.c_str());
    n = r.ok() ? r.value().size() : 0;
    benchmark::DoNotOptimize(n);
  }
  state.counters["matches"] = static_cast<double>(n);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_FindAllLiteral(benchmark::State &state) {
  run_find(state, options("needle", oc::SearchMode::Normal, false));
}
void BM_FindAllWholeWord(benchmark::State &state) {
  run_find(state, options("\xC4\x83n", oc::SearchMode::Normal, true));
}
void BM_FindAllRegex(benchmark::State &state) {
  run_find(state, options("\\w+ing\\b", oc::SearchMode::Regex, false));
}

void BM_ReplaceAll(benchmark::State &state) {
  const std::string &text = text_of(static_cast<size_t>(state.range(0)) << 20);
  auto o = options("(\\w+)ing\\b", oc::SearchMode::Regex, false);
  for (auto _ : state) {
    auto r = oc::replace_all(text, o, "$1ed", std::nullopt);
    if (!r.ok()) state.SkipWithError(r.error().msg.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_FindAllLiteral)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllWholeWord)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllRegex)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
