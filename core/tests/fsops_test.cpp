/*
 * Exercises the file operations, the text counts and both ways of calling them, on real files in a
 * temporary folder made for each test. Most tests set up a small tree, run one operation, then
 * check the exact error and that files which must survive still hold their content. Races are
 * provoked by releasing several threads at once on one name. The last tests go through the JSON
 * calls and the C entry points, and compare their replies with what the direct C++ calls give.
 */
#include "fsops/fsops.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../include/olmaris_code.h"
#include "frame/json.h"
#include "support.h"
#include "frame/table.h"
#include "frame/wire.h"

namespace {

using oc_test::call;

namespace fs = std::filesystem;

// Expected texts pair the system's message with its errno value, here ENOENT and, below, ENOTDIR.
const std::string kMissing = "No such file or directory (os error 2)";
const std::string kNotDir = "Not a directory (os error 20)";

class FsOps : public testing::Test {
 protected:
  // The template is changed in place by mkdtemp, so dir is set after the call, when the X's have
  // been replaced.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "oc-fsops-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  // Cleanup problems are dropped into ec, so they neither throw nor fail a test.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string at(const std::string &name) const { return dir + "/" + name; }
  void write(const std::string &name, const std::string &content) const {
    std::ofstream(at(name), std::ios::binary) << content;
  }
  std::string read(const std::string &name) const {
    std::ifstream in(at(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> names(const std::vector<oc::DirEntry> &entries) {
    std::vector<std::string> out;
    for (const auto &e : entries) out.push_back(e.name);
    return out;
  }
  // Hidden entries are included by default, so a stray dotted file also shows up in a comparison.
  // A failed listing is recorded as a test failure and yields an empty vector, since ASSERT macros
  // cannot be used in a function that returns a value.
  std::vector<std::string> listed(bool hidden = true) const {
    auto r = oc::list_dir(dir, hidden);
    EXPECT_TRUE(r.ok());
    return r.ok() ? names(r.value()) : std::vector<std::string>{};
  }

  std::string dir;
};

// The ASSERT keeps error() from being read on a success. It returns from this helper alone, so the
// calling test carries on with its later checks.
void expect_error(const oc::Status &s, oc::CodeError::Kind kind, const std::string &msg) {
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().kind, kind);
  EXPECT_EQ(s.error().msg, msg);
}
void expect_invalid(const oc::Status &s, const std::string &msg) {
  expect_error(s, oc::CodeError::Kind::Invalid, msg);
}
void expect_io(const oc::Status &s, const std::string &msg) {
  expect_error(s, oc::CodeError::Kind::Io, msg);
}

// ---- list_dir

TEST_F(FsOps, ListsFoldersFirstThenByLowerCasedName) {
  write("b.txt", "bb");
  fs::create_directory(at("Zeta"));
  write("A.txt", "hello");
  write(".env", "");
  EXPECT_EQ(listed(false), (std::vector<std::string>{"Zeta", "A.txt", "b.txt"}));
  // ".env" comes before "A.txt" because "." (0x2E) sorts below "a" (0x61), while "Zeta" leads as a
  // folder in spite of its name.
  EXPECT_EQ(listed(true), (std::vector<std::string>{"Zeta", ".env", "A.txt", "b.txt"}));

  auto entries = oc::list_dir(dir + "/", false).value();
  ASSERT_EQ(entries.size(), 3u);
  // The modification time cannot be known beforehand, so the expected entry borrows the actual
  // one; the other fields are truly compared. A folder's size is given as 0.
  EXPECT_EQ(entries[0], (oc::DirEntry{"Zeta", at("Zeta"), true, 0, entries[0].modified}));
  EXPECT_EQ(entries[1].path, at("A.txt"));  // no doubled separator
  EXPECT_FALSE(entries[1].is_dir);
  EXPECT_EQ(entries[1].size, 5u);
  // The bound is in seconds since the epoch and lies in September 2020, so a missing time of 0
  // would fail.
  EXPECT_GT(entries[1].modified, 1'600'000'000);
}

TEST_F(FsOps, ListingSortsByFullUnicodeLowerCase) {
  // "É" lower-cases to "é", which sorts after every ASCII letter.
  write("\xC3\x89t\xC3\xA9", "");
  write("f", "");
  write("E", "");
  EXPECT_EQ(listed(), (std::vector<std::string>{"E", "f", "\xC3\x89t\xC3\xA9"}));
}

TEST_F(FsOps, NamesEqualButForCaseKeepThePlatformOrder) {
  // All four names lower-case to "readme", so the sort key cannot tell them apart. The listing
  // must then keep the order readdir gives, which calls for a stable sort without a tie-break on
  // the original name.
  for (const char *n : {"readme", "README", "ReadMe", "rEADME"}) write(n, "");
  std::vector<std::string> platform;
  DIR *d = opendir(dir.c_str());
  while (dirent *e = readdir(d))
    if (e->d_name[0] != '.') platform.push_back(e->d_name);
  closedir(d);
  EXPECT_EQ(listed(), platform);
}

TEST_F(FsOps, ModificationTimeDropsTheFractionAndIsZeroBeforeTheEpoch) {
  write("old", "");
  write("new", "");
  // In each pair the first timespec is the access time and the second the modification time. "old"
  // gets 100 seconds before the epoch, which must become 0, and "new" gets 1000000000.9 seconds,
  // which must become 1000000000 and not be rounded up.
  timespec before[2] = {{0, 0}, {-100, 0}};
  timespec after[2] = {{0, 0}, {1'000'000'000, 900'000'000}};
  ASSERT_EQ(utimensat(AT_FDCWD, at("old").c_str(), before, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, at("new").c_str(), after, 0), 0);
  auto entries = oc::list_dir(dir, false).value();
  ASSERT_EQ(names(entries), (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(entries[0].modified, 1'000'000'000);
  EXPECT_EQ(entries[1].modified, 0);
}

TEST_F(FsOps, LinksAreDescribedByTheirTargetOrElseByThemselves) {
  fs::create_directory(at("real"));
  fs::create_directory_symlink(at("real"), at("to-folder"));
  fs::create_symlink(at("gone"), at("dangling"));
  auto entries = oc::list_dir(dir, false).value();
  // "to-folder" sorts among the folders because its target is one. "dangling" has no target to
  // ask, so it counts as a non-folder and comes last, although its name sorts first.
  ASSERT_EQ(names(entries), (std::vector<std::string>{"real", "to-folder", "dangling"}));
  EXPECT_TRUE(entries[1].is_dir);
  EXPECT_EQ(entries[1].size, 0u);
  EXPECT_FALSE(entries[2].is_dir);
  EXPECT_EQ(entries[2].size, at("gone").size());  // the link's own length
  EXPECT_GT(entries[2].modified, 0);
}

TEST_F(FsOps, ListingAFileOrAMissingPathFails) {
  write("f.txt", "x");
  auto on_file = oc::list_dir(at("f.txt"), false);
  ASSERT_FALSE(on_file.ok());
  EXPECT_EQ(on_file.error(), oc::CodeError::io(kNotDir));
  auto missing = oc::list_dir(at("nothing"), false);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), oc::CodeError::io(kMissing));
}

TEST_F(FsOps, ListingAnUnreadableFolderFails) {
  // Permission bits do not stop root, so the expected error could not occur.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::create_directory(at("locked"));
  chmod(at("locked").c_str(), 0);
  auto r = oc::list_dir(at("locked"), false);
  // The permissions are restored before any assertion can leave the test, so that TearDown can
  // remove the folder.
  chmod(at("locked").c_str(), 0700);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), oc::CodeError::io("Permission denied (os error 13)"));
}

// ---- paths that are not what they seem

// The C calls would read such a path only up to its NUL: another file.
TEST_F(FsOps, APathHoldingNulFailsEverywhere) {
  write("a", "keep");
  // Cut at the NUL, this path would name the existing file "a"; the folder path below would
  // likewise become dir itself and list without error.
  const std::string p = at("a") + std::string(1, '\0') + "b";
  const oc::CodeError nul = oc::CodeError::io("file name contained an unexpected NUL byte");
  auto listed_nul = oc::list_dir(dir + std::string(1, '\0'), false);
  ASSERT_FALSE(listed_nul.ok());
  EXPECT_EQ(listed_nul.error(), nul);
  EXPECT_EQ(oc::create_file(p).error(), nul);
  EXPECT_EQ(oc::create_folder(p).error(), nul);
  EXPECT_EQ(oc::rename_path(at("a"), p).error(), nul);
  EXPECT_EQ(oc::rename_path(p, at("c")).error(), nul);
  EXPECT_EQ(read("a"), "keep");
  // Nothing was created or moved, on either side of a rename.
  EXPECT_EQ(listed(), (std::vector<std::string>{"a"}));
}

// A name that is not UTF-8 is listed with U+FFFD. That text may also be the
// real name of another file, which no operation on the listed path may touch.
TEST_F(FsOps, ANonUtf8NameIsListedLossilyAndNeverStandsForAnotherFile) {
  const std::string raw = "caf\xE9.txt";  // Latin-1 é
  const std::string lossy = "caf\xEF\xBF\xBD.txt";
  write(raw, "latin");
  write(lossy, "genuine");

  // Both entries carry the same name, so their relative order is left open. The sizes are
  // therefore checked as a sum: 5 bytes of "latin" and 7 of "genuine".
  auto entries = oc::list_dir(dir, false).value();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, lossy);
  EXPECT_EQ(entries[1].name, lossy);
  EXPECT_EQ(entries[0].path, at(lossy));
  EXPECT_EQ(entries[0].size + entries[1].size, 12u);  // metadata of the real files

  const std::string refused = at(lossy) + ": file name is not valid UTF-8";
  // The refusal holds although a file with exactly this name exists, because the listed text could
  // mean either one. It applies to the source, the target and a folder part of the path, and the
  // message quotes the whole path as given.
  expect_invalid(oc::rename_path(at(lossy), at("moved.txt")), refused);
  expect_invalid(oc::rename_path(at("other"), at(lossy)), refused);
  expect_invalid(oc::create_file(at(lossy)), refused);
  expect_invalid(oc::create_folder(at(lossy) + "/sub"),
                 at(lossy) + "/sub: file name is not valid UTF-8");
  EXPECT_EQ(read(lossy), "genuine");
  EXPECT_EQ(read(raw), "latin");
  EXPECT_FALSE(fs::exists(at("moved.txt")));

  // The same test guards a folder on the way.
  fs::create_directory(at("d\xFF"));
  // No folder really has this name, yet the answer is Invalid and not a plain missing-path error,
  // because a neighbour is listed under it.
  auto in_folder = oc::list_dir(at("d\xEF\xBF\xBD"), false);
  ASSERT_FALSE(in_folder.ok());
  EXPECT_EQ(in_folder.error().kind, oc::CodeError::Kind::Invalid);
}

TEST_F(FsOps, AGenuineReplacementCharacterNameIsAnOrdinaryName) {
  const std::string name = "\xEF\xBF\xBD.txt";
  write(name, "x");
  // Without a non-UTF-8 neighbour that is listed under the same text, the name is unambiguous and
  // works as source and as new file.
  EXPECT_TRUE(oc::rename_path(at(name), at("plain.txt")).ok());
  EXPECT_TRUE(oc::create_file(at(name)).ok());
  EXPECT_EQ(listed(), (std::vector<std::string>{"plain.txt", name}));
}

// ---- create_file

TEST_F(FsOps, CreateFileMakesAnEmptyFile) {
  ASSERT_TRUE(oc::create_file(at("new.txt")).ok());
  EXPECT_TRUE(fs::is_regular_file(at("new.txt")));
  EXPECT_EQ(fs::file_size(at("new.txt")), 0u);
}

TEST_F(FsOps, CreateFileRefusesWhateverStandsThere) {
  write("full.txt", "content");
  fs::create_directory(at("folder"));
  fs::create_symlink(at("target.txt"), at("dangling"));
  // The dangling link matters most: an existence test that follows links would report nothing
  // there, and a plain create would then make the link's target.
  for (const char *n : {"full.txt", "folder", "dangling"}) {
    SCOPED_TRACE(n);
    expect_invalid(oc::create_file(at(n)), "already exists");
  }
  EXPECT_EQ(read("full.txt"), "content");
  // Not written through the link either.
  EXPECT_FALSE(fs::exists(at("target.txt")));
}

TEST_F(FsOps, CreateFileInAMissingFolderFails) {
  expect_io(oc::create_file(at("none/new.txt")), kMissing);
}

// A race may happen to run in sequence, so it is repeated with fresh names to make a real overlap
// likely.
constexpr int kRaceThreads = 8, kRaceRounds = 40;

// Runs op(t) on kRaceThreads threads released at once; expects exactly one
// success and "already exists" for every other thread.
template <class Op>
void expect_one_winner(Op op) {
  std::atomic<int> wins{0}, exists{0};
  // The threads spin on this flag, so that those already started begin the operation together and
  // not in the order they were created.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kRaceThreads; ++t)
    threads.emplace_back([&, t] {
      while (!go) {
      }
      // A status that is neither success nor "already exists" raises no counter, so the totals of
      // 1 and 7 for eight threads also catch unexpected errors.
      oc::Status s = op(t);
      if (s.ok())
        ++wins;
      else if (s.error() == oc::invalid("already exists"))
        ++exists;
    });
  go = true;
  // The counters are final only after the joins, and the threads hold references to locals of this
  // function.
  for (auto &t : threads) t.join();
  EXPECT_EQ(wins, 1);
  EXPECT_EQ(exists, kRaceThreads - 1);
}

// Only one of many racing creators may win; the others must not empty the
// file the winner made.
TEST_F(FsOps, CreateFileRacesHaveOneWinner) {
  for (int round = 0; round < kRaceRounds; ++round) {
    // Each round needs a new path, as the winner's file stays behind and would make the next round
    // fail for all threads.
    const std::string path = at("race" + oc::to_dec(round));
    expect_one_winner([&](int) { return oc::create_file(path); });
  }
}

// ---- create_folder

TEST_F(FsOps, CreateFolderMakesEveryMissingFolder) {
  // The first folder exists already, so the call has to accept it and go on to make the two below
  // it.
  fs::create_directory(at("a"));
  ASSERT_TRUE(oc::create_folder(at("a/b/c")).ok());
  EXPECT_TRUE(fs::is_directory(at("a/b/c")));
  write("a/b/c/keep", "x");
  // Asking again for an existing folder succeeds, with or without a trailing slash, and leaves its
  // content alone.
  EXPECT_TRUE(oc::create_folder(at("a/b/c")).ok());
  EXPECT_TRUE(oc::create_folder(at("a/b/c/")).ok());
  EXPECT_EQ(read("a/b/c/keep"), "x");
}

TEST_F(FsOps, CreateFolderFailsWhereAFileStands) {
  write("f", "x");
  // Three different failures: the file itself is in the way, a file is used as a parent folder,
  // and an empty path names nothing.
  expect_io(oc::create_folder(at("f")), "File exists (os error 17)");
  expect_io(oc::create_folder(at("f/sub/deeper")), kNotDir);
  expect_io(oc::create_folder(""), kMissing);
  EXPECT_EQ(read("f"), "x");
}

// ---- rename_path

TEST_F(FsOps, RenameMovesFilesAndFolders) {
  write("a.txt", "a");
  fs::create_directory(at("d"));
  write("d/inner", "i");
  ASSERT_TRUE(oc::rename_path(at("a.txt"), at("b.txt")).ok());
  ASSERT_TRUE(oc::rename_path(at("d"), at("e")).ok());
  EXPECT_EQ(listed(), (std::vector<std::string>{"e", "b.txt"}));
  EXPECT_EQ(read("e/inner"), "i");
}

// Both files and the link are checked at the end, so a refusal that came after damage was done
// would still be caught.
TEST_F(FsOps, RenameNeverReplaces) {
  write("from", "from");
  write("to", "to");
  fs::create_symlink(at("nowhere"), at("link"));
  expect_invalid(oc::rename_path(at("from"), at("to")), "already exists");
  // A dangling link is a name in use as well: replacing it would lose it.
  expect_invalid(oc::rename_path(at("from"), at("link")), "already exists");
  // The target is looked at before the source.
  expect_invalid(oc::rename_path(at("missing"), at("to")), "already exists");
  EXPECT_EQ(read("from"), "from");
  EXPECT_EQ(read("to"), "to");
  EXPECT_TRUE(fs::is_symlink(at("link")));
}

// Where the file system refuses the no-replace flag, the test stands in for it.
TEST_F(FsOps, RenameWithoutTheFlagStillNeverReplaces) {
  write("from", "from");
  write("to", "to");
  fs::create_symlink(at("nowhere"), at("link"));
  expect_invalid(oc::detail::rename_after_test(at("from"), at("to")), "already exists");
  expect_invalid(oc::detail::rename_after_test(at("from"), at("link")), "already exists");
  // "new" is free, so the look at the target passes and the missing source is reported by the
  // rename itself.
  expect_io(oc::detail::rename_after_test(at("missing"), at("new")), kMissing);
  ASSERT_TRUE(oc::detail::rename_after_test(at("from"), at("new")).ok());
  EXPECT_EQ(read("new"), "from");
  EXPECT_EQ(read("to"), "to");
  EXPECT_TRUE(fs::is_symlink(at("link")));
}

TEST_F(FsOps, RenameFailuresOfTheSystemAreIo) {
  // Here the target is free, unlike the taken target above, so the system's own error about the
  // source comes through as Io.
  expect_io(oc::rename_path(at("missing"), at("x")), kMissing);
  write("a", "a");
  expect_io(oc::rename_path(at("a"), at("no/such/folder")), kMissing);
  EXPECT_EQ(read("a"), "a");
}

// Racing renames onto one name: one wins, the rest keep their files.
TEST_F(FsOps, RenameRacesLoseNoFile) {
  for (int round = 0; round < kRaceRounds; ++round) {
    const std::string target = at("target" + oc::to_dec(round));
    // The sources are written anew in each round, because the round's winner has moved its file
    // away.
    for (int t = 0; t < kRaceThreads; ++t) write("src" + oc::to_dec(t), oc::to_dec(t));
    expect_one_winner([&](int t) { return oc::rename_path(at("src" + oc::to_dec(t)), target); });
    int remaining = 0;
    // exists() adds 1 for each source still in place; with eight threads, seven must remain since
    // one was moved to the target.
    for (int t = 0; t < kRaceThreads; ++t) remaining += fs::exists(at("src" + oc::to_dec(t)));
    EXPECT_EQ(remaining, kRaceThreads - 1);
    // Removing the winner's source, which is already gone, is no error for fs::remove; it just
    // returns false.
    for (int t = 0; t < kRaceThreads; ++t) fs::remove(at("src" + oc::to_dec(t)));
  }
}

// ---- text_stats

struct StatsCase {
  // The label becomes the test's name suffix, so it has to be unique and made of letters, digits
  // and underscores.
  const char *label;
  std::string text;
  oc::TextStats want;
};
class TextStatsCases : public testing::TestWithParam<StatsCase> {};
TEST_P(TextStatsCases, Counts) { EXPECT_EQ(oc::text_stats(GetParam().text), GetParam().want); }
// Wanted values are lines, words and characters. Lines are the newlines plus one, so empty text
// has 1 and two newlines give 3. Characters are code points, not bytes: the precomposed row has 12
// bytes but counts 5 + 1 + 4 = 10. A bad byte counts as one character, so that row has 4. A word
// is a run between blanks that holds a letter or digit, which is why "a-b" is one and "-- ..."
// none.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStatsCases,
    testing::Values(StatsCase{"empty", "", {1, 0, 0}}, StatsCase{"final_newline", "a\n", {2, 1, 2}},
                    StatsCase{"punctuation_only", "-- ...", {1, 0, 6}},
                    StatsCase{"precomposed", "na\xC3\xAFve caf\xC3\xA9", {1, 2, 10}},
                    StatsCase{"hyphenated", "a-b", {1, 1, 3}},
                    StatsCase{"cr_is_blank_but_no_break", "a\rb", {1, 2, 3}},
                    StatsCase{"blank_lines", "\n\n", {3, 0, 2}},
                    // No-break space and ideographic space are white space.
                    StatsCase{"unicode_blanks", "x\xC2\xA0y\xE3\x80\x80z", {1, 3, 5}},
                    // Arabic-Indic digits (Nd), a vulgar fraction (No), ideographs.
                    StatsCase{"numbers_and_letters",
                              "\xD9\xA1\xD9\xA2 \xC2\xBD \xE6\x97\xA5\xE6\x9C\xAC",
                              {1, 3, 7}},
                    StatsCase{"emoji_is_no_word", "\xF0\x9F\x98\x80 ok", {1, 1, 4}},
                    StatsCase{"bad_bytes", "a\xFF b", {1, 2, 4}}),
    [](const auto &info) { return std::string(info.param.label); });

// ---- the two entry points

std::string json_str(const std::string &s) { return oc::json::write(oc::json::Value{s}); }

TEST_F(FsOps, JsonMethods) {
  // Going through the JSON writer quotes the path and escapes whatever needs it, so it can be
  // pasted into the arguments.
  const std::string f = json_str(at("f.txt"));
  EXPECT_EQ(call("create_file", "{\"path\":" + f + "}"), "{\"ok\":null}");
  // The same call twice: the second meets the file made by the first. The reply puts "invalid
  // input: " before the message, where a system failure gets "I/O error: ".
  EXPECT_EQ(call("create_file", "{\"path\":" + f + "}"),
            "{\"err\":\"invalid input: already exists\"}");
  EXPECT_EQ(call("create_folder", "{\"path\":" + json_str(at("x/y")) + "}"), "{\"ok\":null}");
  EXPECT_EQ(call("rename_path", "{\"from\":" + f + ",\"to\":" + json_str(at("g.txt")) + "}"),
            "{\"ok\":null}");
  // A missing argument is read as null, and the message names it.
  EXPECT_EQ(call("rename_path", "{\"from\":" + f + "}"),
            "{\"err\":\"argument `to`: invalid type: null, expected a string\"}");
  EXPECT_EQ(call("list_dir", "{\"path\":" + json_str(at("none")) + "}"),
            "{\"err\":\"I/O error: " + kMissing + "\"}");
  write(".hidden", "");
  // Two entries are visible, the folder "x" and "g.txt". The expected reply is built from a direct
  // listing because the times are not known beforehand, so this part tests the JSON form and field
  // order, not the listing itself.
  auto entries = oc::list_dir(dir, false).value();
  ASSERT_EQ(entries.size(), 2u);
  std::string want = "{\"ok\":[";
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto &e = entries[i];
    want += std::string(i ? "," : "") + "{\"name\":" + json_str(e.name) +
            ",\"path\":" + json_str(e.path) + ",\"is_dir\":" + (e.is_dir ? "true" : "false") +
            ",\"size\":" + oc::to_dec(e.size) + ",\"modified\":" + oc::to_dec(e.modified) + "}";
  }
  want += "]}";
  // Without show_hidden the dotted name stays out.
  EXPECT_EQ(call("list_dir", "{\"path\":" + json_str(dir) + "}"), want);
  // The doubled backslash sends a JSON escape, which is decoded to one newline before counting: "a
  // b" and "c" make 2 lines, 3 words and 5 characters.
  EXPECT_EQ(call("text_stats", "{\"text\":\"a b\\nc\"}"),
            "{\"ok\":{\"lines\":2,\"words\":3,\"chars\":5}}");
}

TEST_F(FsOps, TypedEntries) {
  write("a", "a");
  write("b", "b");
  auto buf = [](const std::string &s) { return oc::abi::string_buffer(s); };
  CallStatus st{0, {0, 0, nullptr}};
  // "b" exists, so the rename is refused. Code 1 marks an error of the operation itself, with the
  // encoded error in error_buf.
  olmaris_code_fn_func_rename_path(buf(at("a")), buf(at("b")), &st);
  ASSERT_EQ(st.code, 1);
  CoreBuffer want = oc::wire::lower(oc::invalid("already exists"));
  // The buffers are compared by content over len bytes, as they carry a length and may hold NUL
  // bytes.
  EXPECT_EQ(std::string(st.error_buf.data, st.error_buf.data + st.error_buf.len),
            std::string(want.data, want.data + want.len));
  // Both buffers are released through the library's own function, including the one this test
  // encoded for comparison.
  olmaris_code_buffer_free(st.error_buf, nullptr);
  olmaris_code_buffer_free(want, nullptr);

  // The status is reset before reuse, so a code or a freed buffer from the previous call cannot be
  // mistaken for this one's result.
  st = CallStatus{0, {0, 0, nullptr}};
  CoreBuffer out = olmaris_code_fn_func_list_dir(buf(dir), 1, &st);
  ASSERT_EQ(st.code, 0);
  // Decoding the bytes must give the same entries as the direct call with hidden files shown,
  // which is what the argument 1 stands for.
  EXPECT_EQ(oc::wire::lift_bytes<std::vector<oc::DirEntry>>(out.data, out.len),
            oc::list_dir(dir, true).value());
  olmaris_code_buffer_free(out, nullptr);

  st = CallStatus{0, {0, 0, nullptr}};
  // The flag takes 0 or 1, so 2 cannot be decoded; this gives code 2, apart from the code 1 of a
  // failed operation.
  out = olmaris_code_fn_func_list_dir(buf(dir), 2, &st);
  EXPECT_EQ(st.code, 2);
  olmaris_code_buffer_free(st.error_buf, nullptr);
}

}  // namespace
