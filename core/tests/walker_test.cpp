/*
 * Checks which files a folder walk reports under ignore files, include and exclude lists, hidden
 * names, git folders and symbolic links. TempTree makes a new tree on disk for each test; the test
 * fills it with put and file, then compares the sorted paths from walk with a list. Rule matching
 * alone is tested on RuleList, without a disk. The walked root lies one level below the temporary
 * folder, which leaves room for ignore files above the root, a home folder and a second
 * repository.
 */
#include "walk/walker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "frame/util.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder. (CTest points HOME and XDG_CONFIG_HOME at an empty folder,
// so the machine's own git configuration cannot reach the walk.)
class TempTree : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/oc-walker-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    root_ = base_ / "root";
    fs::create_directories(root_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing out of the
    // teardown.
    fs::remove_all(base_, ec);
  }
  void put(const fs::path &p, const std::string &text = "x\n") {
    // ofstream does not create folders, so the parents must exist first.
    fs::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before a walk starts.
    std::ofstream(p, std::ios::binary) << text;
  }
  void file(const std::string &rel, const std::string &text = "x\n") { put(root_ / rel, text); }

  std::vector<std::string> walk(const oc::FolderFilter &f) {
    auto w = oc::walker(root_.string(), f);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded here
    // and the empty list is returned below.
    EXPECT_TRUE(w.ok()) << (w.ok() ? "" : w.error().msg);
    std::vector<std::string> out;
    if (!w.ok()) return out;
    w.value().run([&](const oc::WalkEntry &e) {
      // Only regular file entries are collected; folders and entries of other types do not show up
      // in the expected lists.
      if (e.type == oc::EntryType::File) out.push_back(e.rel);
      return true;
    });
    // Sorting makes the comparison independent of the order of the visit. It is byte order, so
    // ".notes.md" comes before "a.md".
    std::sort(out.begin(), out.end());
    return out;
  }
  // The defaults give a walk with no lists that obeys ignore files and skips hidden names.
  static oc::FolderFilter filter(std::string include = "", std::string exclude = "",
                                 bool gitignore = true, bool hidden = false) {
    oc::FolderFilter f;
    f.include = std::move(include);
    f.exclude = std::move(exclude);
    f.respect_gitignore = gitignore;
    f.include_hidden = hidden;
    return f;
  }

  // base_ is the unique folder that TearDown removes; root_ is the folder inside it that gets
  // walked.
  fs::path base_, root_;
};

using Strings = std::vector<std::string>;

TEST(SplitList, CommasSemicolonsAndUnicodeBlanks) {
  EXPECT_EQ(oc::split_list("*.rs, *.ts ; src/**"), (Strings{"*.rs", "*.ts", "src/**"}));
  // Parts that are empty after trimming are dropped, so separators alone give an empty list.
  EXPECT_EQ(oc::split_list(" , ;;"), Strings{});
  // Blanks are trimmed at the ends of a part but kept inside it. The literal is broken before "a"
  // and "c" because both are hex digits and would be read as part of the escape in front of them.
  EXPECT_EQ(oc::split_list("\xC2\xA0"
                           "a b\xE3\x80\x80,\xE2\x80\x82"
                           "c"),
            (Strings{"a b", "c"}));
}

// "*a" `n` times and a last "*".
std::string stars(int n) {
  // For n = 2 this gives "*a*a*", which needs at least two letters a in the name.
  std::string g;
  for (int k = 0; k < n; ++k) g += "*a";
  return g + "*";
}

