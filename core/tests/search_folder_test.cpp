/*
 * Runs folder search and folder replace on real files and checks the report, the files that change
 * and the files that must stay byte for byte. The Folder tests build a tree under a temporary root
 * and call oc::search_folder and oc::replace_in_folder through small helpers. Some expectations
 * are written out by hand; others are computed by decoding every file with oc::decode_bytes and
 * searching its text, so shortcuts that judge raw bytes are held against the full path. Two tests
 * check such byte-level shortcuts directly, without a folder. The number of workers is set through
 * a free function and outlasts a call, so the test that changes it puts 0 back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "encoding/encoding.h"
#include "frame/util.h"
#include "olmaris_code.h"
#include "search/search.h"
#include "walk/folder_search.h"
#include "walk/walker.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder. (CTest points HOME and XDG_CONFIG_HOME at an empty folder,
// so the machine's git configuration cannot reach the walk.)
class Folder : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/oc-search-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    // The searched root lies one level below the temporary folder, so a test can place things
    // beside it, outside the search but still removed by TearDown.
    root_ = base_ / "root";
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  void file(const std::string &rel, const std::string &bytes) {
    fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string read(const std::string &rel) {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // An error is recorded as a test failure and answered with an empty report, so the test goes on
  // to its own checks. ASSERT_TRUE cannot be used here, since it returns without a value.
  oc::FolderSearchReport search(const oc::SearchOptions &o, const oc::FolderFilter &f = {}) {
    auto r = oc::search_folder(root_.string(), o, f);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().msg);
    return r.ok() ? r.value() : oc::FolderSearchReport{};
  }
  // Works like search() but with an empty filter, so it takes in the whole tree. Tests that expect
  // an error call the library directly instead.
  oc::FolderReplaceReport replace(const oc::SearchOptions &o, const std::string &rep) {
    auto r = oc::replace_in_folder(root_.string(), o, rep, oc::FolderFilter{});
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().msg);
    return r.ok() ? r.value() : oc::FolderReplaceReport{};
  }
  std::string path(const std::string &rel) { return (root_ / rel).string(); }

  fs::path base_, root_;
};

// Matching is case-sensitive unless a test changes it, so that a pattern finds only its exact
// spelling.
oc::SearchOptions opts(std::string pattern, oc::SearchMode mode = oc::SearchMode::Normal) {
  oc::SearchOptions o;
  o.pattern = std::move(pattern);
  o.mode = mode;
  o.match_case = true;
  return o;
}

TEST_F(Folder, LinesColumnsAndCutLines) {
  const std::string astral = "\xF0\x9F\x98\x80";
  file("a.txt", "first\n" + astral + " needle x needle\nsplit nee\ndle\n" + std::string(401, 'b') +
                    "needle\n" + std::string(394, 'c') + "needle\n");
  auto rep = search(opts("needle"));
  ASSERT_EQ(rep.files.size(), 1u);
  const oc::FileMatches &f = rep.files[0];
  EXPECT_EQ(f.path, path("a.txt"));
  EXPECT_EQ(f.relative_path, "a.txt");
  ASSERT_EQ(f.matches.size(), 4u);
  EXPECT_EQ(f.matches[0].line, 2u);
  EXPECT_EQ(f.matches[0].start, 3u);  // the astral character counts two units
  EXPECT_EQ(f.matches[0].end, 9u);
  // 2 units for the astral character and 1 for the space put the first match at 3 to 9; the three
  // characters of " x " then put the second at 12.
  EXPECT_EQ(f.matches[1].start, 12u);
  EXPECT_EQ(f.matches[0].line_text, astral + " needle x needle");
  // Columns count on the whole line even where line_text is cut.
  EXPECT_EQ(f.matches[2].line, 5u);
  EXPECT_EQ(f.matches[2].start, 401u);
  EXPECT_EQ(f.matches[2].line_text, std::string(400, 'b') + "\xE2\x80\xA6");
  // 394 + 6 = 400 is exactly the longest line shown whole, so no ellipsis is added.
  EXPECT_EQ(f.matches[3].line_text, std::string(394, 'c') + "needle");
  EXPECT_EQ(rep.total_matches, 4u);
  EXPECT_EQ(rep.files_searched, 1u);
  EXPECT_FALSE(rep.truncated);

  // A match over a line end is reported on its first line, clipped there.
  auto multi = search(opts("nee\ndle", oc::SearchMode::Extended));
  ASSERT_EQ(multi.total_matches, 1u);
  EXPECT_EQ(multi.files[0].matches[0].line, 3u);
  EXPECT_EQ(multi.files[0].matches[0].start, 6u);
  // "split " takes columns 0 to 5 and "nee" ends at 9, the end of the line; the "dle" on the next
  // line is left out of the range.
  EXPECT_EQ(multi.files[0].matches[0].end, 9u);
  EXPECT_EQ(multi.files[0].matches[0].line_text, "split nee");

  // A match on the LF itself is an empty range at the end of the line it ends.
  auto lf = search(opts("\\n", oc::SearchMode::Extended));
  // Other line ends match too, so only a lower bound is asserted and just the first match is
  // examined. "first" has 5 characters, hence the empty range 5 to 5.
  ASSERT_GE(lf.total_matches, 1u);
  EXPECT_EQ(lf.files[0].matches[0].line, 1u);
  EXPECT_EQ(lf.files[0].matches[0].start, 5u);
  EXPECT_EQ(lf.files[0].matches[0].end, 5u);
}

TEST_F(Folder, SortedByPathBytesAndBinaryFilesPassedOver) {
  file("a.txt", "needle\n");
  file("B.txt", "needle\n");
  file("sub/c.txt", "caf\xC3\xA9 needle\n");
  file("bin.dat", std::string("needle\0\0\1", 9));
  file("none.txt", "nothing here\n");
  auto rep = search(opts("needle"));
  ASSERT_EQ(rep.files.size(), 3u);
  // Upper case sorts before lower case by byte value ('B' is 0x42, 'a' is 0x61), so the order does
  // not depend on a locale.
  EXPECT_EQ(rep.files[0].relative_path, "B.txt");
  EXPECT_EQ(rep.files[1].relative_path, "a.txt");
  EXPECT_EQ(rep.files[2].relative_path, "sub/c.txt");
  EXPECT_EQ(rep.files[2].encoding, "UTF-8");
  // B.txt, a.txt, sub/c.txt and none.txt: a text file counts as searched even without a match.
  EXPECT_EQ(rep.files_searched, 4u);  // the binary file is not counted
}

TEST_F(Folder, CrlfAndMarkedFilesAreSearchedDecoded) {
  file("crlf.txt", "a\r\nx needle\r\n");
  file("bom.txt", "\xEF\xBB\xBFneedle\n");
  // The "$" can match in crlf.txt only if the CR is not left standing between the word and the
  // line end.
  auto rep = search(opts("needle$", oc::SearchMode::Regex));
  ASSERT_EQ(rep.files.size(), 2u);
  EXPECT_EQ(rep.files[0].relative_path, "bom.txt");
  // The byte order mark is taken off before columns are counted, so a word right behind it starts
  // at 0.
  EXPECT_EQ(rep.files[0].matches[0].start, 0u);
  EXPECT_EQ(rep.files[1].matches[0].line, 2u);
  EXPECT_EQ(rep.files[1].matches[0].line_text, "x needle");
}

TEST_F(Folder, SizeLimitIsInclusive) {
  std::string big(33554432, 'a');
  // Seven bytes replace seven, so the size stays at 33554432, the largest that is still searched.
  // One more byte takes over.txt past it, and that file is then not even counted as searched.
  big.replace(0, 7, "needle\n");
  file("exact.txt", big);
  big += 'a';
  file("over.txt", big);
  auto rep = search(opts("needle"));
  ASSERT_EQ(rep.files.size(), 1u);
  EXPECT_EQ(rep.files[0].relative_path, "exact.txt");
  EXPECT_EQ(rep.files_searched, 1u);
}

TEST_F(Folder, StopsAtTwentyThousandMatchesTheSameWayEveryTime) {
  // 40 files of 600 matches: the cut falls inside a file.
  for (int i = 0; i < 40; ++i) {
    std::string name = "f";
    // Two letters give the names faa to fdj, whose byte order is the order they are made in, so it
    // is known which files come before the cut.
    name += static_cast<char>('a' + i / 10);
    name += static_cast<char>('a' + i % 10);
    file(name + ".txt", std::string(600, 'x'));
  }
  auto first = search(opts("x"));
  EXPECT_TRUE(first.truncated);
  EXPECT_EQ(first.total_matches, 20000u);
  // 33 files give 19800 matches and the 34th adds the last 200. The six files behind it are not
  // counted as searched, even if a worker had already read them.
  EXPECT_EQ(first.files.size(), 34u);
  EXPECT_EQ(first.files_searched, 34u);
  for (int k = 0; k < 3; ++k) {
    // Files may be finished in a different order in each run; the whole report, apart from the
    // time, must still come out the same.
    auto again = search(opts("x"));
    again.elapsed_ms = first.elapsed_ms;
    EXPECT_EQ(again, first);
  }
}

TEST_F(Folder, ExactlyTheLimitIsTruncated) {
  file("a.txt", std::string(20000, 'x'));
  auto rep = search(opts("x"));
  // The flag says that the limit was reached, not that more matches exist: here there are exactly
  // 20000 and none is left out.
  EXPECT_TRUE(rep.truncated);
  EXPECT_EQ(rep.total_matches, 20000u);
}

TEST_F(Folder, FiltersAndErrors) {
  file("a.md", "needle");
  file("docs/b.md", "needle");
  file("c.rs", "needle");
  oc::FolderFilter f;
  f.include = "*.md; *.txt";
  // docs/b.md passes the include list and is dropped only by the exclude, while c.rs fails the
  // include list; so a.md alone remains.
  f.exclude = "docs/";
  auto rep = search(opts("needle"), f);
  ASSERT_EQ(rep.files.size(), 1u);
  EXPECT_EQ(rep.files[0].relative_path, "a.md");

  f.include = "[";
  auto bad_glob = oc::search_folder(root_.string(), opts("needle"), f);
  ASSERT_FALSE(bad_glob.ok());
  // The message must quote the glob at fault, so that the user can tell which one to mend.
  EXPECT_NE(bad_glob.error().msg.find("'['"), std::string::npos);
  auto bad_pattern = oc::replace_in_folder(root_.string(), opts("(", oc::SearchMode::Regex), "x",
                                           oc::FolderFilter{});
  ASSERT_FALSE(bad_pattern.ok());
  // The pattern is checked before any file is touched, so a broken one leaves the tree alone.
  EXPECT_EQ(read("a.md"), "needle");
}

TEST_F(Folder, ReplaceKeepsEncodingAndLineEndings) {
  // windows-1252 text with CRLF endings.
  const std::string fr =
      "Le caf\xE9 cr\xE8me br\xFBl\xE9"
      "e \xE9tait tr\xE8s d\xE9licieux, \xE0 c\xF4t\xE9 de la "
      "fen\xEAtre.\r\nUne deuxi\xE8me ligne fran\xE7"
      "aise tr\xE8s ordinaire.\r\n";
  file("fr.txt", fr);
  file("plain.txt", "nothing to see\n");
  // Pattern and replacement are UTF-8 while the file holds the single byte E8 for the same letter,
  // so the match is possible only on decoded text, and the result has to be encoded back.
  auto rep = replace(opts("tr\xC3\xA8s"), "TR\xC3\x88S");
  EXPECT_EQ(rep.files_changed, 1u);
  EXPECT_EQ(rep.replacements, 2u);
  EXPECT_TRUE(rep.skipped.empty());
  std::string want = fr;
  // Builds the expected bytes directly in windows-1252. The loop ends because the upper-case
  // replacement does not contain the text searched for; it runs twice, matching the two
  // replacements reported.
  for (size_t p = want.find("tr\xE8s"); p != std::string::npos; p = want.find("tr\xE8s"))
    want.replace(p, 4, "TR\xC8S");
  EXPECT_EQ(read("fr.txt"), want);
  EXPECT_EQ(read("plain.txt"), "nothing to see\n");

  // A letter that windows-1252 cannot hold leaves the file as it was.
  auto bad = replace(opts("caf\xC3\xA9"), "\xD0\xBA\xD0\xB0\xD1\x84\xD0\xB5");
  EXPECT_EQ(bad.files_changed, 0u);
  ASSERT_EQ(bad.skipped.size(), 1u);
  EXPECT_EQ(bad.skipped[0], path("fr.txt") +
                                ": invalid input: some characters cannot be represented in "
                                "windows-1252");
  EXPECT_EQ(read("fr.txt"), want);
}

TEST_F(Folder, UndecodableFileWithMatchIsListedAndLeftAlone) {
  // The mark declares UTF-8, but FF and FE can never occur in it, so the file holds a match and
  // still cannot be decoded.
  const std::string broken = "\xEF\xBB\xBFneedle \xFF\xFE here\n";
  const std::string binary("needle\0\1", 8);
  file("broken.txt", broken);
  file("binary.dat", binary);
  auto rep = replace(opts("needle"), "pin");
  EXPECT_EQ(rep.files_changed, 0u);
  EXPECT_EQ(read("binary.dat"), binary);  // neither replaced nor reported
  ASSERT_EQ(rep.skipped.size(), 1u);
  EXPECT_EQ(rep.skipped[0], path("broken.txt") + ": not valid UTF-8");
  EXPECT_EQ(read("broken.txt"), broken);
  // The same broken file without a match is not listed: skipped names only files in which
  // something would have been replaced.
  auto none = replace(opts("absent"), "pin");
  EXPECT_TRUE(none.skipped.empty());
}

TEST_F(Folder, SlowPatternSpendsTheBudgetOfOneFile) {
  // Each call of the engine scans the rest of this 400 KB line before the next
  // "bar": minutes of work without a budget, and no cap on a folder replace.
  std::string slow;
  while (slow.size() < 400000) slow += "x bar ";
  file("a-slow.txt", slow);
  file("b-plain.txt", "one bar\n");
  auto o = opts(".*foo.*|bar", oc::SearchMode::Regex);
  auto found = oc::search_folder(root_.string(), o, oc::FolderFilter{});
  // Search gives up as a whole with this error, while replace below lists the slow file as skipped
  // and goes on.
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().msg, "pattern too complex");
  auto rep = replace(o, "baz");
  ASSERT_EQ(rep.skipped.size(), 1u);
  EXPECT_EQ(rep.skipped[0], path("a-slow.txt") + ": invalid input: pattern too complex");
  EXPECT_EQ(read("a-slow.txt"), slow);
  // b-plain.txt comes after the slow file and is still rewritten, so the effort spent on one file
  // does not count against the next.
  EXPECT_EQ(rep.files_changed, 1u);
  EXPECT_EQ(read("b-plain.txt"), "one baz\n");
}

TEST_F(Folder, FolderThatRefusesNewFilesIsNeverWrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root creates files in any folder";
  file("locked/a.txt", "one needle\n");
  // With read and execute only, the file can be found and read, and is itself writable, but no
  // temporary file can be made beside it. Replace must then refuse rather than overwrite the file
  // directly.
  fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  auto rep = replace(opts("needle"), "pin");
  // Put back before the assertions, so that TearDown can delete the folder even if one of them
  // ends the test.
  fs::permissions(root_ / "locked", fs::perms::owner_all);
  EXPECT_EQ(rep.files_changed, 0u);
  ASSERT_EQ(rep.skipped.size(), 1u);
  EXPECT_EQ(rep.skipped[0], path("locked/a.txt") + ": I/O error: Permission denied (os error 13)");
  EXPECT_EQ(read("locked/a.txt"), "one needle\n");
}

// Re-encoding would write every line with the dominant line ending: a file
// that does not encode back to its own bytes is never rewritten.
TEST_F(Folder, FileThatCannotBeRewrittenExactlyIsListedAndLeftAlone) {
  struct Case {
    const char *name;
    std::string bytes;
  };
  // Each file holds "four" and differs from its own re-encoding: one LF among CRLFs, one CRLF
  // among LFs behind a byte order mark, and a lone CR among CRLFs.
  const Case cases[] = {
      {"mixed.txt", "one\r\ntwo\nthree\r\nfour\r\n"},
      {"marked.txt", "\xEF\xBB\xBF" "four\ntwo\r\nthree\n"},
      {"lone-cr.txt", "four\r\ntwo\rthree\r\n"},
  };
  for (const Case &c : cases) file(c.name, c.bytes);
  // The control case: it has the same word but uniform line endings, so it must be the only file
  // changed.
  file("clean.txt", "one\r\nfour\r\n");
  auto rep = replace(opts("four"), "FOUR");
  EXPECT_EQ(rep.files_changed, 1u);
  EXPECT_EQ(read("clean.txt"), "one\r\nFOUR\r\n");
  std::vector<std::string> want;
  for (const Case &c : cases) {
    // The bytes must be the original ones even though a replacement was possible in the text.
    EXPECT_EQ(read(c.name), c.bytes) << c.name;
    want.push_back(path(c.name) +
                   ": cannot be rewritten exactly (mixed line endings or a non-canonical form)");
  }
  std::sort(want.begin(), want.end());
  // Both lists are sorted, so the test does not depend on the order in which files are skipped.
  std::sort(rep.skipped.begin(), rep.skipped.end());
  EXPECT_EQ(rep.skipped, want);
}

// A FIFO never holds ignore rules: the walk passes over it instead of
// waiting for a writer that never comes.
TEST_F(Folder, FifoIgnoreFilesDoNotStallTheWalk) {
  file("a.txt", "needle\n");
  file("sub/b.txt", "needle\n");
  ASSERT_EQ(::mkfifo(path(".gitignore").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(path("sub/.ignore").c_str(), 0600), 0);
  fs::create_directories(base_ / "home/git");
  ASSERT_EQ(::mkfifo((base_ / "home/git/ignore").c_str(), 0600), 0);
  // Getting an answer at all is the point: opening a FIFO for reading blocks until somebody opens
  // it for writing. The two matches also show that no rule hid a file.
  EXPECT_EQ(search(opts("needle")).total_matches, 2u);
  EXPECT_EQ(oc::list_files(root_.string(), 10), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  EXPECT_EQ(replace(opts("needle"), "pin").files_changed, 2u);
}

// Another process keeps turning a folder and a file below the root into
// links to a twin tree outside it while folder replace and folder search
// run: nothing outside is ever read or written, and no temporary file is
// left anywhere.
TEST_F(Folder, TreeTurningIntoLinksNeverLeadsOutside) {
  const fs::path outside = base_ / "outside";
  const int files = 8;
  auto name = [](int k) { return "f" + oc::to_dec(static_cast<int64_t>(k)) + ".txt"; };
  for (int k = 0; k < files; ++k) {
    // Every inside file has a twin of the same relative path outside, so a path followed through a
    // link finds a file and does not just fail. The contents tell the two apart.
    file("sub/" + name(k), "v0 inside\n");
    fs::create_directories(outside / "sub");
    std::ofstream(outside / "sub" / name(k), std::ios::binary) << "v0 outside\n";
  }
  file("top.txt", "v0 inside\n");
  std::ofstream(outside / "top.txt", std::ios::binary) << "v0 outside\n";

  std::atomic<bool> stop{false};
  std::atomic<uint64_t> flips{0};
  std::thread flipper([&] {
    const std::string sub = path("sub"), sub_real = path(".sub-real");
    const std::string top = path("top.txt"), top_real = path(".top-real");
    const std::string out_sub = (outside / "sub").string(), out_top = (outside / "top.txt").string();
    // Each turn moves the real folder and file aside, puts links in their place and moves the real
    // ones back. It always ends with the real tree in place, so once the thread is joined the tree
    // is whole again.
    while (!stop) {
      ::rename(sub.c_str(), sub_real.c_str());
      ::symlink(out_sub.c_str(), sub.c_str());
      ::rename(top.c_str(), top_real.c_str());
      ::symlink(out_top.c_str(), top.c_str());
      ::unlink(sub.c_str());
      ::rename(sub_real.c_str(), sub.c_str());
      ::unlink(top.c_str());
      ::rename(top_real.c_str(), top.c_str());
      ++flips;
    }
  });
  oc::SearchOptions o = opts("v[0-9]+", oc::SearchMode::Regex);
  int rounds = 0;
  bool leaked = false;
  // A few thousand rounds of each side, however the threads are scheduled.
  for (; !leaked && (rounds < 2000 || flips.load() < 2000) && rounds < 50000; ++rounds) {
    // The number grows with each round and the pattern fits any earlier one, so every round has
    // something to write in every file it reaches.
    auto rep = oc::replace_in_folder(root_.string(), o,
                                     "v" + oc::to_dec(static_cast<int64_t>(rounds + 1)), {});
    ASSERT_TRUE(rep.ok());
    // The word "outside" stands only in the twin files, so a single match means that the search
    // read through a link. Files missed because they were just being moved are no error.
    auto found = oc::search_folder(root_.string(), opts("outside"), {});
    ASSERT_TRUE(found.ok());
    leaked = found.value().total_matches > 0;
  }
  // The thread is stopped and joined before the trees are examined, because they must not change
  // under the iterators.
  stop = true;
  flipper.join();
  EXPECT_FALSE(leaked) << "read an outside file after " << rounds << " rounds";
  EXPECT_GE(flips.load(), 2000u);
  std::vector<std::string> left;
  for (const auto &e : fs::recursive_directory_iterator(outside))
    if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The replace pattern fits the "v0" here as well, so a write that escaped the root would
      // have changed this text.
      EXPECT_EQ(text, "v0 outside\n") << e.path();
      left.push_back(e.path().filename().string());
    }
  // Eight files in sub and top.txt make 9. A lost file or a stray temporary one would change the
  // count.
  EXPECT_EQ(left.size(), static_cast<size_t>(files + 1));
  // Inside, every file was rewritten at least once and no temporary file stays.
  for (const auto &e : fs::recursive_directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().rfind(".nerova-", 0), std::string::npos) << e.path();
}

// The head of a file calls it binary only where decoding the whole file
// would: over hand-made edges and hundreds of generated files of every
// mixture of NUL bytes, high bytes, marks and UTF-16 shapes.
TEST(BinaryHead, NeverDisagreesWithTheWholeFile) {
  using oc::detail::binary_from_head;
  using oc::detail::kBinaryHead;
  // Tests one direction only: a head that says binary must be confirmed by decoding everything. A
  // head that stays undecided is always allowed, since the file is then decoded anyway.
  auto check = [](const std::string &s, const char *what) {
    oc::Bytes b(s.begin(), s.end());
    if (binary_from_head(b.data(), std::min(b.size(), kBinaryHead))) {
      EXPECT_TRUE(oc::decode_bytes(b).is_binary) << what;
    }
  };
  auto utf16 = [](const std::string &ascii, bool le) {
    std::string out;
    // The characters go in through an initializer list so that the NUL is kept as part of the
    // string.
    for (char c : ascii) out += le ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const std::string text(20000, 'x');
  struct Edge {
    const char *what;
    std::string bytes;
    bool early;  // the head alone decides
  };
  // The edges lie around 8192 bytes: a NUL at offset 8191 is the last to decide early, one at 8192
  // no longer does, and behind a UTF-8 mark the count starts after its three bytes. The UTF-16
  // entries are full of NULs and still must not be called binary from the head.
  std::vector<Edge> edges = {
      {"NUL at 8191", text.substr(0, 8191) + '\0' + text, true},
      {"NUL at 8192", text.substr(0, 8192) + '\0' + text, false},
      {"marked, NUL at 8191 after the mark", "\xEF\xBB\xBF" + text.substr(0, 8191) + '\0' + text, true},
      {"marked, NUL at 8192 after the mark", "\xEF\xBB\xBF" + text.substr(0, 8192) + '\0' + text, false},
      {"UTF-16LE with its mark", "\xFF\xFE" + utf16(text, true), false},
      {"UTF-16BE with its mark", "\xFE\xFF" + utf16(text, false), false},
      {"UTF-16LE without a mark", utf16(text, true) + "\xE9", false},
      {"UTF-16BE without a mark", utf16(text, false) + "\xE9", false},
      {"a program", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0", 12) + text, true},
      {"a small program", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0", 12), true},
      {"one NUL", std::string(1, '\0'), true},
      {"small UTF-16LE", utf16("hi there", true) + "\xE9", false},
      {"small marked UTF-8 with a NUL", std::string("\xEF\xBB\xBF" "a\0", 5), true},
  };
  for (const Edge &e : edges) {
    oc::Bytes b(e.bytes.begin(), e.bytes.end());
    EXPECT_EQ(binary_from_head(b.data(), std::min(b.size(), kBinaryHead)), e.early) << e.what;
    check(e.bytes, e.what);
  }
  // A fixed seed gives the same files in every run, so a failing round can be repeated. It must
  // not be 0, from which shifting and xoring never get away.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  int early = 0;
  for (int round = 0; round < 500; ++round) {
    // Per-mille chances of a NUL at even and at odd offsets and of a high byte.
    const uint64_t even0 = next() % 1001, odd0 = next() % 1001, high = next() % 1001;
    std::string s;
    // A third of the files start with a mark, half of those with the UTF-8 one and half with the
    // UTF-16LE one; the rest start with none.
    switch (next() % 6) {
      case 0: s = "\xEF\xBB\xBF"; break;
      case 1: s = "\xFF\xFE"; break;
      default: break;
    }
    // Whole small files, and heads of longer ones.
    const size_t n = round % 3 ? next() % (kBinaryHead + 4000) : next() % 16;
    // The mark already counts towards n, and may by itself be longer than a very small n.
    while (s.size() < n) {
      const bool odd = s.size() % 2;
      // One draw serves several choices: the low part decides on a NUL, the bits from 10 up on a
      // high byte and those from 20 up on which character it is.
      const uint64_t v = next();
      if (v % 1000 < (odd ? odd0 : even0))
        s += '\0';
      else if ((v >> 10) % 1000 < high)
        s += static_cast<char>(0x80 + (v >> 20) % 128);
      else
        s += static_cast<char>('a' + (v >> 20) % 26);
    }
    oc::Bytes b(s.begin(), s.end());
    if (binary_from_head(b.data(), std::min(b.size(), kBinaryHead))) {
      ++early;
      ASSERT_TRUE(oc::decode_bytes(b).is_binary) << "round " << round;
    }
  }
  // Guards against an empty success: if the head hardly ever said binary, the assertion in the
  // loop would seldom have been tried.
  EXPECT_GT(early, 150);
}

// Files whose head shows them binary are passed over like any binary file;
// empty and short text files are searched.
TEST_F(Folder, LongBinaryFilesArePassedOverAndLongTextIsSearched) {
  std::string program = std::string("\x7F" "ELF\0\0needle", 11) + std::string(20000, 'x');
  std::string text = std::string(20000, 'x') + "\nneedle\n";
  // The NUL comes at offset 9008, behind the part that the head check looks at, and the file is
  // searched all the same.
  std::string late_nul = std::string(9000, 'x') + "\nneedle\n" + std::string(1, '\0');
  file("a.bin", program);
  file("b.txt", text);
  file("c.txt", late_nul);
  file("d.txt", "");
  file("e.txt", "caf\xE9");
  auto rep = search(opts("needle"));
  // b.txt, c.txt, the empty d.txt and the Latin-1 e.txt count as searched; a.bin does not.
  EXPECT_EQ(rep.files_searched, 4u);
  ASSERT_EQ(rep.files.size(), 2u);
  EXPECT_EQ(rep.files[0].relative_path, "b.txt");
  EXPECT_EQ(rep.files[1].relative_path, "c.txt");
  // The file with the late NUL is rewritten too, so replace treats it as text just as search does.
  EXPECT_EQ(replace(opts("needle"), "pin").files_changed, 2u);
  EXPECT_EQ(read("a.bin"), program);
}

// Files that are not plain UTF-8 are only decoded when their bytes may hold
// the literal: the answer is the same as decoding every file, in every
// encoding, mark and shape, hand-made and generated.
TEST_F(Folder, UndecodedFilesGiveTheAnswerOfDecodedOnes) {
  const std::string lit = "needle";
  // Several entries show why a plain byte search is not enough: in the ISO-2022 files an escape
  // sequence splits the literal, and in UTF-16 a NUL stands between its letters. Others, such as
  // "need\xE9le", come close but hold no match.
  std::vector<std::pair<std::string, std::string>> files = {
      {"cp1251.txt", "\xCF\xF0\xE8\xE2\xE5\xF2 needle \xEC\xE8\xF0\r\n\xE4\xE0 needle\r\n"},
      {"cp1252.txt", "caf\xE9 needle cr\xE8me\n"},
      {"cp1252-none.txt", "caf\xE9 need\xE9le\n"},
      {"sjis.txt", "\x93\xFA\x96\x7B needle \x93\xFA\x96\x7B\n"},
      {"iso2022.txt", "\x1B$BF|K\\\x1B(Bnee\x1B(Bdle\n"},
      {"cp1258.txt", "Vi\xEA\xF2t needle nam\xD2 e\xEC\n"},
      {"utf16le.txt", std::string("n\0e\0e\0d\0l\0e\0 \0\xE9\0", 16)},
      {"utf16be-marked.txt", std::string("\xFE\xFF\0n\0e\0e\0d\0l\0e", 14)},
      {"latin-end.txt", "\xE9needle"},
      {"late-nul.txt", std::string(9000, 'a') + "\xE9 needle" + std::string(1, '\0')},
      {"iso2022-high.txt", "\xE9\x1B$B$3$s$K$A$O\x1B(B nee\x1B(Bdle\n"},
      {"marked-late-nul.txt", "\xEF\xBB\xBF" + std::string(8190, 'a') + '\0' + "\xE9"},
      {"marked-later-nul.txt", "\xEF\xBB\xBF" + std::string(8192, 'a') + '\0' + "\xE9 needle"},
      {"utf8-nul.txt", std::string("a\0b\r\n", 5)},
  };
  // UTF-16 without a mark, of both byte orders, with and without the
  // literal, and one whose code units hold it only off their alignment.
  for (bool le : {true, false})
    for (const std::string &t : {std::string("x needle \xE9"), std::string("x needl \xE9"),
                                 std::string("xneedlex"), std::string("needle \xE9"),
                                 std::string("\xE9 needle")}) {
      std::string u;
      for (char c : t) u += le ? std::string{c, '\0'} : std::string{'\0', c};
      // One byte in front makes 17 bytes of 16, so the letters and NULs of the literal are all
      // there but pair up differently when read as code units.
      if (t == "xneedlex") u = "\xE9" + u;  // odd: the literal straddles code units
      files.emplace_back(std::string(le ? "le-" : "be-") + oc::to_dec(static_cast<int64_t>(files.size())) + ".txt", u);
    }
  // UTF-16 with its mark: the first NUL byte comes after 8 KiB of CJK text.
  std::string cjk = "\xFF\xFE";
  // Neither byte of this character is NUL. After the 2 bytes of the mark and 10000 of text, the
  // first NUL is the second byte of the space, at offset 10003.
  for (int k = 0; k < 5000; ++k) cjk += "\x2D\x4E";
  for (char c : std::string(" needle")) cjk += std::string{c, '\0'};
  files.emplace_back("utf16le-cjk.txt", cjk);
  uint64_t seed = 0x2545F4914F6CDD1Dull;
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  // Fragments that join into matches, broken matches, cut-off multi-byte characters and stray
  // escapes. The entries with a NUL carry their length, without which they would end at it.
  const std::string pieces[] = {"needle", "need",    "le",       " ",
                                "\n",      "\r\n",    "\xE9",     "\xC3\xA9",
                                "\x1B",    "\xFF\xFE", {"\0", 1}, "\x93\xFA",
                                {"n\0e\0", 4}};
  for (int k = 0; k < 300; ++k) {
    std::string text;
    const size_t n = next() % 60;
    for (size_t j = 0; j < n; ++j) {
      const std::string &p = pieces[next() % std::size(pieces)];
      // NUL bytes make most files binary: keep them rare.
      if (p.find('\0') == std::string::npos || next() % 6 == 0) text += p;
    }
    files.emplace_back("gen" + oc::to_dec(static_cast<int64_t>(k)) + ".txt", text);
  }
  uint32_t want_searched = 0, want_total = 0;
  std::map<std::string, size_t> want;
  // Works out the expected answer the slow way, by decoding each file whole and counting in its
  // text; binary files count neither as searched nor for matches.
  for (const auto &[name, bytes] : files) {
    file(name, bytes);
    oc::DecodedText d = oc::decode_bytes(oc::Bytes(bytes.begin(), bytes.end()));
    if (d.is_binary) continue;
    ++want_searched;
    size_t count = 0;
    // Goes on behind the end of each match, so matches are counted without overlap.
    for (size_t at = d.text.find(lit); at != std::string::npos; at = d.text.find(lit, at + lit.size()))
      ++count;
    // Only files with a match get an entry, since the report lists no others and the two maps are
    // compared whole.
    if (count) want[name] = count;
    want_total += static_cast<uint32_t>(count);
  }
  auto rep = search(opts(lit));
  EXPECT_EQ(rep.files_searched, want_searched);
  EXPECT_EQ(rep.total_matches, want_total);
  std::map<std::string, size_t> got;
  for (const auto &f : rep.files) got[f.relative_path] = f.matches.size();
  EXPECT_EQ(got, want);
  // Makes sure that enough generated files really hold the literal, or the comparison would prove
  // little.
  EXPECT_GT(want.size(), 30u);
}

TEST(ValidUtf8, AgreesWithTheLibraryCheck) {
  const std::string padding = "abcdefghijklmno";  // shifts every case over the 8-byte steps
  // Pairs around the borders of UTF-8: overlong forms (C0 80, E0 80 80), the last code point
  // before the surrogates and the first surrogate (ED 9F BF, ED A0 80), the highest code point and
  // the one after it (F4 8F BF BF, F4 90 80 80), and sequences cut short.
  for (std::string c : {"",
                        "plain ascii text",
                        "caf\xC3\xA9",
                        "\xC0\x80",
                        "\xC1\xBF",
                        "\xC2\x80",
                        "\xE0\x80\x80",
                        "\xE0\xA0\x80",
                        "\xED\x9F\xBF",
                        "\xED\xA0\x80",
                        "\xEF\xBF\xBF",
                        "\xF0\x8F\xBF\xBF",
                        "\xF0\x90\x80\x80",
                        "\xF4\x8F\xBF\xBF",
                        "\xF4\x90\x80\x80",
                        "\xF5\x80\x80\x80",
                        "\xE2\x82",
                        "\xE2\x82\xAC",
                        "\x80",
                        "\xFF",
                        "a\xC3"}) {
    for (size_t k = 0; k < padding.size(); ++k) {
      // The case moves from offset 0 to 14, so it starts at every position within an 8-byte step
      // and also lies across the border of two.
      std::string s = padding.substr(0, k) + c + padding.substr(k);
      EXPECT_EQ(oc::detail::valid_utf8(reinterpret_cast<const uint8_t *>(s.data()), s.size()),
                oc::is_valid_utf8(s))
          << k << " " << c;
    }
  }
}

// The matches of each file as the full path finds them: decoded, then the
// one-text search, its ranges turned into lines and columns.
std::map<std::string, std::vector<std::array<uint32_t, 3>>> decoded_matches(
    const std::vector<std::pair<std::string, std::string>> &files, const oc::SearchOptions &o,
    uint32_t &searched) {
  // Maps each file with a match to its {line, start, end} triples, lines counted from 1 and
  // columns from 0 in UTF-16 units, so it can be compared with a report directly.
  std::map<std::string, std::vector<std::array<uint32_t, 3>>> out;
  searched = 0;
  for (const auto &[name, bytes] : files) {
    oc::DecodedText d = oc::decode_bytes(oc::Bytes(bytes.begin(), bytes.end()));
    if (d.is_binary) continue;
    ++searched;
    auto found = oc::find_all(d.text, o);
    EXPECT_TRUE(found.ok()) << name;
    if (!found.ok() || found.value().empty()) continue;
    // Line starts in UTF-16 units.
    std::vector<uint32_t> starts{0};
    uint32_t u = 0;
    for (unsigned char c : d.text) {
      // Continuation bytes add nothing; a lead byte adds one unit, or two from F0 up, where the
      // character needs a surrogate pair. This keeps u in step with the offsets that find_all
      // gives.
      if ((c & 0xC0) != 0x80) u += c >= 0xF0 ? 2 : 1;
      if (c == '\n') starts.push_back(u);
    }
    for (const oc::TextRange &r : found.value()) {
      size_t line = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), r.start) -
                                        starts.begin()) - 1;
      // The line ends before its LF, or at the end of the text for the last line. The range is
      // clipped there, as folder search does with a match that runs over a line end.
      uint32_t line_end = line + 1 < starts.size() ? starts[line + 1] - 1 : u;
      out[name].push_back({static_cast<uint32_t>(line + 1), r.start - starts[line],
                           std::min(r.end, line_end) - starts[line]});
    }
  }
  return out;
}

// Files whose bytes need not be decoded, or split into lines, to know they
// hold no match are found so from their bytes: the answer must be that of
// decoding every file and searching its text.
TEST_F(Folder, UndecodedAnswersAgreeWithDecodingEveryFile) {
  // Builds UTF-16 of either byte order from ASCII text, with or without the mark in front.
  auto utf16 = [](const std::string &utf8_ascii, bool le, bool mark) {
    std::string out = mark ? (le ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char c : utf8_ascii) out += le ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
  };
  const std::vector<std::pair<std::string, std::string>> files = {
      {"last-line.txt", "one\ntwo needle"},
      {"crlf.txt", "x\r\nneedle\r\nneedle_lock(\r\n"},
      {"split-lf.txt", "nee\ndle nee\rdle\n"},
      {"split-crlf.txt", "nee\r\ndle\r\n"},
      {"latin1.txt", "caf\xE9 needle cr\xE8me \xC4rger \xE4rger\n"},
      {"invalid-utf8.txt", "a\xC3 needle \xFF mu_lock(x)\n"},
      {"utf16le-mark.txt", utf16("x needle\nspin_lock(a)\n", true, true)},
      {"utf16be-mark.txt", utf16("needle\r\n", false, true)},
      {"utf16le-bare.txt", utf16("a needle b\n", true, false)},
      {"utf8-mark.txt", "\xEF\xBB\xBFneedle \xC3\x84rger\n"},
      {"umlauts.txt", "\xC3\x84RGER \xC3\xA4rger \xC3\xA4RGER\n"},
      {"iso2022.txt", "\xE9\x1B$B$3$s$K$A$O\x1B(B nee\x1B(Bdle\n"},
      {"late-nul.txt", std::string(9000, 'a') + " needle\n" + std::string(1, '\0')},
      {"binary.bin", std::string("needle\0\0\0\0", 10) + std::string(9000, '\x01')},
      {"plain.txt", "nothing here at all\n"},
      {"locks.c", "static void my_lock(int);\nspin_lock(&l); NEEDLE Needle\n"},
      {"empty.txt", ""},
  };
  for (const auto &[name, bytes] : files) file(name, bytes);
  struct Case {
    const char *pattern;
    oc::SearchMode mode;
    bool match_case, whole_word;
  };
  // The patterns cover literals with and without case and whole words, a letter outside ASCII
  // whose bytes differ between encodings, an escape that spells "needle" only after it is resolved
  // (\x64 is "d"), and regexes with and without a fixed part.
  const Case cases[] = {
      {"needle", oc::SearchMode::Normal, true, false},
      {"needle", oc::SearchMode::Normal, true, true},
      {"needle", oc::SearchMode::Normal, false, false},
      {"\xC3\xA4rger", oc::SearchMode::Normal, false, false},
      {"\xC3\xA4rger", oc::SearchMode::Normal, true, false},
      {"nee\\x64le", oc::SearchMode::Extended, true, false},
      {"[A-Za-z_]+_lock\\(", oc::SearchMode::Regex, true, false},
      {"ne+dle$", oc::SearchMode::Regex, true, false},
      {"NEE(D|d)LE", oc::SearchMode::Regex, false, false},
  };
  for (const Case &c : cases) {
    oc::SearchOptions o = opts(c.pattern, c.mode);
    o.match_case = c.match_case;
    o.whole_word = c.whole_word;
    uint32_t want_searched = 0;
    // The reference runs through the same options as the search, so the two can differ only in how
    // a file's bytes are handled.
    auto want = decoded_matches(files, o, want_searched);
    auto rep = search(o);
    std::map<std::string, std::vector<std::array<uint32_t, 3>>> got;
    for (const auto &f : rep.files)
      for (const auto &m : f.matches) got[f.relative_path].push_back({m.line, m.start, m.end});
    EXPECT_EQ(got, want) << c.pattern;
    // A file ruled out from its bytes alone must still be counted as searched, and a binary one
    // must not.
    EXPECT_EQ(rep.files_searched, want_searched) << c.pattern;
  }
}

// The search goes on while the walk lists the files and the workers take
// them in batches: with one worker or many, streamed or not, the report is
// the same, and cut at the same match.
TEST_F(Folder, AnyNumberOfWorkersGivesTheSameReport) {
  for (int d = 0; d < 30; ++d)
    for (int f = 0; f < 25; ++f) {
      std::string rel = "d" + oc::to_dec(static_cast<int64_t>(d)) + "/s" +
                        oc::to_dec(static_cast<int64_t>(f % 3)) + "/f" +
                        oc::to_dec(static_cast<int64_t>(f)) + ".txt";
      // Numbers the files from 0 to 749. Every seventh holds two matches of "needle"; the lengths
      // vary with k so that the files are not all alike.
      const int k = d * 25 + f;
      std::string text = k % 7 == 0 ? "a needle\n" + std::string(k % 50, 'x') + "\nneedle x\n"
                                    : "nothing " + std::string(k % 40, 'x') + "\n";
      file(rel, text);
    }
  file("d20/many.txt", std::string(15000, 'x'));
  for (const char *pattern : {"needle", "x"}) {  // "x": past the match limit, inside d20
    // With a single worker nothing runs side by side, so its report is the reference. The 0
    // afterwards puts the setting back to what the other tests run with.
    oc::detail::set_folder_workers(1);
    auto one = search(opts(pattern));
    oc::detail::set_folder_workers(0);
    EXPECT_EQ(one.truncated, std::string(pattern) == "x");
    for (int run = 0; run < 3; ++run) {
      auto many = search(opts(pattern));
      many.elapsed_ms = one.elapsed_ms;
      // Repeated three times, since a fault in the order of the workers need not show in every
      // run.
      EXPECT_EQ(many, one) << pattern;
    }
    for (size_t workers : {size_t{1}, size_t{0}}) {
      oc::detail::set_folder_workers(workers);
      auto streamed = oc::search_folder_stream(root_.string(), opts(pattern), {},
                                               [](const oc::FolderSearchProgress &) { return true; });
      // Reset before the assertion, which would otherwise leave the test with the changed setting
      // still in force.
      oc::detail::set_folder_workers(0);
      ASSERT_TRUE(streamed.ok());
      streamed.value().elapsed_ms = one.elapsed_ms;
      EXPECT_EQ(streamed.value(), one) << pattern << " " << workers;
    }
  }
}

TEST_F(Folder, JsonMethods) {
  file("a.txt", "one needle\n");
  // Options and filter are passed as arrays, so their values are told apart by position alone and
  // must keep this order.
  std::string args = "{\"root\":\"" + root_.string() +
                     "\",\"options\":[\"needle\",\"Normal\",true,false,false],"
                     "\"filter\":[\"\",\"\",true,false],\"replacement\":\"pin\"}";
  char *out = oc_call("replace_in_folder", args.c_str());
  // The text is copied for the comparison and only then freed; strings returned by oc_call are
  // given back through oc_free.
  EXPECT_EQ(std::string(out), R"({"ok":{"files_changed":1,"replacements":1,"skipped":[]}})");
  oc_free(out);
  EXPECT_EQ(read("a.txt"), "one pin\n");
  out = oc_call("search_folder", args.c_str());
  // The same arguments are used again: after the replace nothing is left to find, which shows that
  // the file on disk was changed.
  EXPECT_NE(std::string(out).find("\"total_matches\":0"), std::string::npos) << out;
  oc_free(out);
}

}  // namespace
