// The face against the real core library: every function whose operation
// this build's core has, called as the application calls it.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core_client.h"

namespace {

using namespace oc::client;
namespace fs = std::filesystem;

// Gives a test its own empty folder on disk. gtest builds a new fixture object for each test, so
// dir_ and the files in it are not shared between tests, and a test may use fixed names such as
// a.txt without clashing.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs a template that ends in six X characters and overwrites them in place, so it
    // is given the string's own buffer. dir_ is assigned afterwards, once tmpl holds the real
    // name.
    std::string tmpl = (fs::temp_directory_path() / "oc_client_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  // gtest runs this after a failed assertion in the test body too, so the folder goes away on
  // failure as well.
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }
  // Binary mode keeps the bytes exactly as given, which the encoding tests depend on. The stream
  // is a temporary, so it is flushed and closed at the end of the statement and the core sees the
  // whole file. The parent folder must already exist.
  void write(const std::string &name, std::string_view bytes) const {
    std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), bytes.size());
  }
  fs::path dir_;
};

TEST(RealCore, CoreVersion) { EXPECT_EQ(coreVersion(), OC_PROJECT_VERSION); }

TEST(RealCore, CallsFromManyThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so the strings do not move while the threads write to them.
  std::vector<std::string> got(8);
  for (size_t k = 0; k < got.size(); ++k)
    threads.emplace_back([&, k] {
      // Each thread assigns only its own got[k], so no lock is needed here. k is captured by value
      // because the loop goes on changing it; the rest is captured by reference and outlives the
      // threads thanks to the joins below.
      for (int n = 0; n < 200; ++n) got[k] = coreVersion();
    });
  for (auto &t : threads) t.join();
  for (const auto &g : got) EXPECT_EQ(g, OC_PROJECT_VERSION);
}

// Runs f and hands back the CodeError it throws, so that a test can look at both kind and message.
// An exception of another type passes through and gtest reports it as a failure of the test.
template <class F>
CodeError code_error_of(F &&f) {
  try {
    f();
  } catch (const CodeError &e) {
    return e;
  }
  // A non-fatal failure, since gtest's fatal assertions return without a value and cannot be used
  // in a function that returns one. The empty error below merely lets the caller carry on.
  ADD_FAILURE() << "no CodeError thrown";
  return CodeError::Invalid("");
}

// ---- fsops

TEST_F(TempDir, FilesAndFolders) {
  createFile(path("b.txt"));
  CodeError again = code_error_of([&] { createFile(path("b.txt")); });
  EXPECT_EQ(again.kind(), CodeError::Case::Invalid);
  EXPECT_EQ(again.msg(), "already exists");
  // Neither d nor d/e exists yet, so the missing parent has to be made as well.
  createFolder(path("d/e"));
  write(".hidden", "x");
  renamePath(path("b.txt"), path("a.txt"));

  // The folder now holds a.txt, d and .hidden. With false the hidden file is left out, giving 2
  // entries; with true, as further down, it counts and gives 3. The folder d comes before a.txt
  // although its name sorts after it.
  std::vector<DirEntry> shown = listDir(dir_.string(), false);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].name, "d");
  EXPECT_TRUE(shown[0].is_dir);
  // The modification time cannot be known beforehand, so it is copied from the result and this
  // line checks the remaining fields. The next line then requires a positive time.
  EXPECT_EQ(shown[1], (DirEntry{"a.txt", path("a.txt"), false, 0, shown[1].modified}));
  EXPECT_GT(shown[1].modified, 0);
  EXPECT_EQ(listDir(dir_.string(), true).size(), 3u);

  // Failures of the operating system come back as Io, with the system's text and error number in
  // the message, while a refusal such as the duplicate above is Invalid.
  CodeError missing = code_error_of([&] { listDir(path("none"), false); });
  EXPECT_EQ(missing.kind(), CodeError::Case::Io);
  EXPECT_EQ(missing.msg(), "No such file or directory (os error 2)");
}

