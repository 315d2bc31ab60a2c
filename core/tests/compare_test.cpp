#include "compare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "olmaris_code.h"
#include "util.h"

namespace fs = std::filesystem;
using oc::CompareStatus;

namespace {

class Trees : public testing::Test {
 protected:
  void SetUp() override {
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
    for (const std::string &s : spec) {
      if (s.back() == '/') {
        fs::create_directories(fs::path(root) / s);
      } else if (auto eq = s.find('='); eq != std::string::npos) {
        fs::path p = fs::path(root) / s.substr(0, eq);
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << s.substr(eq + 1);
      } else if (auto arrow = s.find("->"); arrow != std::string::npos) {
        fs::create_symlink(s.substr(arrow + 2), fs::path(root) / s.substr(0, arrow));
      } else if (s.back() == '|') {
        ASSERT_EQ(::mkfifo((fs::path(root) / s.substr(0, s.size() - 1)).c_str(), 0600), 0);
      }
    }
  }

  fs::path dir_;
};

TEST(Compare, ReadErrorIsDifferent) {
  // Reading /proc/self/mem at offset 0 fails; two failed reads prove nothing.
  struct stat st;
  if (::stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no /proc";
  EXPECT_FALSE(oc::compare_detail::same_content("/proc/self/mem", "/proc/self/mem",
                                                oc::compare_detail::Kind::File));
}

TEST(Compare, RelativeKeys) {
  using oc::compare_detail::relative_key;
  EXPECT_EQ(relative_key("/a/b", "/a/b/c/d.txt"), "c/d.txt");
  EXPECT_EQ(relative_key("/a/b/", "/a/b/c"), "c");
  EXPECT_EQ(relative_key("/a/b", "/a/b"), "");
  EXPECT_EQ(relative_key("/a/b", "/a/bc/d"), "");
  EXPECT_EQ(relative_key("/a/b", "/a/b/x\\y"), "x\\y");
  EXPECT_EQ(relative_key("/a", "/a/\xFF.txt"), "\xEF\xBF\xBD.txt");
  EXPECT_EQ(relative_key("/a", "/a//b/./c"), "b/c");
  EXPECT_EQ(relative_key("a/b", "a/b/c"), "c");
}

std::string call(const char *method, const std::string &args) {
  char *p = oc_call(method, args.c_str());
  std::string s(p);
  oc_free(p);
  return s;
}

TEST_F(Trees, DiffFilesJsonMethod) {
  build(left(), {"a=1"});
  build(right(), {"a=2"});
  EXPECT_EQ(call("diff_files", R"({"left":")" + left() + R"(/a","right":")" + right() + "/a\"}"),
            R"({"ok":{"rows":[{"kind":"Changed","left_line":1,"right_line":1,"left":"1",)"
            R"("right":"2","left_changes":[{"start":0,"end":1}],)"
            R"("right_changes":[{"start":0,"end":1}]}],"change_starts":[0],"insertions":1,)"
            R"("deletions":1}})");
}

// Each side is decoded in its own encoding and line ending.
TEST_F(Trees, DiffFilesDecodesEachSide) {
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("one\r\ntwo\r\n")) utf16 += std::string{c, '\0'};
  build(left(), {"a=" + utf16});
  build(right(), {"b=one\ntwo\n"});
  auto r = oc::diff_files(left() + "/a", right() + "/b");
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.value().change_starts.empty());
  EXPECT_EQ(r.value().rows.size(), 2u);
}

TEST_F(Trees, DiffFilesFailsOnTheLeftFirst) {
  // The right side is a folder, which would fail differently.
  auto r = oc::diff_files(left() + "/missing", right());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), oc::CodeError::io("No such file or directory (os error 2)"));
  r = oc::diff_files(right(), left() + "/missing");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error(), oc::CodeError::io("No such file or directory (os error 2)"));
}

}  // namespace
