/*
 * Tests folder comparison and file diffs on real trees, each built in a fresh temporary folder
 * with a left root L and a right root R. A test describes both sides as short strings, has `build`
 * create them, runs the comparison and checks either a compact picture of the entries or single
 * fields. Some tests skip the full comparison and call the listing step, the byte comparison or
 * the key helper directly, to reach cases such as a link met below the root. Both trees must be
 * built before comparing, and they are removed when the test ends.
 */
#include "compare/compare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "olmaris_code.h"
#include "support.h"
#include "frame/util.h"

namespace fs = std::filesystem;
using oc::CompareStatus;

namespace {

using oc_test::call;

// gtest makes a new fixture object for each test, so no test sees files left by another.
class Trees : public testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs without its folder.
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/oc_compare_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directory(dir_ / "L");
    fs::create_directory(dir_ / "R");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string left() const { return (dir_ / "L").string(); }
  std::string right() const { return (dir_ / "R").string(); }

  // Builds a tree from lines: "name/" a folder, "name=text" a file,
  // "name->target" a symbolic link, "name|" a FIFO.
  void build(const std::string &root, const std::vector<std::string> &spec) const {
    // The first matching form decides, so the order matters: with "=" tried before "->" and "|", a
    // file's text may contain either of those. A text must not end in "/", or the whole string is
    // taken for a folder. No string may be empty, since back() needs a character.
    for (const std::string &s : spec) {
      if (s.back() == '/') {
        fs::create_directories(fs::path(root) / s);
      } else if (auto eq = s.find('='); eq != std::string::npos) {
        // The split is at the first "=", so the text may hold more of them. Missing parent folders
        // are made here, which lets "src/deep/c.h=" stand alone; links and FIFOs need their folder
        // to exist already.
        fs::path p = fs::path(root) / s.substr(0, eq);
        fs::create_directories(p.parent_path());
        // The unnamed stream closes at the end of the statement, so the bytes are written before
        // anything reads the file. "empty=" gives a file of size 0.
        std::ofstream(p, std::ios::binary) << s.substr(eq + 1);
      } else if (auto arrow = s.find("->"); arrow != std::string::npos) {
        // The target is stored as written and need not exist, which is how the dangling link is
        // made.
        fs::create_symlink(s.substr(arrow + 2), fs::path(root) / s.substr(0, arrow));
      } else if (s.back() == '|') {
        // A failed ASSERT leaves only this function; the calling test carries on.
        ASSERT_EQ(::mkfifo((fs::path(root) / s.substr(0, s.size() - 1)).c_str(), 0600), 0);
      }
    }
  }

  // On failure the test is marked failed and gets an empty report, so later checks never read a
  // value that is not there.
  oc::FolderCompareReport compare(const oc::FolderFilter &filter = all()) const {
    auto r = oc::compare_folders(left(), right(), filter);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : oc::FolderCompareReport{};
  }

  static oc::FolderFilter all() {
    oc::FolderFilter f;
    f.include_hidden = true;
    return f;
  }

  fs::path dir_;
};

// "path:status" per entry, with a trailing "/" for folders.
std::vector<std::string> picture(const oc::FolderCompareReport &r) {
  // The order of the report is kept, so comparing pictures checks the sorting as well as the
  // statuses.
  std::vector<std::string> out;
  for (const auto &e : r.entries)
    out.push_back(e.rel_path + (e.is_dir ? "/" : "") + ":" + std::string(oc::enum_name(e.status)));
  return out;
}

