// Find and replace over generated texts of 1 MB and 10 MB, folder search over
// a generated tree of 5,000 files and 100 MB, and the file list over 50,000
// files. Texts and trees are written under $OC_BENCH_WORK (else /tmp) so that
// bench/peers/search.sh can time ripgrep on the very same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "search/search.h"
#include "walk/folder_search.h"
#include "frame/util.h"
#include "walk/walker.h"

namespace {

// Times oc::find_all, oc::replace_all, oc::search_folder and oc::list_files. The text benchmarks
// take their input from text_of, which caches one generated string per size. The folder benchmarks
// use trees generated on disk, kept between runs, or the system's own directories. run_find,
// run_folder and run_folder_at hold the timed search loops and report the match count of the last
// run. Words are picked from this table by index, so changing it changes the generated texts and
// the match counts.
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
  // A std::map does not move its elements when others are added, so a reference returned for 1 MB
  // stays valid after the 10 MB text is made.
  static std::map<size_t, std::string> cache;
  auto it = cache.find(bytes);
  if (it != cache.end()) return it->second;
  std::string t;
  // The loop can pass `bytes` by one word and its separator; the spare 128 bytes cover that
  // without a reallocation.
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
    // The limit is drawn again after each word, between 60 and 99. With 62 characters so far, a
    // draw of 5 gives a limit of 65 and the line goes on, while a draw of 0 ends it.
    if (line > 60 + (s >> 40) % 40) {
      t += '\n';
      line = 0;
    } else {
      t += ' ';
    }
  }
  // Runs only when a size is first generated. Unlike the trees, the texts have no /tmp fallback
  // and are written only if the variable is set. The name holds the size in MiB: 10 << 20 bytes
  // gives search-text-10m.txt.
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
  // The benchmark's argument is in MiB. The text is fetched before the loop, so generating it is
  // not timed.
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
  // The pattern is the Vietnamese word "ăn", whose first letter takes two bytes in UTF-8, so the
  // word boundary has to be judged next to a non-ASCII letter.
  run_find(state, options("\xC4\x83n", oc::SearchMode::Normal, true));
}
void BM_FindAllRegex(benchmark::State &state) {
  // Five of the 24 table words match (searching, string, running, testing, loading), so this case
  // has many matches, unlike the literal one.
  run_find(state, options("\\w+ing\\b", oc::SearchMode::Regex, false));
}
// Starts at every letter, but cannot match without its inner text "dle(".
void BM_FindAllRegexInnerText(benchmark::State &state) {
  // No table word has a parenthesis, so the count should be 0 and the time is that of a search
  // that finds nothing.
  run_find(state, options("[A-Za-z_]+dle\\(", oc::SearchMode::Regex, false));
}