struct RuleCase {
  std::vector<std::string> lines;
  std::string path;
  bool is_dir;
  // None means that no line matched; Whitelist means that the last matching line began with "!".
  oc::Verdict want;
};
class Rules : public testing::TestWithParam<RuleCase> {};
TEST_P(Rules, LastMatchingLineDecides) {
  oc::RuleList r;
  for (const std::string &l : GetParam().lines) ASSERT_TRUE(r.add_line(l).ok()) << l;
  EXPECT_EQ(r.match(GetParam().path, GetParam().is_dir), GetParam().want) << GetParam().path;
}
using V = oc::Verdict;
INSTANTIATE_TEST_SUITE_P(
    Gitignore, Rules,
    testing::Values(
        RuleCase{{"*.log"}, "a/b/x.log", false, V::Ignore},
        RuleCase{{"/build"}, "build", true, V::Ignore},
        RuleCase{{"/build"}, "src/build", true, V::None},
        RuleCase{{"doc/*.txt"}, "doc/a.txt", false, V::Ignore},
        RuleCase{{"doc/*.txt"}, "doc/x/a.txt", false, V::None},
        RuleCase{{"doc/*.txt"}, "src/doc/a.txt", false, V::None},
        RuleCase{{"foo/"}, "a/foo", true, V::Ignore}, RuleCase{{"foo/"}, "foo", false, V::None},
        RuleCase{{"**/foo"}, "foo", false, V::Ignore},
        RuleCase{{"a/**/b"}, "a/b", false, V::Ignore},
        RuleCase{{"a/**/b"}, "a/x/y/b", false, V::Ignore},
        RuleCase{{"abc/**"}, "abc/x/y", false, V::Ignore},
        RuleCase{{"abc/**"}, "abc", true, V::None}, RuleCase{{"#x"}, "#x", false, V::None},
        RuleCase{{"\\#x"}, "#x", false, V::Ignore}, RuleCase{{"\\!x"}, "!x", false, V::Ignore},
        RuleCase{{"x\\ "}, "x ", false, V::Ignore}, RuleCase{{"x   "}, "x", false, V::Ignore},
        RuleCase{{"[a-c].txt"}, "b.txt", false, V::Ignore},
        RuleCase{{"[a-c].txt"}, "d.txt", false, V::None},
        RuleCase{{"[!a].txt"}, "b.txt", false, V::Ignore},
        RuleCase{{"[!a].txt"}, "a.txt", false, V::None}, RuleCase{{"?.c"}, "a.c", false, V::Ignore},
        RuleCase{{"?.c"}, "ab.c", false, V::None},
        RuleCase{{"*.{rs,ts}"}, "src/a.ts", false, V::Ignore},
        RuleCase{{"/a*"}, "a/b", false, V::None},
        RuleCase{{"*.log", "!keep.log"}, "keep.log", false, V::Whitelist},
        RuleCase{{"*.log", "!keep.log"}, "x.log", false, V::Ignore},
        RuleCase{{"!keep.log", "*.log"}, "keep.log", false, V::Ignore},
        RuleCase{{"caf\xC3\xA9?"}, "caf\xC3\xA9\xC3\xA9", false, V::Ignore},
        // Stars, classes and alternatives stay within one component; "**"
        // crosses whole components only.
        RuleCase{{"a*b"}, "x/a/b", false, V::None}, RuleCase{{"a*b"}, "x/ab", false, V::Ignore},
        RuleCase{{"a*b*c"}, "abxbxc", false, V::Ignore},
        RuleCase{{"a*b*c"}, "abxbx", false, V::None},
        RuleCase{{"/x/[!a]"}, "x//", false, V::None},
        RuleCase{{"/x[/]y"}, "x/y", false, V::Ignore},
        RuleCase{{"/{a,b/c}*"}, "b/cd", false, V::Ignore},
        RuleCase{{"/{a,b/c}*"}, "b/d", false, V::None},
        RuleCase{{"/{x,}y"}, "y", false, V::Ignore},
        RuleCase{{"/a/**/b*"}, "a/bar", false, V::Ignore},
        RuleCase{{"/a/**/b*"}, "a/x/y/bar", false, V::Ignore},
        RuleCase{{"/a/**/b*"}, "ax/bar", false, V::None},
        RuleCase{{"/a**"}, "a/b", false, V::None}, RuleCase{{"/a**"}, "abc", false, V::Ignore},
        RuleCase{{"x/**/*.c"}, "x/y.c", false, V::Ignore},
        RuleCase{{"**/*.c"}, "deep/er/y.c", false, V::Ignore},
        RuleCase{{"[\xC3\xA0-\xC3\xBF]?"}, "\xC3\xA9\xE2\x82\xAC", false, V::Ignore},
        // An invalid byte of a name is a character that no glob character stands for.
        RuleCase{{"caf*"}, "caf\xE9", false, V::None}, RuleCase{{"/?"}, "\xE9", false, V::None},
        // Many stars: every way through is tried at once, so the answer
        // comes at once and is right however many ways there are (a
        // backtracking matcher gives up on the first and calls it no match).
        RuleCase{{stars(30) + "b0"}, std::string(40, 'a') + "b0", false, V::Ignore},
        RuleCase{{stars(30) + "b0"}, std::string(29, 'a') + "b0", false, V::None},
        RuleCase{{stars(20) + "b0"}, std::string(60, 'a') + "b1", false, V::None}));