TEST(RealCore, TextStats) {
  // Two lines, three words and five characters, the newline included. An empty text still counts
  // as one line.
  EXPECT_EQ(textStats("a b\nc"), (TextStats{2, 3, 5}));
  EXPECT_EQ(textStats(""), (TextStats{1, 0, 0}));
}

TEST(RealCore, FuzzyFilter) {
  std::vector<std::string> items = {"src/main.rs", "README.md", "Makefile"};
  // An empty pattern matches everything and keeps the input order, so the limit of 2 cuts off
  // Makefile. The next call shows that case is ignored.
  EXPECT_EQ(fuzzyFilter(items, "", 2), (std::vector<std::string>{"src/main.rs", "README.md"}));
  EXPECT_EQ(fuzzyFilter(items, "readme", 10), std::vector<std::string>{"README.md"});
  EXPECT_TRUE(fuzzyFilter({}, "x", 10).empty());
}

// A file name in Latin-1 once stopped the program here.
TEST(RealCore, InvalidUtf8ArgumentsAreRepairedNotFatal) {
  // E9 opens a three-byte UTF-8 sequence but a dot follows it, so that single byte becomes U+FFFD.
  // The result carries the repaired name, which no longer equals the string passed in.
  EXPECT_EQ(fuzzyFilter({"ok.txt", "caf\xE9.txt"}, "caf", 10),
            std::vector<std::string>{"caf\uFFFD.txt"});
  EXPECT_EQ(textStats("a\xFF b").words, 2u);
  // C3 is a lead byte with nothing after it, so a cut-off sequence at the end of the text is
  // repaired too.
  EXPECT_EQ(stripAccents("\xC3"), "\uFFFD");
}

// ---- tools

TEST(RealCore, AccentFolding) {
  // The last letter, U+0111, has no Unicode decomposition into d and a mark, so removing combining
  // marks alone would leave it unchanged.
  EXPECT_EQ(stripAccents("Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t \xC4\x91"), "Tieng Viet d");
  // Case is folded along with accents: the lower-case needle finds the capitalised, accented word.
  EXPECT_TRUE(accentInsensitiveContains("Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", "viet"));
  EXPECT_FALSE(accentInsensitiveContains("abc", "x"));
}

TEST(RealCore, TextTools) {
  std::vector<ToolInfo> tools = textTools();
  // Pins the size of the core's tool list, so adding or removing a tool there means changing this
  // number.
  EXPECT_EQ(tools.size(), 49u);
  CodeError e = code_error_of([] { runTextTool("no_such_tool", "x"); });
  EXPECT_EQ(e.kind(), CodeError::Case::Invalid);
  EXPECT_EQ(e.msg(), "unknown tool no_such_tool");
}

TEST(RealCore, ValidateJson) {
  // For valid input both numbers are zero and the message is empty. For the broken text below,
  // just the presence of a message is checked, not its wording.
  EXPECT_EQ(validateJson("{}"), (JsonCheck{true, 0, 0, ""}));
  JsonCheck bad = validateJson("{");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.message.empty());
}

TEST(RealCore, SummarizeNumbers) {
  // The words between the numbers are skipped: 1 + 2 + 3 = 6, and 6 / 3 = 2. These values are
  // exact in a double, so plain equality works.
  NumberSummary n = summarizeNumbers("1 and 2 and 3");
  EXPECT_EQ(n.count, 3u);
  EXPECT_EQ(n.sum, 6.0);
  EXPECT_EQ(n.average, 2.0);
}

// ---- encoding