void BM_ReplaceAll(benchmark::State &state) {
  const std::string &text = text_of(static_cast<size_t>(state.range(0)) << 20);
  // Group 1 keeps the stem and "$1ed" adds a new ending: "testing" becomes "tested" and "running"
  // becomes "runned".
  auto o = options("(\\w+)ing\\b", oc::SearchMode::Regex, false);
  for (auto _ : state) {
    auto r = oc::replace_all(text, o, "$1ed", std::nullopt);
    if (!r.ok()) state.SkipWithError(r.error().msg.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

std::string work_dir() {
  const char *dir = std::getenv("OC_BENCH_WORK");
  return dir && *dir ? dir : "/tmp";
}

// 500 folders of 100 small files.
const std::string &list_tree() {
  static const std::string root = [] {
    std::string r = work_dir() + "/list-tree";
    std::string done = work_dir() + "/list-tree.done";
    // The marker is written after the last file, so a build that was interrupted leaves none, and
    // the next run removes the partial tree and starts over. It lies beside the tree, not in it,
    // so it is not listed. It says nothing about the contents: after changing a generator, delete
    // the marker or the old tree is used again. The other two trees work the same way.
    if (std::filesystem::exists(done)) return r;
    std::filesystem::remove_all(r);
    for (int d = 0; d < 500; ++d) {
      // Spreads the 500 folders over ten parents, 50 in each: d = 137 gives d2/s137.
      std::string dir = r + "/d" + oc::to_dec(static_cast<int64_t>(d / 50)) + "/s" +
                        oc::to_dec(static_cast<int64_t>(d));
      std::filesystem::create_directories(dir);
      for (int f = 0; f < 100; ++f)
        std::ofstream(dir + "/f" + oc::to_dec(static_cast<int64_t>(f)) + ".c") << "x";
    }
    std::ofstream(done) << "1";
    return r;
  }();
  return root;
}

// The caller owns the state, so a tree built from a fixed seed comes out the same each time. The
// state must not be zero, or it stays zero.
uint64_t next(uint64_t &s) {
  s ^= s << 13;
  s ^= s >> 7;
  s ^= s << 17;
  return s;
}

// 50 folders of 100 files of about 20 KB; "quokka" is rare.
const std::string &search_tree() {
  static const std::string root = [] {
    std::string r = work_dir() + "/search-tree";
    std::string done = work_dir() + "/search-tree.done";
    if (std::filesystem::exists(done)) return r;
    std::filesystem::remove_all(r);
    // One state runs through the whole tree, so each file depends on those made before it;
    // changing a loop bound or size alters the files after it.
    uint64_t s = 0x2545F4914F6CDD1Dull;
    for (int d = 0; d < 50; ++d) {
      std::string dir = r + "/dir" + oc::to_dec(static_cast<int64_t>(d));
      std::filesystem::create_directories(dir);
      for (int f = 0; f < 100; ++f) {
        std::string text;
        size_t line = 0;
        while (text.size() < 20000) {
          uint64_t v = next(s);
          std::string_view w = kWords[v % (sizeof kWords / sizeof *kWords)];
          // Tests higher bits than the lowest ones, which weigh most in the word choice. With
          // words averaging about six bytes including the separator, 100 MB holds some 16 million
          // words, so about 400 of them become "quokka".
          if ((v >> 20) % 40000 == 0) w = "quokka";
          text += w;
          line += w.size() + 1;
          text += line > 70 ? '\n' : ' ';
          if (line > 70) line = 0;
        }
        std::ofstream(dir + "/file" + oc::to_dec(static_cast<int64_t>(f)) + ".txt",
                      std::ios::binary)
            << text;
      }
    }
    std::ofstream(done) << "1";
    return r;
  }();
  return root;
}

void run_folder(benchmark::State &state, const oc::SearchOptions &o) {
  // Builds the tree, or finds it ready, before the timed loop.
  const std::string &root = search_tree();
  oc::FolderFilter f;
  f.respect_gitignore = true;
  uint32_t n = 0;
  for (auto _ : state) {
    auto r = oc::search_folder(root, o, f);
    if (!r.ok()) state.SkipWithError(r.error().msg.c_str());
    n = r.ok() ? r.value().total_matches : 0;
    benchmark::DoNotOptimize(n);
  }
  state.counters["matches"] = n;
}
void BM_SearchFolderLiteral(benchmark::State &state) {
  run_folder(state, options("quokka", oc::SearchMode::Normal, false));
}
void BM_SearchFolderRegex(benchmark::State &state) {
  // Among the words written to the tree only "quokka" contains "quo", so this should report the
  // same count as the literal search.
  run_folder(state, options("quo[a-z]+a\\b", oc::SearchMode::Regex, false));
}
// 50 folders of 50 text files (as in search_tree) and 50 binary files of
// 200 KB each, the binary ones with NUL bytes from their first kilobyte: the
// mix of a build or install tree.
const std::string &mixed_tree() {
  static const std::string root = [] {
    std::string r = work_dir() + "/mixed-tree";
    std::string done = work_dir() + "/mixed-tree.done";
    if (std::filesystem::exists(done)) return r;
    std::filesystem::remove_all(r);
    uint64_t s = 0x2545F4914F6CDD1Dull;
    for (int d = 0; d < 50; ++d) {
      std::string dir = r + "/dir" + oc::to_dec(static_cast<int64_t>(d));
      std::filesystem::create_directories(dir);
      for (int f = 0; f < 100; ++f) {
        std::string data;
        // Odd numbers are the binary files, even ones the text files.
        if (f % 2) {
          while (data.size() < 200000) {
            uint64_t v = next(s);
            data.append(reinterpret_cast<const char *>(&v), 8);
            // The size grows in steps of 8, so it meets each multiple of 512 exactly. The first
            // NUL bytes therefore start at offset 512, and further runs follow every 512 bytes.
            if (data.size() % 512 == 0) data.append(8, '\0');
          }
          // Overwrites six bytes, leaving the size unchanged. At offset 100 the word lies before
          // the first run of NUL bytes, so a search meets it before that run marks the file as
          // binary.
          data.replace(100, 6, "quokka");
        } else {
          size_t line = 0;
          while (data.size() < 20000) {
            uint64_t v = next(s);
            std::string_view w = kWords[v % (sizeof kWords / sizeof *kWords)];
            if ((v >> 20) % 40000 == 0) w = "quokka";
            data += w;
            line += w.size() + 1;
            data += line > 70 ? '\n' : ' ';
            if (line > 70) line = 0;
          }
        }
        std::ofstream(dir + "/file" + oc::to_dec(static_cast<int64_t>(f)) + (f % 2 ? ".bin" : ".txt"),
                      std::ios::binary)
            << data;
      }
    }
    std::ofstream(done) << "1";
    return r;
  }();
  return root;
}

// Does what run_folder does, for a tree chosen by the caller. The argument is evaluated before the
// call, so building mixed_tree is not timed either.
void run_folder_at(benchmark::State &state, const std::string &root, const oc::SearchOptions &o) {
  oc::FolderFilter f;
  f.respect_gitignore = true;
  uint32_t n = 0;
  for (auto _ : state) {
    auto r = oc::search_folder(root, o, f);
    if (!r.ok()) state.SkipWithError(r.error().msg.c_str());
    n = r.ok() ? r.value().total_matches : 0;
    benchmark::DoNotOptimize(n);
  }
  state.counters["matches"] = n;
}
void BM_SearchFolderMixed(benchmark::State &state) {
  run_folder_at(state, mixed_tree(), options("quokka", oc::SearchMode::Normal, false));
}
// The system's own trees, as a user searches them (absent ones are skipped).
void BM_SearchFolderUsrInclude(benchmark::State &state) {
  // Returns before the timing loop, so a system without this directory reports a skipped benchmark
  // and not a time for an empty search.
  if (!std::filesystem::is_directory("/usr/include")) return state.SkipWithError("no /usr/include");
  run_folder_at(state, "/usr/include", options("deprecated", oc::SearchMode::Normal, false));
}
void BM_SearchFolderUsrIncludeRegex(benchmark::State &state) {
  if (!std::filesystem::is_directory("/usr/include")) return state.SkipWithError("no /usr/include");
  run_folder_at(state, "/usr/include",
                options("[A-Za-z_]+_lock\\(", oc::SearchMode::Regex, false));
}
void BM_SearchFolderUsrBin(benchmark::State &state) {
  if (!std::filesystem::is_directory("/usr/bin")) return state.SkipWithError("no /usr/bin");
  run_folder_at(state, "/usr/bin", options("deprecated", oc::SearchMode::Normal, false));
}
void BM_SearchFolderUsrShare(benchmark::State &state) {
  if (!std::filesystem::is_directory("/usr/share")) return state.SkipWithError("no /usr/share");
  run_folder_at(state, "/usr/share", options("deprecated", oc::SearchMode::Normal, false));
}
void BM_SearchFolderUsr(benchmark::State &state) {
  if (!std::filesystem::is_directory("/usr")) return state.SkipWithError("no /usr");
  run_folder_at(state, "/usr", options("quokka", oc::SearchMode::Normal, false));
}
// The same with one worker, beside the peer's single thread.
template <void (*Run)(benchmark::State &)>
void one_worker(benchmark::State &state) {
  // The setting outlasts this call, so it has to be undone below; otherwise the benchmarks that
  // run later in the process would keep to one worker too. Run reaches that line even when it
  // skips, because skipping is an ordinary return.
  oc::detail::set_folder_workers(1);
  Run(state);
  oc::detail::set_folder_workers(0);
}
void BM_SearchFolderUsrIncludeOneWorker(benchmark::State &state) {
  one_worker<BM_SearchFolderUsrInclude>(state);
}
void BM_SearchFolderUsrIncludeRegexOneWorker(benchmark::State &state) {
  one_worker<BM_SearchFolderUsrIncludeRegex>(state);
}
void BM_SearchFolderUsrBinOneWorker(benchmark::State &state) {
  one_worker<BM_SearchFolderUsrBin>(state);
}
void BM_SearchFolderUsrShareOneWorker(benchmark::State &state) {
  one_worker<BM_SearchFolderUsrShare>(state);
}
void BM_SearchFolderUsrOneWorker(benchmark::State &state) { one_worker<BM_SearchFolderUsr>(state); }
// The search uses worker threads, while the library's default is the CPU time of the main thread
// alone. Wall-clock time covers the work of them all and makes the one-worker variants comparable.
BENCHMARK(BM_SearchFolderMixed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrInclude)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrIncludeRegex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrBin)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrShare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsr)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrIncludeOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrIncludeRegexOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrBinOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrShareOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderUsrOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchFolderRegexInnerText(benchmark::State &state) {
  // Like the other regex over this tree, it can match only "quokka", but it begins with a letter
  // class, so almost any word is a possible start.
  run_folder(state, options("[a-z]+okka\\b", oc::SearchMode::Regex, false));
}
BENCHMARK(BM_SearchFolderLiteral)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderRegex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchFolderRegexInnerText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListFiles(benchmark::State &state) {
  const std::string &root = list_tree();
  size_t n = 0;
  for (auto _ : state) {
    // The tree holds 500 * 100 = 50,000 files, the same number as passed here, so the counter
    // should show 50,000.
    n = oc::list_files(root, 50000).size();
    benchmark::DoNotOptimize(n);
  }
  state.counters["files"] = static_cast<double>(n);
}
BENCHMARK(BM_ListFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The arguments are sizes in MiB, and each size is generated once and shared by the find and
// replace benchmarks.
BENCHMARK(BM_FindAllLiteral)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllWholeWord)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllRegex)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAllRegexInnerText)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAll)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