// The four counts take files, links and FIFOs but not folders: "identical" lists six entries and
// counts three as same. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct TreeCase {
  const char *name;
  std::vector<std::string> left, right;
  std::vector<std::string> entries;
  uint32_t same, different, left_only, right_only;
};
// Trees already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second copy of that base.
class CompareTrees : public Trees, public testing::WithParamInterface<TreeCase> {};
TEST_P(CompareTrees, Classifies) {
  const auto &c = GetParam();
  build(left(), c.left);
  build(right(), c.right);
  auto r = compare();
  EXPECT_EQ(picture(r), c.entries);
  EXPECT_EQ(r.same, c.same);
  EXPECT_EQ(r.different, c.different);
  EXPECT_EQ(r.left_only, c.left_only);
  EXPECT_EQ(r.right_only, c.right_only);
  EXPECT_FALSE(r.truncated);
}
// Entries are sorted by the bytes of the path, without the slash that `picture` adds. In
// "byte_order" that gives a, a.txt, a/b.txt, because "." (0x2E) comes before "/" (0x2F), so a
// folder's content need not follow it directly. A folder on both sides is Different as soon as
// anything below it differs: in "left_only_marks_folders" the single file x.c marks both src/deep
// and src, while the count of different files stays 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTrees,
    testing::Values(
        TreeCase{"identical",
                 {"a.txt=one", "src/b.c=two", "src/deep/c.h=", "empty/"},
                 {"a.txt=one", "src/b.c=two", "src/deep/c.h=", "empty/"},
                 {"a.txt:Same", "empty/:Same", "src/:Same", "src/b.c:Same", "src/deep/:Same",
                  "src/deep/c.h:Same"},
                 3,
                 0,
                 0,
                 0},
        TreeCase{"left_only_marks_folders",
                 {"src/deep/x.c=1", "src/y=2"},
                 {"src/deep/", "src/y=2"},
                 {"src/:Different", "src/deep/:Different", "src/deep/x.c:LeftOnly", "src/y:Same"},
                 1,
                 0,
                 1,
                 0},
        TreeCase{"folder_only_on_right",
                 {},
                 {"new/a=1", "new/b=2"},
                 {"new/:RightOnly", "new/a:RightOnly", "new/b:RightOnly"},
                 0,
                 0,
                 0,
                 2},
        TreeCase{"folder_against_file",
                 {"p/inner=1"},
                 {"p=file"},
                 {"p:Different", "p/inner:LeftOnly"},
                 0,
                 1,
                 1,
                 0},
        TreeCase{"contents",
                 {"empty=", "last=abcd", "size=abc"},
                 {"empty=", "last=abce", "size=abcd"},
                 {"empty:Same", "last:Different", "size:Different"},
                 1,
                 2,
                 0,
                 0},
        TreeCase{"byte_order",
                 {"a.txt=", "a/b.txt="},
                 {"a.txt=", "a/b.txt="},
                 {"a/:Same", "a.txt:Same", "a/b.txt:Same"},
                 2,
                 0,
                 0,
                 0},
        // A backslash is an ordinary character of a Linux file name.
        TreeCase{"backslash_kept",
                 {"a\\b=1", "d/e\\f=2"},
                 {"a\\b=1", "d/e\\f=3"},
                 {"a\\b:Same", "d/:Different", "d/e\\f:Different"},
                 1,
                 1,
                 0,
                 0},
        // Links compare by their text, never by what they point to.
        TreeCase{"links",
                 {"t1=x", "t2=y", "same->t1", "other->t1", "dangling->nowhere", "kind->t1"},
                 {"t1=x", "t2=y", "same->t1", "other->t2", "dangling->nowhere", "kind=t1"},
                 {"dangling:Same", "kind:Different", "other:Different", "same:Same", "t1:Same",
                  "t2:Same"},
                 4,
                 2,
                 0,
                 0},
        // A FIFO is never opened (it would block); there is no content to
        // call the same.
        TreeCase{
            "fifos", {"pipe|", "f=1"}, {"pipe|", "f=1"}, {"f:Same", "pipe:Different"}, 1, 1, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Both sides are walked as Find in folder walks them.
TEST_F(Trees, FilterAppliesToBothSides) {
  build(left(), {"keep.c=1", "node_modules/x=1", ".hidden=1", ".git/HEAD=1", "notes.md=1"});
  build(right(), {"keep.c=2", "node_modules/y=2", ".hidden=2", ".git/HEAD=2"});
  // With include_hidden left at its default, .hidden and .git/HEAD drop out without any pattern
  // naming them.
  oc::FolderFilter f;
  f.exclude = "node_modules";
  EXPECT_EQ(picture(compare(f)),
            (std::vector<std::string>{"keep.c:Different", "notes.md:LeftOnly"}));
  // The earlier exclude still holds. Hidden files are now let in, but .hidden does not match *.c,
  // and neither does notes.md.
  f.include = "*.c";
  f.include_hidden = true;
  EXPECT_EQ(picture(compare(f)), (std::vector<std::string>{"keep.c:Different"}));
  // An unclosed bracket is not a valid pattern; the call must report that instead of returning an
  // empty report.
  f.include = "[";
  auto bad = oc::compare_folders(left(), right(), f);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind, oc::CodeError::Kind::Invalid);
}

TEST_F(Trees, SizesAndTimes) {
  build(left(), {"both=12345", "lonely=1", "dir/"});
  build(right(), {"both=123", "dir/"});
  fs::last_write_time(dir_ / "L/both", fs::file_time_type::clock::now());
  auto r = compare();
  // The checks below use fixed positions, which follow from the sorting: both, dir, lonely.
  ASSERT_EQ(r.entries.size(), 3u);
  const auto &both = r.entries[0];
  EXPECT_EQ(both.rel_path, "both");
  EXPECT_EQ(both.left_size, 5u);
  EXPECT_EQ(both.right_size, 3u);
  struct stat st;
  ASSERT_EQ(::stat((dir_ / "L/both").c_str(), &st), 0);
  // The expected time is read back from the file system and compared in whole seconds.
  EXPECT_EQ(both.left_modified, st.st_mtim.tv_sec);
  EXPECT_GT(both.right_modified, 0);
  const auto &folder = r.entries[1];
  EXPECT_EQ(folder.left_size, 0u);
  EXPECT_EQ(folder.right_size, 0u);
  // A side that lacks the file reads 0 for both size and time.
  const auto &lonely = r.entries[2];
  EXPECT_EQ(lonely.right_size, 0u);
  EXPECT_EQ(lonely.right_modified, 0);
}

// Chunk edges: a whole chunk, and a difference in the second chunk.
TEST_F(Trees, ContentAcrossChunks) {
  using oc::compare_detail::Kind;
  using oc::compare_detail::same_content;
  // "one" ends exactly at a chunk edge, so the end of the file must be noticed with no bytes left
  // over. "two" runs three bytes further and differs only in the very last one.
  const std::string chunk(oc::compare_detail::kChunk, 'x');
  build(left(), {"one=" + chunk, "two=" + chunk + "abc"});
  build(right(), {"one=" + chunk, "two=" + chunk + "abd"});
  // The paths given are absolute, so the folder the cursors start from does not affect the result.
  oc::FolderCursor here(AT_FDCWD), there(AT_FDCWD);
  EXPECT_TRUE(same_content(here, left() + "/one", there, right() + "/one", Kind::File));
  EXPECT_FALSE(same_content(here, left() + "/two", there, right() + "/two", Kind::File));
  EXPECT_TRUE(same_content(here, left() + "/two", there, left() + "/two", Kind::File));
}

TEST(Compare, ReadErrorIsDifferent) {
  // Reading a process's mem file at offset 0 fails; two failed reads prove
  // nothing, although the file reports the size 0.
  const std::string mem = "/proc/" + oc::to_dec(static_cast<int64_t>(::getpid())) + "/mem";
  struct stat st;
  // Anything but a regular file could be refused for a reason other than the failed read, and the
  // test would then prove nothing.
  if (::stat(mem.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no /proc";
  oc::FolderCursor here(AT_FDCWD), there(AT_FDCWD);
  EXPECT_FALSE(
      oc::compare_detail::same_content(here, mem, there, mem, oc::compare_detail::Kind::File));
}

// The byte comparison reaches each file below its root one folder at a time:
// a folder or a file that became a link after the listing is never read
// through (its target may lie anywhere).
TEST_F(Trees, ContentIsNeverReadThroughALink) {
  using oc::compare_detail::Kind;
  using oc::compare_detail::same_content;
  // All the files hold the same text, so a false result below can come only from a link on the way
  // and not from the content. On the left "via" is a link to a folder and "alias" a link to a
  // file; on the right both are real.
  build(left(), {"real/f=same", "file=same", "via->real", "alias->real/f"});
  build(right(), {"via/f=same", "file=same", "alias=same"});
  auto l = oc::compare_detail::collect(left(), all());
  auto r = oc::compare_detail::collect(right(), all());
  ASSERT_TRUE(l.ok() && r.ok());
  // The cursors work from the root handles owned by l and r, so those two must stay alive as long
  // as the cursors are used.
  oc::FolderCursor lfd(l.value().root.get()), rfd(r.value().root.get());
  EXPECT_TRUE(same_content(lfd, "file", rfd, "file", Kind::File));
  EXPECT_TRUE(same_content(lfd, "real/f", rfd, "via/f", Kind::File));
  EXPECT_FALSE(same_content(lfd, "via/f", rfd, "via/f", Kind::File));
  EXPECT_FALSE(same_content(lfd, "alias", rfd, "alias", Kind::File));
  // This pair already matched above. Asking again shows that the two refusals in between left the
  // cursors usable.
  EXPECT_TRUE(same_content(lfd, "real/f", rfd, "via/f", Kind::File));
  oc::FolderCursor here(AT_FDCWD), there(AT_FDCWD);
  EXPECT_FALSE(same_content(here, left() + "/via/f", there, right() + "/via/f", Kind::File));
  // The length 6 keeps the NUL and the "x" in the string. Cut at the NUL, the path would name
  // "file", which exists and matches, so a missing check would show up as true.
  EXPECT_FALSE(same_content(lfd, std::string("file\0x", 6), rfd, "file", Kind::File));
}

TEST_F(Trees, UnreadableFilesAreDifferent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  // Size and bytes agree on both sides, so only the failure to open the left file can make the
  // result Different.
  build(left(), {"secret=same"});
  build(right(), {"secret=same"});
  ::chmod((dir_ / "L/secret").c_str(), 0);
  auto r = compare();
  EXPECT_EQ(picture(r), std::vector<std::string>{"secret:Different"});
}

TEST(Compare, RelativeKeys) {
  using oc::compare_detail::relative_key;
  EXPECT_EQ(relative_key("/a/b", "/a/b/c/d.txt"), "c/d.txt");
  EXPECT_EQ(relative_key("/a/b/", "/a/b/c"), "c");
  EXPECT_EQ(relative_key("/a/b", "/a/b"), "");
  // "/a/bc" begins with the characters of "/a/b" but is not inside that folder. The match must end
  // at a whole path part, or the key would come out as "c/d.txt".
  EXPECT_EQ(relative_key("/a/b", "/a/bc/d"), "");
  EXPECT_EQ(relative_key("/a/b", "/a/b/x\\y"), "x\\y");
  // A byte that is not valid UTF-8 becomes U+FFFD, so a key is not always the exact name on disk.
  EXPECT_EQ(relative_key("/a", "/a/\xFF.txt"), "\xEF\xBF\xBD.txt");
  // Doubled slashes and "." parts are dropped from the key.
  EXPECT_EQ(relative_key("/a", "/a//b/./c"), "b/c");
  EXPECT_EQ(relative_key("a/b", "a/b/c"), "c");
}

TEST_F(Trees, EntryLimit) {
  // 50,000 entries fit; the 50,001st cuts the listing at exactly 50,000.
  size_t made = 0;
  // Folders count as entries too. Each round makes one folder and 999 files, so 50 rounds give
  // exactly 50,000.
  for (int d = 0; made < 50000; ++d) {
    fs::path folder = dir_ / "L" / ("d" + oc::to_dec(static_cast<int64_t>(d)));
    fs::create_directory(folder);
    ++made;
    for (int f = 0; f < 999 && made < 50000; ++f, ++made) {
      int fd = ::open((folder / ("f" + oc::to_dec(static_cast<int64_t>(f)))).c_str(),
                      O_CREAT | O_WRONLY, 0644);
      ASSERT_GE(fd, 0);
      ::close(fd);
    }
  }
  auto l = oc::compare_detail::collect(left(), all());
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l.value().entries.size(), 50000u);
  EXPECT_FALSE(l.value().truncated);
  EXPECT_FALSE(compare().truncated);

  build(left(), {"one_more="});
  l = oc::compare_detail::collect(left(), all());
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l.value().entries.size(), 50000u);
  EXPECT_TRUE(l.value().truncated);
  // The right side is empty, so a listing cut on one side alone is enough to mark the whole
  // report.
  auto r = compare();
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.entries.size(), 50000u);
}