TEST_F(TempDir, SaveAndOpenTextFiles) {
  // The text is passed with bare newlines and the line ending separately. Saving writes CR LF, and
  // opening turns it back into newlines and reports Crlf, so the text survives the round trip
  // unchanged.
  saveTextFile(path("f.txt"), "a\nb\n", "UTF-16LE", true, LineEnding::Crlf);
  DecodedText d = openTextFile(path("f.txt"));
  EXPECT_EQ(d, (DecodedText{"a\nb\n", "UTF-16LE", true, LineEnding::Crlf, false, false}));
  write("w.txt", "caf\xE9");
  // The byte E9 is é in windows-1252, and the text comes back as UTF-8, where é takes the two
  // bytes C3 A9.
  EXPECT_EQ(openTextFileAs(path("w.txt"), "windows-1252").text, "caf\xC3\xA9");
  EXPECT_EQ(code_error_of([&] { openTextFile(path("none")); }).kind(), CodeError::Case::Io);
  // The file exists, so the unknown encoding name is what fails, and that is Invalid; the missing
  // file above is Io.
  EXPECT_EQ(code_error_of([&] { openTextFileAs(path("w.txt"), "no-such"); }).kind(),
            CodeError::Case::Invalid);
}

TEST(RealCore, EncodeAndDecodeBytes) {
  Bytes b = encodeText("a\n", "UTF-16LE", true, LineEnding::Crlf);
  // Eight bytes: the byte order mark FF FE, then a, CR and LF as two bytes each with the low byte
  // first. The single newline of the input became CR LF.
  EXPECT_EQ(b, (Bytes{0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0}));
  EXPECT_EQ(decodeBytes(b).text, "a\n");
  EXPECT_EQ(decodeBytesAs(Bytes{'x', '\r'}, "UTF-8").eol, LineEnding::Cr);
  // The byte order mark settles the encoding but is not part of the reported name.
  EXPECT_EQ(detectEncoding(Bytes{0xEF, 0xBB, 0xBF, 'a'}), "UTF-8");
  EXPECT_EQ(supportedEncodings().size(), 23u);
  EXPECT_EQ(code_error_of([] { encodeText("a", "no-such", false, LineEnding::Lf); }).kind(),
            CodeError::Case::Invalid);
}

// ---- search

TEST(RealCore, FindAndReplace) {
  SearchOptions plain{"a", SearchMode::Normal, true, false, false};
  // A range is a start and an exclusive end: the two matches in "a b a" sit at offsets 0 and 4,
  // giving {0, 1} and {4, 5}.
  EXPECT_EQ(findAll("a b a", plain), (std::vector<TextRange>{{0, 1}, {4, 5}}));
  EXPECT_EQ(replaceAll("a b a", plain, "x", std::nullopt), (ReplaceResult{"x b x", 2}));
  // The range 2 to 5 covers "b a", so the first a stays as it is and the count is 1.
  EXPECT_EQ(replaceAll("a b a", plain, "x", TextRange{2, 5}), (ReplaceResult{"a b x", 1}));
  SearchOptions empty{"", SearchMode::Normal, true, false, false};
  CodeError e = code_error_of([&] { replaceAll("a", empty, "x", std::nullopt); });
  EXPECT_EQ(e, CodeError::Invalid("empty pattern"));
  SearchOptions regex{"(b)", SearchMode::Regex, true, false, false};
  // $1 stands for the first captured group, here b, and the brackets are copied literally.
  EXPECT_EQ(expandReplacement("b", regex, "[$1]"), "[b]");
}

TEST_F(TempDir, SearchAndReplaceInFolder) {
  write("a.txt", "one two\none\n");
  SearchOptions one{"one", SearchMode::Normal, true, false, false};
  FolderFilter all{"", "", false, false};
  FolderSearchReport r = searchFolder(dir_.string(), one, all);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].relative_path, "a.txt");
  EXPECT_EQ(r.total_matches, 2u);
  // Has to come after the search, because replacing rewrites the file and removes the two matches
  // counted above.
  FolderReplaceReport rr = replaceInFolder(dir_.string(), one, "1", all);
  EXPECT_EQ(rr.files_changed, 1u);
  EXPECT_EQ(rr.replacements, 2u);
}