// A hostile ignore file: ten lines of thirty stars each, over names that
// match some line and names that match none.
TEST_F(TempTree, HostileIgnoreLinesGiveTheRightAnswer) {
  std::string lines;
  for (int k = 0; k < 10; ++k) lines += stars(30) + "b" + oc::to_dec(static_cast<int64_t>(k)) + "\n";
  file(".gitignore", lines);
  Strings want;
  // For k = 13 the ignored file is 41 letters a and then "b3", and the kept one is 40 letters a
  // and then "c13". The extra letter from k / 10 keeps the ignored names for 3 and 13 apart.
  for (int k = 0; k < 20; ++k) {
    const std::string n = oc::to_dec(static_cast<int64_t>(k));
    // Ignored by line k % 10.
    file(std::string(40 + k / 10, 'a') + "b" + oc::to_dec(static_cast<int64_t>(k % 10)));
    want.push_back(std::string(40, 'a') + "c" + n);
    file(want.back());
  }
  // The names were added in number order, but as text "c10" comes before "c2", and walk returns
  // text order.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(walk(filter()), want);
}

TEST(Rules, BadGlobIsNamed) {
  oc::RuleList r;
  auto s = r.add_line("src/[");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().msg, "error parsing glob 'src/[': unclosed character class; missing ']'");
  // Nested braces, a reversed range and a backslash with nothing after it are refused too.
  EXPECT_FALSE(r.add_line("{a,{b}}").ok());
  EXPECT_FALSE(r.add_line("[z-a]").ok());
  EXPECT_FALSE(r.add_line("a\\").ok());
  // A refused line leaves no rule behind.
  EXPECT_TRUE(r.empty());
}

TEST_F(TempTree, IncludeBeatsIgnoreFilesAndHiddenNames) {
  file(".gitignore", "*.md\n");
  file("a.md");
  file(".notes.md");
  file("b.txt");
  // a.md is named by .gitignore and .notes.md is hidden, yet the include list brings both in.
  // b.txt matches nothing on the list and stays out.
  EXPECT_EQ(walk(filter("*.md")), (Strings{".notes.md", "a.md"}));
  EXPECT_EQ(walk(filter()), (Strings{"b.txt"}));
}

TEST_F(TempTree, IgnoreFileKindsAndDepthsInOrder) {
  // A line that does not compile is passed over; the others still count.
  file(".gitignore", "x.txt\n[bad\n*.log\r\n!keep.log\n*.tmp\n");
  file(".ignore", "!x.txt\n");
  file("x.txt");
  file("a.log");
  file("keep.log");
  file("sub/.gitignore", "!b.tmp\n");
  file("sub/b.tmp");
  file("sub/c.tmp");
  file("sub/d.txt");
  // "!keep.log" wins because it comes after "*.log", whose CR is not part of the pattern. x.txt is
  // back because .ignore outranks .gitignore in the same folder, and sub/b.tmp because the deeper
  // .gitignore outranks the upper one. a.log and sub/c.tmp stay ignored.
  EXPECT_EQ(walk(filter()), (Strings{"keep.log", "sub/b.tmp", "sub/d.txt", "x.txt"}));
  // Without ignore files every one of them is searched.
  EXPECT_EQ(walk(filter("", "", false)).size(), 6u);
}

// Points a variable elsewhere for one case and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char *name, const std::string &value) : name_(name) {
    // The old value is copied before setenv runs, because setenv may invalidate the pointer that
    // getenv returned.
    if (const char *v = std::getenv(name)) old_ = v;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // An absent old_ means the variable was not set, and it is then unset again instead of being
    // left as an empty string.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char *name_;
  std::optional<std::string> old_;
};

TEST_F(TempTree, ExcludeFileGlobalFileAndFoldersAboveTheRoot) {
  // This case brings global git settings of its own.
  ScopedEnv home("HOME", (base_ / "home").string());
  ScopedEnv xdg("XDG_CONFIG_HOME", (base_ / "xdg").string());
  // An ignore file above the root counts, and so does one above the repository.
  put(base_ / ".gitignore", "above.txt\nabove-repo.txt\n");
  put(base_ / ".ignore", "dot-ignore-above.txt\n");
  file("above.txt");
  file("dot-ignore-above.txt");
  file("g.txt");
  file("e.txt");
  file("kept.txt");
  put(base_ / "xdg/git/ignore", "g.txt\n");
  // above.txt and dot-ignore-above.txt fall to the files above the root, and g.txt to the global
  // file under XDG_CONFIG_HOME.
  EXPECT_EQ(walk(filter()), (Strings{"e.txt", "kept.txt"}));

  // Once the root is a repository, ".gitignore" above it stops counting,
  // ".ignore" above it does not.
  fs::create_directories(root_ / ".git/info");
  put(root_ / ".git/info/exclude", "e.txt\n");
  // above.txt returns and e.txt now falls to info/exclude. g.txt and dot-ignore-above.txt are
  // still ignored.
  EXPECT_EQ(walk(filter()), (Strings{"above.txt", "kept.txt"}));

  // core.excludesFile in ~/.gitconfig replaces the default global file.
  put(base_ / "home/.gitconfig", "[core]\n\texcludesFile = ~/my-ignore\n");
  // "~" stands for HOME, which points at base_/home during this test.
  put(base_ / "home/my-ignore", "kept.txt\n");
  // g.txt returns because the default global file is no longer used, and kept.txt falls to the new
  // one.
  EXPECT_EQ(walk(filter()), (Strings{"above.txt", "g.txt"}));
}

