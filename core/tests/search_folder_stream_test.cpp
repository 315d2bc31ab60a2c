// The folder search that reports as it goes: what it hands out adds up to
// the report, it stops when asked, and it fails as the plain search does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "frame/util.h"
#include "walk/folder_search.h"

namespace fs = std::filesystem;

namespace {

// Its members are public because the fixture lambdas below fill the folder from outside the class.
// One temporary folder per test serves as the search root.
class StreamFolder : public testing::Test {
 public:
  void SetUp() override {
    char tmpl[] = "/tmp/oc-stream-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void file(const std::string &rel, const std::string &bytes) {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Many small files, every third with a match: long enough that the
  // search reports before its end on any machine.
  void many(int count) {
    for (int i = 0; i < count; ++i) {
      // Spreads the files over at most 37 folders, so the walk has many directories to list while
      // files are already being searched.
      std::string dir = "d" + oc::to_dec(i % 37);
      // One match in every third file: many(3000) gives 1000 matches and many(6000) gives 2000,
      // both far from the count at which a search is cut.
      file(dir + "/f" + oc::to_dec(i) + ".txt",
           i % 3 == 0 ? std::string(2000, 'a') + " needle\n" : std::string(2000, 'b') + "\n");
    }
  }
  fs::path root_;
};

oc::SearchOptions opts(std::string pattern, oc::SearchMode mode = oc::SearchMode::Normal) {
  oc::SearchOptions o;
  o.pattern = std::move(pattern);
  o.mode = mode;
  o.match_case = true;
  return o;
}

// Everything the sink saw, with the checks that hold for every call.
struct Seen {
  std::vector<oc::FolderSearchProgress> calls;
  std::vector<oc::FileMatches> files;
  // Set where the Seen is built, which is the thread that starts the search; the sink must be
  // called on that thread.
  std::thread::id caller = std::this_thread::get_id();
  // Raised on entry and lowered on exit of the sink. A call that finds it non-zero has begun while
  // another was still running.
  std::atomic<int> inside{0};
  bool overlapped = false, other_thread = false, after_stop = false;
  bool stopped = false;
  std::function<bool(const oc::FolderSearchProgress &)> decide = [](const auto &) { return true; };

