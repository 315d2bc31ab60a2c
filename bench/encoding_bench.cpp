// Decoding and encoding of large files, and opening a legacy file with
// detection. The inputs are generated on first use into
// $OC_BENCH_WORK/encoding (default /tmp/oc-bench-work/encoding), where
// bench/peers/encoding.sh times iconv and uchardet on the very same bytes.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "encoding/encoding.h"

namespace {

// Times oc::decode_bytes_as, oc::encode_text and oc::open_text_file on text made by repeating
// short samples. The benchmarks depend on inputs(), which builds the strings and byte arrays once,
// writes them to disk and keeps them for the life of the process. Each benchmark calls it ahead of
// its timing loop, so generation is not timed. decode_case and encode_case hold the loops that
// work in memory, while the opening benchmark goes through a path and so includes reading the
// file.
constexpr size_t kLarge = 32u << 20;
// Decimal megabytes, unlike kLarge, which is 32 * 1,048,576 = 33,554,432 bytes.
constexpr size_t kLegacy = 50'000'000;

const char *kVietnamese =
    "Tiếng Việt là ngôn ngữ của người Việt và là ngôn ngữ chính thức tại Việt Nam. "
    "Đây là tiếng mẹ đẻ của khoảng 85% dân cư Việt Nam, cùng với hơn bốn triệu người "
    "Việt ở nước ngoài. Chữ Quốc ngữ dùng bảng chữ cái Latinh với các dấu thanh.\n";
const char *kJapanese =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。Tokyo 2024, カタカナ and ASCII.\n";
const char *kMixed =
    "int main(void) { return 0; } // ASCII code with a few words: café, naïve, Ελληνικά, "
    "русский, 中文, 日本語, 한국어, emoji \xF0\x9F\x98\x80 and more plain text.\n";
const char *kRussian =
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация "
    "южных губерний даст мощный толчок подъёму сельского хозяйства.\n";

std::string data_dir() {
  const char *w = std::getenv("OC_BENCH_WORK");
  // A variable that is set but empty counts as unset. mkdir makes one level at a time, so the
  // parent of this folder must exist already; its result is ignored because the folder is usually
  // there from an earlier run.
  std::string work = w && *w ? w : "/tmp/oc-bench-work";
  ::mkdir(work.c_str(), 0755);
  std::string dir = work + "/encoding";
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

// Appends whole units, so a multi-byte character is not cut at the end. The result may pass `size`
// by less than one unit, which the extra 1024 bytes of capacity cover for the samples above. An
// empty unit would loop forever.
std::string repeat(const char *unit, size_t size) {
  std::string s;
  s.reserve(size + 1024);
  while (s.size() < size) s += unit;
  return s;
}

// A legacy file of about `size` bytes: the unit's encoded form, repeated.
oc::Bytes legacy(const char *unit, const char *encoding, size_t size) {
  // Encodes the sample once and copies the bytes. This gives the same result as encoding the
  // repeated text because the encodings used here carry no state from one character to the next.
  // value() needs a successful result, so a sample must be representable in its encoding.
  oc::Bytes one = oc::encode_text(unit, encoding, false, oc::LineEnding::Lf).value();
  oc::Bytes b;
  b.reserve(size + one.size());
  while (b.size() < size) b.insert(b.end(), one.begin(), one.end());
  return b;
}

void write_file(const std::string &path, const void *p, size_t n) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char *>(p), static_cast<std::streamsize>(n));
}

struct Inputs {
  std::string utf8, vi, ja;    // UTF-8 sources
  oc::Bytes vi_1258, ja_sjis;  // their legacy forms
  std::string legacy_path;     // windows-1251
};

const Inputs &inputs() {
  static const Inputs in = [] {
    Inputs r;
    std::string dir = data_dir();
    r.utf8 = repeat(kMixed, kLarge);
    r.vi = repeat(kVietnamese, kLarge);
    r.ja = repeat(kJapanese, kLarge);
    r.vi_1258 = legacy(kVietnamese, "windows-1258", kLarge);
    r.ja_sjis = legacy(kJapanese, "Shift_JIS", kLarge);
    // Kept only until it is written: the opening benchmark needs the path, not the bytes.
    oc::Bytes ru = legacy(kRussian, "windows-1251", kLegacy);
    write_file(dir + "/mixed.utf8", r.utf8.data(), r.utf8.size());
    write_file(dir + "/vi.utf8", r.vi.data(), r.vi.size());
    write_file(dir + "/ja.utf8", r.ja.data(), r.ja.size());
    write_file(dir + "/vi.1258", r.vi_1258.data(), r.vi_1258.size());
    write_file(dir + "/ja.sjis", r.ja_sjis.data(), r.ja_sjis.size());
    r.legacy_path = dir + "/ru.1251";
    write_file(r.legacy_path, ru.data(), ru.size());
    return r;
  }();
  return in;
}

void decode_case(benchmark::State &state, const oc::Bytes &bytes, const char *encoding) {
  for (auto _ : state) benchmark::DoNotOptimize(oc::decode_bytes_as(bytes, encoding));
  // The rate counts encoded input bytes here and UTF-8 input bytes in encode_case, so the two
  // directions of one encoding are not measured in the same unit.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void encode_case(benchmark::State &state, const std::string &text, const char *encoding) {
  for (auto _ : state)
    benchmark::DoNotOptimize(oc::encode_text(text, encoding, false, oc::LineEnding::Lf));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_EncodingDecodeUtf8(benchmark::State &state) {
  const auto &s = inputs().utf8;
  // The copy into oc::Bytes is made once, as the argument, before the timed loop starts.
  decode_case(state, oc::Bytes(s.begin(), s.end()), "UTF-8");
}
void BM_EncodingDecode1258(benchmark::State &state) {
  decode_case(state, inputs().vi_1258, "windows-1258");
}
void BM_EncodingDecodeShiftJis(benchmark::State &state) {
  decode_case(state, inputs().ja_sjis, "Shift_JIS");
}
void BM_EncodingEncodeUtf8(benchmark::State &state) { encode_case(state, inputs().utf8, "UTF-8"); }
void BM_EncodingEncode1258(benchmark::State &state) {
  encode_case(state, inputs().vi, "windows-1258");
}
void BM_EncodingEncodeShiftJis(benchmark::State &state) {
  encode_case(state, inputs().ja, "Shift_JIS");
}
void BM_EncodingOpenLegacy(benchmark::State &state) {
  const std::string &path = inputs().legacy_path;
  for (auto _ : state) {
    auto r = oc::open_text_file(path);
    // Checks the detected encoding on each run, so a quick but wrong guess is not reported as a
    // good time. ok() comes first because value() is meaningful only on success.
    if (!r.ok() || r.value().encoding != "windows-1251") state.SkipWithError("not windows-1251");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLegacy));
  state.counters["bytes"] = static_cast<double>(kLegacy);
}

BENCHMARK(BM_EncodingDecodeUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodingDecode1258)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodingDecodeShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodingEncodeUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodingEncode1258)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodingEncodeShiftJis)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodingOpenLegacy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