TEST_F(TempTree, WorktreeFindsTheExcludeFileOfItsCommonFolder) {
  put(base_ / "main/.git/info/exclude", "wt-excluded.txt\n");
  // The path counts from the folder that holds commondir, so two levels up from
  // main/.git/worktrees/root is main/.git, where info/exclude lies.
  put(base_ / "main/.git/worktrees/root/commondir", "../..\n");
  // In a worktree .git is a file, not a folder, and its gitdir line leads to the folder with
  // commondir.
  file(".git", "gitdir: " + (base_ / "main/.git/worktrees/root").string() + "\n");
  file("wt-excluded.txt");
  file("kept.txt");
  EXPECT_EQ(walk(filter()), (Strings{"kept.txt"}));
}

TEST_F(TempTree, GitFolderIsNeverVisited) {
  file(".git/config");
  file(".git/objects/ab");
  file(".env");
  file("a.txt");
  // Ignore files are off and hidden names are on, so .env is listed and .git is still left out.
  // The next check shows that an include list of "**" does not bring it in either.
  EXPECT_EQ(walk(filter("", "", false, true)), (Strings{".env", "a.txt"}));
  EXPECT_EQ(walk(filter("**", "", false, true)), (Strings{".env", "a.txt"}));
}

TEST_F(TempTree, IncludeAndExcludeLists) {
  file("a.md");
  file("b.txt");
  file("c.rs");
  file("docs/d.md");
  file("x/docs/e.txt");
  file("x/f.md");
  file("node_modules/m.md");
  file("x/node_modules/n.md");
  // Exclude beats include: docs/d.md matches "*.md" but lies in an excluded folder. Neither
  // exclude entry has a leading or inner slash, so both apply at any depth, which also removes
  // x/docs/e.txt and x/node_modules/n.md.
  EXPECT_EQ(walk(filter("*.md; *.txt", "docs/, node_modules")),
            (Strings{"a.md", "b.txt", "x/f.md"}));
  EXPECT_EQ(walk(filter("x/**")), (Strings{"x/docs/e.txt", "x/f.md", "x/node_modules/n.md"}));
}

TEST_F(TempTree, BadGlobFailsTheWalk) {
  // The bad glob is tried in the include list and then in the exclude list. A bad line in an
  // ignore file is passed over, but here the walk is refused before it starts.
  for (auto f : {filter("["), filter("", "[")}) {
    auto w = oc::walker(root_.string(), f);
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error().kind, oc::CodeError::Kind::Invalid);
    EXPECT_NE(w.error().msg.find("'[': unclosed character class"), std::string::npos)
        << w.error().msg;
  }
}

TEST_F(TempTree, SymbolicLinksAreNotFollowed) {
  file("real/a.txt");
  fs::create_directory_symlink(root_ / "real", root_ / "link");
  fs::create_symlink(root_ / "real/a.txt", root_ / "alias.txt");
  // Both links lead to real/a.txt inside the root, so following them would report the same file
  // under three names.
  EXPECT_EQ(walk(filter()), (Strings{"real/a.txt"}));
}

TEST_F(TempTree, ListFilesSkipsBuildFoldersHiddenAndIgnored) {
  file("src/main.c");
  file("build/out.o");
  // The skipped folder names are matched by case, so Build is listed while build is not. The test
  // needs a file system that tells the two apart.
  file("Build/x.c");
  file("node_modules/a.js");
  file(".hidden/b.c");
  // A plain file with the name of a build folder; only folders are skipped by name, so it is
  // listed.
  file("dist");
  file("src/target/t.c");
  file("notes.log");
  file(".gitignore", "*.log\n");
  // The result is compared without sorting, so the order of list_files is checked too.
  EXPECT_EQ(oc::list_files(root_.string(), 50000), (Strings{"Build/x.c", "dist", "src/main.c"}));
  EXPECT_EQ(oc::list_files(root_.string(), 1).size(), 1u);
  // A limit of 0 still gives one file, the same as a limit of 1.
  EXPECT_EQ(oc::list_files(root_.string(), 0).size(), 1u);
  EXPECT_EQ(oc::list_files(root_.string(), 2).size(), 2u);
  // A missing folder gives an empty list and no error.
  EXPECT_TRUE(oc::list_files((root_ / "missing").string(), 10).empty());
}

}  // namespace