TEST_F(TempDir, StreamingSearchThroughTheFace) {
  // Creates 400 files of 3005 bytes with one match each, about 1.2 MB to search.
  for (int i = 0; i < 400; ++i) {
    char name[32];
    // to_chars writes no terminator and returns the end of the digits. Its limit of 20 leaves 12
    // bytes of the 32 free, so the 5 bytes copied next, ".txt" and its NUL, fit and end the
    // string.
    auto end = std::to_chars(name, name + 20, i).ptr;
    std::memcpy(end, ".txt", 5);
    write(name, std::string(3000, 'x') + " one\n");
  }
  SearchOptions one{"one", SearchMode::Normal, true, false, false};
  FolderFilter all{"", "", false, false};
  FolderSearchReport plain = searchFolder(dir_.string(), one, all);

  // Run to its end: the plain report, and the batches hold its files.
  size_t batched = 0;
  // Returning true lets the search go on. Files arrive in batches through the callback, and the
  // complete report is still returned at the end.
  FolderSearchReport streamed = searchFolderStream(dir_.string(), one, all, [&](const auto &p) {
    batched += p.files.size();
    return true;
  });
  // The running time differs between two searches, so it is made equal before the reports are
  // compared as a whole.
  streamed.elapsed_ms = plain.elapsed_ms;
  EXPECT_EQ(streamed, plain);
  EXPECT_EQ(batched, plain.files.size());

  // A throwing callback: called once, its exception comes back unchanged.
  struct Mine {};
  int calls = 0;
  // Mine has no base class, so the expectation below can be met only if the very same exception
  // type travels back through the search to the caller.
  auto throwing = [&](const oc::FolderSearchProgress &) -> bool {
    ++calls;
    throw Mine{};
  };
  EXPECT_THROW(searchFolderStream(dir_.string(), one, all, throwing), Mine);
  EXPECT_EQ(calls, 1);

  // A bad pattern fails as the plain search does, before any progress.
  SearchOptions bad{"(", SearchMode::Regex, true, false, false};
  // The throwing callback left this at 1, so it is reset before the check that the bad pattern
  // causes no call.
  calls = 0;
  CodeError e = code_error_of([&] {
    searchFolderStream(dir_.string(), bad, all, [&](const auto &) { return ++calls, true; });
  });
  EXPECT_EQ(e, code_error_of([&] { searchFolder(dir_.string(), bad, all); }));
  EXPECT_EQ(calls, 0);
}

// ---- session

TEST_F(TempDir, SessionRoundTrip) {
  // One tab has no unsaved text and the other has a draft but an empty path, so the comparison
  // after loading also tells an absent text from a present one.
  Session s{
      dir_.string(),
      {{path("a.txt"), "a.txt", std::nullopt, "UTF-8", false, LineEnding::Lf, "Plain Text", 3},
       {"", "Untitled 1", std::string("draft"), "UTF-8", true, LineEnding::Crlf, "Markdown", 0}},
      1,
      {dir_.string()}};
  saveSession(path("session.json"), s);
  EXPECT_EQ(loadSession(path("session.json")), s);
  // A session file that does not exist gives a default session instead of an error, unlike
  // openTextFile, which throws Io for a missing file.
  EXPECT_EQ(loadSession(path("none.json")), Session{});
}

// ---- csv, diff, markdown, highlight, compare

TEST(RealCore, Csv) {
  EXPECT_EQ(detectCsvDelimiter("a;b\nc;d\n"), ";");
  CsvTable t = parseCsv("a,b\nc,d\n", ",", 100);
  EXPECT_EQ(t.rows, (std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}}));
  // Line numbers start at 1. The two rows are well below the limit of 100, so the table is not
  // truncated.
  EXPECT_EQ(t.row_lines, (std::vector<uint32_t>{1, 2}));
  EXPECT_FALSE(t.truncated);
}

TEST(RealCore, DiffTexts) {
  DiffResult same = diffTexts("a\nb\n", "a\nb\n");
  EXPECT_EQ(same.insertions, 0u);
  EXPECT_EQ(same.deletions, 0u);
  EXPECT_TRUE(same.change_starts.empty());
  DiffResult d = diffTexts("a\n", "a\nb\n");
  EXPECT_EQ(d.insertions, 1u);
  EXPECT_EQ(d.deletions, 0u);
}

