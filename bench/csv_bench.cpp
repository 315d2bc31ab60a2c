// CSV parsing and column spans over generated tables of realistic shape:
// numbers, plain words, quoted fields with delimiters and doubled quotes,
// a few quoted fields over two lines, and non-ASCII text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "csv/csv.h"
#include "frame/util.h"

namespace {

std::string make_csv(size_t bytes) {
  std::string s = "id,name,city,amount,note\n";
  uint64_t i = 0;
  while (s.size() < bytes) {
    ++i;
    s += oc::to_dec(i);
    s += ",Nguy\xE1\xBB\x85n V\xC4\x83n ";
    s += oc::to_dec(i * 7 % 1000);
    s += i % 3 ? ",\"Ha Noi, Viet Nam\"," : ",Sai Gon,";
    s += oc::to_dec(i * 31 % 100000);
    s += ".25,";
    s += i % 50 == 0 ? "\"two\nlines \"\"quoted\"\"\"\n" : "plain note text\n";
  }
  return s;
}

void BM_ParseCsv(benchmark::State &state) {
  static const std::string text = make_csv(50u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(oc::parse_csv(text, "", UINT32_MAX));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCsv)->Unit(benchmark::kMillisecond);

void BM_ParseCsvFirst5000(benchmark::State &state) {
  static const std::string text = make_csv(50u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(oc::parse_csv(text, "", 5000));
}
BENCHMARK(BM_ParseCsvFirst5000)->Unit(benchmark::kMicrosecond);

void BM_ParseCsvUnclosedQuote(benchmark::State &state) {
  static const std::string text = "a,b\n\"" + make_csv(50u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(oc::parse_csv(text, ",", 5000));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCsvUnclosedQuote)->Unit(benchmark::kMillisecond);

void BM_CsvColumnSpans(benchmark::State &state) {
  // Lines of about 150 bytes with three fields, so the 400,000-span stop
  // falls near the end of the 20 MB.
  std::string line(100, 'x');
  line += ",\"q,r\",";
  for (int k = 0; k < 10; ++k) line += "\xC3\xA9t\xC3\xA9";
  line += '\n';
  std::string text;
  while (text.size() < (20u << 20)) text += line;
  for (auto _ : state) benchmark::DoNotOptimize(oc::csv_column_spans(text, ","));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CsvColumnSpans)->Unit(benchmark::kMillisecond);

}  // namespace