  // The returned function holds a pointer to this object, so the Seen must outlive the search and
  // must not be moved meanwhile.
  oc::FolderProgressSink sink() {
    return [this](const oc::FolderSearchProgress &p) {
      if (inside.fetch_add(1) != 0) overlapped = true;
      if (std::this_thread::get_id() != caller) other_thread = true;
      if (stopped) after_stop = true;
      // Keeps each call open for a while, so that a second call made in parallel would really
      // overlap and be noticed.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      calls.push_back(p);
      files.insert(files.end(), p.files.begin(), p.files.end());
      bool go_on = decide(p);
      // Remembered so that a call arriving after a false answer sets after_stop.
      if (!go_on) stopped = true;
      inside.fetch_sub(1);
      return go_on;
    };
  }
};

// Batches may come in any order of files, while the report is ordered by path; sorting by the
// path's bytes makes the two comparable.
std::vector<oc::FileMatches> sorted(std::vector<oc::FileMatches> v) {
  std::stable_sort(v.begin(), v.end(), [](const auto &a, const auto &b) {
    return a.relative_path < b.relative_path;
  });
  return v;
}

struct Fixture {
  const char *name;
  std::function<void(StreamFolder &)> make;
  oc::SearchOptions options;
};

class StreamEqualsPlain : public StreamFolder, public testing::WithParamInterface<int> {};

// Built inside the test from an index, so the parameter itself is a plain int. In the truncated
// fixture 40 files of 600 matches make 24000; the cut at 20000 falls 200 matches into the 34th
// file, as 33 * 600 = 19800.
std::vector<Fixture> fixtures() {
  return {
      {"mixed",
       [](StreamFolder &f) {
         f.file("a.txt", "needle\nno\nneedle needle\n");
         f.file("B.txt", "needle\n");
         f.file("sub/c.txt", "caf\xC3\xA9 needle\n");
         // The explicit length 9 keeps the NUL bytes, at which a plain literal would end.
         f.file("bin.dat", std::string("needle\0\0\1", 9));
         f.file("crlf.txt", "x\r\nneedle\r\n");
         f.file("none.txt", "nothing here\n");
       },
       opts("needle")},
      {"truncated inside a file",
       [](StreamFolder &f) {
         for (int i = 0; i < 40; ++i)
           f.file("f" + oc::to_dec(100 + i) + ".txt", std::string(600, 'x'));
       },
       opts("x")},
      {"many files, regex", [](StreamFolder &f) { f.many(3000); }, opts("ne+dle", oc::SearchMode::Regex)},
      {"empty folder", [](StreamFolder &) {}, opts("needle")},
  };
}

TEST_P(StreamEqualsPlain, ReportAndBatchesAddUpToThePlainSearch) {
  const Fixture fx = fixtures()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(fx.name);
  fx.make(*this);
  auto plain = oc::search_folder(root_.string(), fx.options, {});
  ASSERT_TRUE(plain.ok());
  Seen seen;
  auto streamed = oc::search_folder_stream(root_.string(), fx.options, {}, seen.sink());
  ASSERT_TRUE(streamed.ok()) << streamed.error().msg;
  oc::FolderSearchReport a = plain.value(), b = streamed.value();
  // The time taken is the one field that may differ between two runs, so it is evened out before
  // the whole reports are compared.
  b.elapsed_ms = a.elapsed_ms;
  EXPECT_EQ(b, a);
  // The batches, in the order given, hold exactly the report's files.
  EXPECT_EQ(sorted(seen.files), a.files);
  // Holds for the empty folder too: even a search that finds nothing gives one closing report.
  ASSERT_FALSE(seen.calls.empty());  // at least the last report
  const oc::FolderSearchProgress &last = seen.calls.back();
  EXPECT_TRUE(last.listing_done);
  EXPECT_EQ(last.total_matches, a.total_matches);
  EXPECT_EQ(last.files_searched, a.files_searched);
  uint32_t before = 0;
  for (const auto &p : seen.calls) {
    // Totals may stand still between two calls but never fall, so a reader can show them as they
    // come.
    EXPECT_GE(p.total_matches, before);
    before = p.total_matches;
  }
  EXPECT_FALSE(seen.overlapped);
  EXPECT_FALSE(seen.other_thread);
}

// The range excludes its end, so it gives the indexes 0 to 3 of fixtures(); a fifth fixture needs
// a larger end to be run.
INSTANTIATE_TEST_SUITE_P(Fixtures, StreamEqualsPlain, testing::Range(0, 4));

TEST_F(StreamFolder, StopAtTheFirstReportGivesThePrefixSeen) {
  many(6000);
  Seen seen;
  seen.decide = [](const auto &) { return false; };
  auto r = oc::search_folder_stream(root_.string(), opts("needle"), {}, seen.sink());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(seen.calls.size(), 1u);
  EXPECT_FALSE(seen.after_stop);
  // A stop asked for by the sink is not reported as truncation, which stands for the match limit.
  EXPECT_FALSE(r.value().truncated);
  // What the sink saw is the whole report: nothing finished afterwards.
  EXPECT_EQ(r.value().files, sorted(seen.files));
  EXPECT_EQ(r.value().total_matches, seen.calls.back().total_matches);
}

TEST_F(StreamFolder, StopWhileSearchingEndsEarly) {
  many(6000);
  auto full = oc::search_folder(root_.string(), opts("needle"), {});
  ASSERT_TRUE(full.ok());
  Seen seen;
  // The first report that has files: stop there.
  seen.decide = [](const oc::FolderSearchProgress &p) { return p.files.empty(); };
  auto r = oc::search_folder_stream(root_.string(), opts("needle"), {}, seen.sink());
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(seen.after_stop);
  EXPECT_EQ(r.value().files, sorted(seen.files));
  // Less than or equal, not less: the search may already have found everything by the time the
  // stop is asked for.
  EXPECT_LE(r.value().total_matches, full.value().total_matches);
}

TEST_F(StreamFolder, AThrowingSinkStopsTheSearchAndTheExceptionComesBack) {
  many(3000);
  int calls = 0;
  // The return type is spelled out because the body only throws and would otherwise be deduced as
  // void, which does not fit the sink's signature.
  auto sink = [&](const oc::FolderSearchProgress &) -> bool {
    ++calls;
    throw std::runtime_error("from the sink");
  };
  EXPECT_THROW(oc::search_folder_stream(root_.string(), opts("needle"), {}, sink),
               std::runtime_error);
  // The exception counts as a stop: no further report follows the one that threw.
  EXPECT_EQ(calls, 1);
}

TEST_F(StreamFolder, FailsBeforeAnyProgress) {
  file("a.txt", "needle\n");
  struct Case {
    oc::SearchOptions options;
    std::string include;
    std::string root;
  };
  // A broken regex, a broken glob and an empty pattern: each must be refused up front, with the
  // message the plain search gives.
  const Case cases[] = {
      {opts("(", oc::SearchMode::Regex), "", root_.string()},
      {opts("needle"), "[", root_.string()},
      {opts(""), "", root_.string()},
  };
  for (const Case &c : cases) {
    Seen seen;
    oc::FolderFilter f;
    f.include = c.include;
    auto plain = oc::search_folder(c.root, c.options, f);
    auto r = oc::search_folder_stream(c.root, c.options, f, seen.sink());
    ASSERT_FALSE(r.ok());
    ASSERT_FALSE(plain.ok());
    EXPECT_EQ(r.error().msg, plain.error().msg);
    // Not even the closing report is made, so a caller learns of the failure from the result
    // alone.
    EXPECT_TRUE(seen.calls.empty());
  }
}

}  // namespace