TEST(RealCore, Markdown) {
  std::vector<MdHeading> h = markdownOutline("# Title\n\ntext\n\n## Sub\n");
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].level, 1);
  EXPECT_EQ(h[0].text, "Title");
  EXPECT_EQ(h[1].line, 5u);
  EXPECT_NE(markdownToHtml("*x*").find("<em>x</em>"), std::string::npos);
}

TEST(RealCore, Languages) {
  EXPECT_EQ(languageForPath("/notes/readme.md"), "Markdown");
  EXPECT_EQ(languageForPath("/data/t.csv"), "CSV");
  EXPECT_TRUE(highlight("", "Plain Text").empty());
}

TEST_F(TempDir, CompareFilesAndFolders) {
  fs::create_directories(dir_ / "l");
  fs::create_directories(dir_ / "r");
  // Both files are two bytes long, so their size cannot tell them apart and the content has to be
  // compared.
  write("l/a.txt", "x\n");
  write("r/a.txt", "y\n");
  write("l/only.txt", "");
  FolderCompareReport rep =
      compareFolders(path("l"), path("r"), FolderFilter{"", "", false, false});
  EXPECT_EQ(rep.different, 1u);
  EXPECT_EQ(rep.left_only, 1u);
  DiffResult d = diffFiles(path("l/a.txt"), path("r/a.txt"));
  EXPECT_FALSE(d.rows.empty());
  EXPECT_EQ(code_error_of([&] { diffFiles(path("none"), path("r/a.txt")); }).kind(),
            CodeError::Case::Io);
}

TEST_F(TempDir, ListFiles) {
  // The folders build, node_modules and .hidden are skipped with their contents. Build is kept, so
  // the match on folder names is case-sensitive; this also means the test needs a file system that
  // tells build from Build.
  for (const char *d : {"src", "build", "Build", "node_modules", ".hidden"})
    fs::create_directories(dir_ / d);
  for (const char *f :
       {"src/main.c", "build/out.o", "Build/x.c", "node_modules/a.js", ".hidden/b.c", "dist"})
    write(f, "");
  // dist is a plain file here and is listed. Paths are relative to the folder and sorted by byte
  // value, so the capital B comes first.
  EXPECT_EQ(listFiles(dir_.string(), 100),
            (std::vector<std::string>{"Build/x.c", "dist", "src/main.c"}));
  EXPECT_EQ(listFiles(dir_.string(), 1).size(), 1u);
  // A missing folder gives an empty list here, whereas listDir throws Io.
  EXPECT_TRUE(listFiles(path("none"), 100).empty());
}

TEST(RealCore, LanguageNames) {
  std::vector<std::string> names = languageNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "CSV"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Markdown"), 1);
  EXPECT_EQ(languageForFirstLine("an ordinary line of prose"), "");
}

TEST(RealCore, CsvSpansAndConversion) {
  // The offsets count UTF-16 units. The emoji takes two of them, so the second column runs from 2
  // to 4; counting bytes would end it at 6 and counting code points at 3.
  EXPECT_EQ(csvColumnSpans("a,\xF0\x9F\x98\x80", ","),
            (std::vector<ColumnSpan>{{0, 1, 0}, {2, 4, 1}}));
  // Empty input returns an empty result even for an unknown target; the same target is rejected
  // once there is something to convert.
  EXPECT_EQ(convertCsv("", ",", "nope"), "");
  EXPECT_EQ(code_error_of([] { convertCsv("a,b", ",", "nope"); }),
            CodeError::Invalid("unknown target nope"));
}

TEST(RealCore, MarkdownPages) {
  EXPECT_NE(markdownPreviewPage("# T", true, "#e6a50a").find("T"), std::string::npos);
  EXPECT_NE(markdownReaderPage("# T", false, "#e6a50a", 1.25f).find("T"), std::string::npos);
}
}  // namespace