TEST_F(Trees, JsonMethods) {
  build(left(), {"a=1"});
  build(right(), {"a=2"});
  const std::string filter = R"("filter":{"include":"","exclude":"","respect_gitignore":false,)"
                             R"("include_hidden":false})";
  // The paths are put into the JSON without escaping. That works because the temporary folder's
  // name holds no quote or backslash.
  std::string reply = call("compare_folders", R"({"left":")" + left() + R"(","right":")" + right() +
                                                  R"(",)" + filter + "}");
  // rfind with position 0 asks whether the reply starts with this text. The rest is left out
  // because it holds modification times, which change from run to run.
  EXPECT_EQ(reply.rfind(R"({"ok":{"entries":[{"rel_path":"a","is_dir":false,)"
                        R"("status":"Different","left_size":1,"right_size":1,)",
                        0),
            0u)
      << reply;
  EXPECT_EQ(call("compare_folders", R"({"left":")" + left() + R"(","right":")" + right() + "\"}"),
            R"({"err":"argument `filter`: invalid type: null, expected struct FolderFilter"})");

  // A changed row counts once as an insertion and once as a deletion. change_starts holds row
  // positions counted from 0, while line numbers count from 1.
  EXPECT_EQ(call("diff_files", R"({"left":")" + left() + R"(/a","right":")" + right() + "/a\"}"),
            R"({"ok":{"rows":[{"kind":"Changed","left_line":1,"right_line":1,"left":"1",)"
            R"("right":"2","left_changes":[{"start":0,"end":1}],)"
            R"("right_changes":[{"start":0,"end":1}]}],"change_starts":[0],"insertions":1,)"
            R"("deletions":1}})");
}

