#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "olmaris_code.h"
#include "search/search.h"
#include "walk/folder_search.h"
#include "frame/util.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder; HOME and XDG_CONFIG_HOME point at an empty place so the
// machine's git configuration cannot reach the walk.
class Folder : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/oc-search-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    fs::create_directories(base_ / "home");
    for (const char *v : {"HOME", "XDG_CONFIG_HOME"}) {
      const char *old = std::getenv(v);
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(v, (base_ / "home").c_str(), 1);
    }
    root_ = base_ / "root";
    fs::create_directories(root_);
  }
  void TearDown() override {
    for (auto &[name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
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
  oc::FolderSearchReport search(const oc::SearchOptions &o, const oc::FolderFilter &f = {}) {
    auto r = oc::search_folder(root_.string(), o, f);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().msg);
    return r.ok() ? r.value() : oc::FolderSearchReport{};
  }
  oc::FolderReplaceReport replace(const oc::SearchOptions &o, const std::string &rep) {
    auto r = oc::replace_in_folder(root_.string(), o, rep, oc::FolderFilter{});
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().msg);
    return r.ok() ? r.value() : oc::FolderReplaceReport{};
  }
  std::string path(const std::string &rel) { return (root_ / rel).string(); }

  fs::path base_, root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
  EXPECT_EQ(f.matches[1].start, 12u);
  EXPECT_EQ(f.matches[0].line_text, astral + " needle x needle");
  // Columns count on the whole line even where line_text is cut.
  EXPECT_EQ(f.matches[2].line, 5u);
  EXPECT_EQ(f.matches[2].start, 401u);
  EXPECT_EQ(f.matches[2].line_text, std::string(400, 'b') + "\xE2\x80\xA6");
  EXPECT_EQ(f.matches[3].line_text, std::string(394, 'c') + "needle");
  EXPECT_EQ(rep.total_matches, 4u);
  EXPECT_EQ(rep.files_searched, 1u);
  EXPECT_FALSE(rep.truncated);

  // A match over a line end is reported on its first line, clipped there.
  auto multi = search(opts("nee\ndle", oc::SearchMode::Extended));
  ASSERT_EQ(multi.total_matches, 1u);
  EXPECT_EQ(multi.files[0].matches[0].line, 3u);
  EXPECT_EQ(multi.files[0].matches[0].start, 6u);
  EXPECT_EQ(multi.files[0].matches[0].end, 9u);
  EXPECT_EQ(multi.files[0].matches[0].line_text, "split nee");

  // A match on the LF itself is an empty range at the end of the line it ends.
  auto lf = search(opts("\\n", oc::SearchMode::Extended));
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
  EXPECT_EQ(rep.files[0].relative_path, "B.txt");
  EXPECT_EQ(rep.files[1].relative_path, "a.txt");
  EXPECT_EQ(rep.files[2].relative_path, "sub/c.txt");
  EXPECT_EQ(rep.files[2].encoding, "UTF-8");
  EXPECT_EQ(rep.files_searched, 4u);  // the binary file is not counted
}

TEST_F(Folder, CrlfAndMarkedFilesAreSearchedDecoded) {
  file("crlf.txt", "a\r\nx needle\r\n");
  file("bom.txt", "\xEF\xBB\xBFneedle\n");
  auto rep = search(opts("needle$", oc::SearchMode::Regex));
  ASSERT_EQ(rep.files.size(), 2u);
  EXPECT_EQ(rep.files[0].relative_path, "bom.txt");
  EXPECT_EQ(rep.files[0].matches[0].start, 0u);
  EXPECT_EQ(rep.files[1].matches[0].line, 2u);
  EXPECT_EQ(rep.files[1].matches[0].line_text, "x needle");
}

TEST_F(Folder, SizeLimitIsInclusive) {
  std::string big(33554432, 'a');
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
    name += static_cast<char>('a' + i / 10);
    name += static_cast<char>('a' + i % 10);
    file(name + ".txt", std::string(600, 'x'));
  }
  auto first = search(opts("x"));
  EXPECT_TRUE(first.truncated);
  EXPECT_EQ(first.total_matches, 20000u);
  EXPECT_EQ(first.files.size(), 34u);
  EXPECT_EQ(first.files_searched, 34u);
  for (int k = 0; k < 3; ++k) {
    auto again = search(opts("x"));
    again.elapsed_ms = first.elapsed_ms;
    EXPECT_EQ(again, first);
  }
}