// Each side is decoded in its own encoding and line ending.
TEST_F(Trees, DiffFilesDecodesEachSide) {
  // FF FE is the byte order mark of little-endian UTF-16, and each ASCII character follows as its
  // own byte and a zero byte. Once decoded, both sides hold the lines "one" and "two", so no
  // change may be reported.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("one\r\ntwo\r\n")) utf16 += std::string{c, '\0'};
  build(left(), {"a=" + utf16});
  build(right(), {"b=one\ntwo\n"});
  auto r = oc::diff_files(left() + "/a", right() + "/b");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().change_starts.empty());
  EXPECT_EQ(r.value().rows.size(), 2u);
}

// The system would cut a path at a NUL and read another file.
TEST_F(Trees, DiffFilesRefusesAPathHoldingNul) {
  build(left(), {"a=one\n"});
  build(right(), {"a=two\n"});
  const oc::CodeError nul = oc::CodeError::io("file name contained an unexpected NUL byte");
  // Five characters: "/a", the NUL and ".x". Cut at the NUL this names a file that exists on both
  // sides, so without the check the diff would succeed.
  const std::string cut("/a\0.x", 5);
  for (auto [l, r] : {std::pair{left() + cut, right() + "/a"}, std::pair{left() + "/a", right() + cut}}) {
    auto d = oc::diff_files(l, r);
    ASSERT_FALSE(d.ok());
    EXPECT_EQ(d.error(), nul);
  }
}

TEST_F(Trees, DiffFilesFailsOnTheLeftFirst) {
  // The right side is a folder, which would fail differently.
  auto r = oc::diff_files(left() + "/missing", right());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), oc::CodeError::io("No such file or directory (os error 2)"));
  // With the sides swapped, the folder is on the left, and the missing file on the right must not
  // be the error reported.
  r = oc::diff_files(right(), left() + "/missing");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error(), oc::CodeError::io("No such file or directory (os error 2)"));
}

}  // namespace