TEST_F(Folder, ExactlyTheLimitIsTruncated) {
  file("a.txt", std::string(20000, 'x'));
  auto rep = search(opts("x"));
  EXPECT_TRUE(rep.truncated);
  EXPECT_EQ(rep.total_matches, 20000u);
}

TEST_F(Folder, FiltersAndErrors) {
  file("a.md", "needle");
  file("docs/b.md", "needle");
  file("c.rs", "needle");
  oc::FolderFilter f;
  f.include = "*.md; *.txt";
  f.exclude = "docs/";
  auto rep = search(opts("needle"), f);
  ASSERT_EQ(rep.files.size(), 1u);
  EXPECT_EQ(rep.files[0].relative_path, "a.md");

  f.include = "[";
  auto bad_glob = oc::search_folder(root_.string(), opts("needle"), f);
  ASSERT_FALSE(bad_glob.ok());
  EXPECT_NE(bad_glob.error().msg.find("'['"), std::string::npos);
  auto bad_pattern = oc::replace_in_folder(root_.string(), opts("(", oc::SearchMode::Regex), "x",
                                           oc::FolderFilter{});
  ASSERT_FALSE(bad_pattern.ok());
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
  auto rep = replace(opts("tr\xC3\xA8s"), "TR\xC3\x88S");
  EXPECT_EQ(rep.files_changed, 1u);
  EXPECT_EQ(rep.replacements, 2u);
  EXPECT_TRUE(rep.skipped.empty());
  std::string want = fr;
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
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().msg, "pattern too complex");
  auto rep = replace(o, "baz");
  ASSERT_EQ(rep.skipped.size(), 1u);
  EXPECT_EQ(rep.skipped[0], path("a-slow.txt") + ": invalid input: pattern too complex");
  EXPECT_EQ(read("a-slow.txt"), slow);
  EXPECT_EQ(rep.files_changed, 1u);
  EXPECT_EQ(read("b-plain.txt"), "one baz\n");
}

TEST_F(Folder, FolderThatRefusesNewFilesIsNeverWrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root creates files in any folder";
  file("locked/a.txt", "one needle\n");
  fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  auto rep = replace(opts("needle"), "pin");
  fs::permissions(root_ / "locked", fs::perms::owner_all);
  EXPECT_EQ(rep.files_changed, 0u);
  ASSERT_EQ(rep.skipped.size(), 1u);
  EXPECT_EQ(rep.skipped[0], path("locked/a.txt") + ": I/O error: Permission denied (os error 13)");
  EXPECT_EQ(read("locked/a.txt"), "one needle\n");
}

TEST(ValidUtf8, AgreesWithTheLibraryCheck) {
  const std::string padding = "abcdefghijklmno";  // shifts every case over the 8-byte steps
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
      std::string s = padding.substr(0, k) + c + padding.substr(k);
      EXPECT_EQ(oc::detail::valid_utf8(reinterpret_cast<const uint8_t *>(s.data()), s.size()),
                oc::is_valid_utf8(s))
          << k << " " << c;
    }
  }
}

TEST_F(Folder, JsonMethods) {
  file("a.txt", "one needle\n");
  std::string args = "{\"root\":\"" + root_.string() +
                     "\",\"options\":[\"needle\",\"Normal\",true,false,false],"
                     "\"filter\":[\"\",\"\",true,false],\"replacement\":\"pin\"}";
  char *out = oc_call("replace_in_folder", args.c_str());
  EXPECT_EQ(std::string(out), R"({"ok":{"files_changed":1,"replacements":1,"skipped":[]}})");
  oc_free(out);
  EXPECT_EQ(read("a.txt"), "one pin\n");
  out = oc_call("search_folder", args.c_str());
  EXPECT_NE(std::string(out).find("\"total_matches\":0"), std::string::npos) << out;
  oc_free(out);
}

}  // namespace
