// The face against a test double of the core: every status, broken results,
// the bytes each argument crosses as, buffer ownership, and the interface
// check in a fresh process each (death tests run in a re-executed child).
#include "fake_core.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "client_values.h"
#include "core_client.h"
#include "frame/checksum.h"
#include "frame/operations.h"

namespace {

using namespace oc::client;
using Case = CoreInternalError::Case;

// The length comes from the view, so a NUL byte inside it is kept; a plain literal still ends at
// its first NUL. There is no length prefix, which matches how a bare text argument or result
// crosses.
std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Counts buffers around each test: SetUp notes how many are live and how many foreign frees were
// seen, and TearDown expects the same numbers. A test that leaves a buffer live on purpose must
// free it before it ends.
class FakeCore : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::reset();
    // Both counters are compared with a starting value rather than with zero, so what an earlier
    // test left behind does not fail this one.
    base_live_ = fake::live_buffers();
    base_foreign_ = fake::foreign_frees();
  }
  void TearDown() override {
    fake::reset();
    EXPECT_EQ(fake::live_buffers(), base_live_) << "a buffer was not released";
    EXPECT_EQ(fake::foreign_frees(), base_foreign_) << "a buffer was released twice";
  }
  // The reply stays in force until the next one is set, so one call here can serve several calls
  // of the face. Status stays 0 and the error buffer empty.
  static void reply_ok(std::vector<uint8_t> result) {
    fake::Reply r;
    r.result = std::move(result);
    fake::set_reply(r);
  }
  // The result stays empty here. Leaving out the error bytes means an error buffer of length 0,
  // which the face must also cope with.
  static void reply_status(int8_t status, std::vector<uint8_t> error = {}) {
    fake::Reply r;
    r.status = status;
    r.error = std::move(error);
    fake::set_reply(r);
  }
  long base_live_ = 0;

 private:
  long base_foreign_ = 0;
};

// ---- every function reaches its own entry with its arguments and lifts its result

struct FunctionCase {
  // Compared with the name the double recorded, and also used as the test's name, so it must be
  // unique and hold only letters, digits and underscores.
  std::string op;
  // Counts only what crosses in a buffer. A bool, u32 or f32 belongs in direct: encode_text takes
  // four arguments but has 3 buffers and one direct value.
  size_t buffers;  // argument buffers passed
  // Must decode exactly as the operation's result type, or the face throws or stops. Empty for
  // operations that return nothing or a bare bool.
  std::vector<uint8_t> reply;
  // Must call the face exactly once, since the test expects the call count to rise by one.
  std::function<void()> call;
  // A double holds each of these types exactly, so one list can be compared with ==. False is 0
  // and true is 1.
  std::vector<double> direct = {};  // bool, u32 and f32 arguments as passed
};

// The flags alternate true, false, true, so swapping two neighbours would change the encoded
// bytes.
const SearchOptions kOptions{"a", SearchMode::Regex, true, false, true};
const FolderFilter kFilter{"*.rs", "target", true, false};

// Builds both replies and expected arguments. A test that compares with enc cannot notice a wrong
// layout in encode_value itself; the tests that spell out bytes by hand do that.
template <class T>
std::vector<uint8_t> enc(const T &v) {
  return encode_value(v);
}

// One row for each operation; a new operation needs a row here and a place in module_order. Row
// order does not matter. Most calls check only the crossing, and some also check a lifted field.
std::vector<FunctionCase> function_cases() {
  // A text result is its bare bytes, so this single byte lifts as "x". Lists, records and byte
  // strings go through enc instead.
  std::vector<uint8_t> text = bytes_of("x");
  std::vector<uint8_t> bytes_val = {0xEF};
  return {
      {"core_version", 0, text, [] { EXPECT_EQ(coreVersion(), "x"); }},
      {"compare_folders", 3, enc(FolderCompareReport{}),
       [] { compareFolders("/l", "/r", kFilter); }},
      {"diff_files", 2, enc(DiffResult{}), [] { diffFiles("/l", "/r"); }},
      {"convert_csv", 3, text, [] { EXPECT_EQ(convertCsv("a,b", ",", "json"), "x"); }},
      {"csv_column_spans", 2, enc(std::vector<ColumnSpan>{{1, 2, 3}}),
       [] { EXPECT_EQ(csvColumnSpans("a", ",").at(0).column, 3u); }},
      {"detect_csv_delimiter", 1, text, [] { detectCsvDelimiter("a;b"); }},
      {"parse_csv", 2, enc(CsvTable{}), [] { parseCsv("a", ",", 10); }, {10}},
      {"diff_texts", 2, enc(DiffResult{}), [] { diffTexts("a", "b"); }},
      {"decode_bytes", 1, enc(DecodedText{}), [] { decodeBytes(std::vector<uint8_t>{1}); }},
      {"decode_bytes_as", 2, enc(DecodedText{}),
       [] { decodeBytesAs(std::vector<uint8_t>{1}, "UTF-8"); }},
      {"detect_encoding", 1, text, [] { detectEncoding(std::vector<uint8_t>{1}); }},
      {"encode_text",
       3,
       enc(std::vector<uint8_t>{0xEF}),
       [] { EXPECT_EQ(encodeText("a", "UTF-8", true, LineEnding::Cr), Bytes{0xEF}); },
       {1}},
      {"open_text_file", 1, enc(DecodedText{"t", "UTF-8", true, LineEnding::Crlf, false, true}),
       [] { EXPECT_EQ(openTextFile("/f").eol, LineEnding::Crlf); }},
      {"open_text_file_as", 2, enc(DecodedText{}), [] { openTextFileAs("/f", "UTF-16LE"); }},
      {"save_text_file",
       4,
       {},
       [] { saveTextFile("/f", "t", "UTF-8", false, LineEnding::Lf); },
       {0}},
      {"supported_encodings", 0, enc(std::vector<std::string>{"UTF-8"}),
       [] { EXPECT_EQ(supportedEncodings(), std::vector<std::string>{"UTF-8"}); }},
      {"create_file", 1, {}, [] { createFile("/f"); }},
      {"create_folder", 1, {}, [] { createFolder("/d"); }},
      {"fuzzy_filter", 2, enc(std::vector<std::string>{}), [] { fuzzyFilter({"a"}, "a", 5); }, {5}},
      {"language_for_path", 1, text, [] { languageForPath("/a.rs"); }},
      {"list_dir", 1, enc(std::vector<DirEntry>{}), [] { listDir("/d", true); }, {1}},
      {"list_files", 1, enc(std::vector<std::string>{}), [] { listFiles("/d", 100); }, {100}},
      {"rename_path", 2, {}, [] { renamePath("/a", "/b"); }},
      {"text_stats", 1, enc(TextStats{1, 2, 3}), [] { EXPECT_EQ(textStats("a").chars, 3u); }},
      {"highlight", 2, enc(std::vector<HighlightSpan>{}), [] { highlight("a", "Rust"); }},
      {"language_for_first_line", 1, text, [] { languageForFirstLine("#!/bin/sh"); }},
      {"language_names", 0, enc(std::vector<std::string>{}), [] { languageNames(); }},
      {"markdown_outline", 1, enc(std::vector<MdHeading>{}), [] { markdownOutline("# a"); }},
      {"markdown_preview_page", 2, text, [] { markdownPreviewPage("# a", true, "#fff"); }, {1}},
      {"markdown_reader_page",
       2,
       text,
       [] { markdownReaderPage("# a", false, "#fff", 1.5f); },
       {0, 1.5}},
      {"markdown_to_html", 1, text, [] { markdownToHtml("# a"); }},
      {"expand_replacement", 3, text, [] { expandReplacement("a", kOptions, "$0"); }},
      {"find_all", 2, enc(std::vector<TextRange>{{5, 9}}),
       [] {
         // The parentheses keep the comma inside the braces from splitting the macro's arguments.
         EXPECT_EQ(findAll("a", kOptions), (std::vector<TextRange>{{5, 9}}));
       }},
      {"replace_all", 4, enc(ReplaceResult{"b", 1}),
       [] { EXPECT_EQ(replaceAll("a", kOptions, "b", std::nullopt).count, 1u); }},
      {"replace_in_folder", 4, enc(FolderReplaceReport{}),
       [] { replaceInFolder("/d", kOptions, "b", kFilter); }},
      {"search_folder", 3, enc(FolderSearchReport{}),
       [] { searchFolder("/d", kOptions, kFilter); }},
      {"search_folder_stream", 3, enc(FolderSearchReport{}),
       [] { searchFolderStream("/d", kOptions, kFilter, [](const auto &) { return true; }); }},
      {"load_session", 1, enc(Session{}), [] { loadSession("/s.json"); }},
      {"save_session", 2, {}, [] { saveSession("/s.json", Session{}); }},
      {"accent_insensitive_contains", 2, {}, [] { accentInsensitiveContains("Ă", "a"); }},
      {"run_text_tool", 2, text, [] { runTextTool("sort_asc", "b\na"); }},
      {"strip_accents", 1, text, [] { stripAccents("é"); }},
      {"summarize_numbers", 1, enc(NumberSummary{}), [] { summarizeNumbers("1 2"); }},
      {"text_tools", 0, enc(std::vector<ToolInfo>{}), [] { textTools(); }},
      {"validate_json", 1, enc(JsonCheck{}), [] { validateJson("{}"); }},
  };
}

// Deriving from FakeCore gives every row the buffer checks of TearDown, which is where a leak or a
// double release shows up.
class EveryFunction : public FakeCore, public ::testing::WithParamInterface<FunctionCase> {};

// The reply is set first, then the one call is made, then the double's record is compared with the
// row.
TEST_P(EveryFunction, CallsItsEntryAndReleasesEveryBuffer) {
  const FunctionCase &c = GetParam();
  reply_ok(c.reply);
  int before = fake::calls();
  c.call();
  EXPECT_EQ(fake::calls(), before + 1);
  fake::Call seen = fake::last_call();
  EXPECT_EQ(seen.op, c.op);
  EXPECT_EQ(seen.buffers.size(), c.buffers);
  // The lengths are compared too, so a row with an empty list proves that no direct argument was
  // passed.
  EXPECT_EQ(seen.direct, c.direct);
}

// The generator names each test after its operation, so a failure points at the row. A repeated
// name is refused by GoogleTest.
INSTANTIATE_TEST_SUITE_P(Table, EveryFunction, ::testing::ValuesIn(function_cases()),
                         [](const auto &info) { return info.param.op; });

// Only the count is checked here. Together with the unique names, and with each row proving which
// entry it reaches, an equal count means no operation was left out.
TEST(EveryFunctionList, CoversAllOperations) {
  EXPECT_EQ(function_cases().size(), oc::abi::kOperationCount);
}

// ---- what each argument crosses as

TEST_F(FakeCore, TextArgumentsCrossAsTheirBytesAlone) {
  reply_ok(enc(TextStats{}));
  textStats("abc");
  EXPECT_EQ(fake::last_call().buffers.at(0), bytes_of("abc"));
  textStats("");
  EXPECT_TRUE(fake::last_call().buffers.at(0).empty());
  // The explicit length is needed: built from the bare literal, the view would end at the NUL and
  // the test would send only "a".
  textStats(std::string_view("a\0b", 3));
  EXPECT_EQ(fake::last_call().buffers.at(0), (std::vector<uint8_t>{'a', 0, 'b'}));
}

// A Latin-1 file name on the user's disk must not stop a function that
// cannot fail: every text crosses as valid UTF-8, each invalid sequence
// replaced by U+FFFD, at the top level and inside records and lists.
TEST_F(FakeCore, InvalidUtf8CrossesRepaired) {
  reply_ok(enc(std::vector<std::string>{}));
  // In UTF-8, E9 opens a three-byte sequence, but here a dot or the end follows. That one byte
  // becomes one U+FFFD and ".txt" survives.
  fuzzyFilter({"ok.txt", "caf\xE9.txt"}, "caf\xE9", 10);
  fake::Call c = fake::last_call();
  EXPECT_EQ(c.buffers.at(0), enc(std::vector<std::string>{"ok.txt", "caf\uFFFD.txt"}));
  EXPECT_EQ(c.buffers.at(1), bytes_of("caf\uFFFD"));

  reply_ok(enc(std::vector<TextRange>{}));
  SearchOptions o = kOptions;
  // C3 needs a continuation byte and "(" is none, so only C3 is replaced and the parenthesis
  // stays.
  o.pattern = "\xC3(";
  findAll("\xED\xA0\x80", o);  // a surrogate's encoding is invalid too
  c = fake::last_call();
  // A0 may not follow ED, so the sequence breaks after its first byte, and the two bytes left are
  // invalid on their own: three bytes give three U+FFFD.
  EXPECT_EQ(c.buffers.at(0), bytes_of("\uFFFD\uFFFD\uFFFD"));
  SearchOptions repaired = o;
  repaired.pattern = "\uFFFD(";
  EXPECT_EQ(c.buffers.at(1), enc(repaired));

  reply_ok({});
  Session session;
  session.tabs.push_back(SessionTab{});
  // The bad byte sits in a record inside a list inside a record, so the repair has to reach every
  // level of the encoding.
  session.tabs[0].unsaved_text = "x\xFFy";
  saveSession("/s", session);
  Session want = session;
  want.tabs[0].unsaved_text = "x\uFFFDy";
  EXPECT_EQ(fake::last_call().buffers.at(1), enc(want));
}

TEST_F(FakeCore, OptionalRangeCrossesAsTagAndBounds) {
  reply_ok(enc(ReplaceResult{}));
  replaceAll("t", kOptions, "r", std::nullopt);
  // An absent range is the tag 0 alone, with no bounds after it.
  EXPECT_EQ(fake::last_call().buffers.at(3), (std::vector<uint8_t>{0}));
  replaceAll("t", kOptions, "r", TextRange{5, 9});
  // Tag 1, then the bounds 5 and 9 as four bytes each, high byte first.
  EXPECT_EQ(fake::last_call().buffers.at(3), (std::vector<uint8_t>{1, 0, 0, 0, 5, 0, 0, 0, 9}));
  // Read in order: pattern length 1, "a", the mode as the four-byte number 3, then one byte for
  // each flag: 1, 0, 1.
  EXPECT_EQ(fake::last_call().buffers.at(1),
            (std::vector<uint8_t>{0, 0, 0, 1, 'a', 0, 0, 0, 3, 1, 0, 1}));
}

TEST_F(FakeCore, EnumBytesAndDirectArgumentsCross) {
  reply_ok({});
  saveTextFile("/p", "t", "UTF-8", true, LineEnding::Crlf);
  fake::Call c = fake::last_call();
  // The line ending is the fourth argument buffer, at index 3, although it is the fifth argument:
  // the bool before it crosses directly. Crlf is the four-byte number 2.
  EXPECT_EQ(c.buffers.at(3), (std::vector<uint8_t>{0, 0, 0, 2}));
  EXPECT_EQ(c.direct, std::vector<double>{1});

  reply_ok(bytes_of("x"));
  detectEncoding(std::vector<uint8_t>{0xEF, 0xBB, 0xBF});
  // Unlike text, a byte argument carries its length in front: 3, then the three bytes.
  EXPECT_EQ(fake::last_call().buffers.at(0), (std::vector<uint8_t>{0, 0, 0, 3, 0xEF, 0xBB, 0xBF}));

  // The "x" reply set above still applies, as this function returns text too. 1.25 is exact in an
  // f32, so the comparison as a double holds.
  markdownReaderPage("m", true, "a", 1.25f);
  EXPECT_EQ(fake::last_call().direct, (std::vector<double>{1, 1.25}));

  reply_ok(enc(std::vector<std::string>{}));
  fuzzyFilter({"ab", ""}, "q", 7);
  c = fake::last_call();
  // The list starts with its count, 2; then each string has its own length, so the empty one is
  // just four zero bytes.
  EXPECT_EQ(c.buffers.at(0), (std::vector<uint8_t>{0, 0, 0, 2, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0}));
  EXPECT_EQ(c.direct, std::vector<double>{7});
}

// ---- results

TEST_F(FakeCore, RecordResultWithExtraOrMissingBytesThrows) {
  // The same good encoding is broken both ways: one byte too many is found after the record is
  // read, and one byte too few while its last field is read. Each has its own error kind.
  auto good = enc(ReplaceResult{"b", 1});
  auto extra = good;
  extra.push_back(0);
  reply_ok(extra);
  try {
    replaceAll("a", kOptions, "b", std::nullopt);
    FAIL() << "no throw";
  } catch (const CoreInternalError &e) {
    EXPECT_EQ(e.kind(), Case::incompleteData);
  }
  auto short_ = good;
  short_.pop_back();
  reply_ok(short_);
  try {
    replaceAll("a", kOptions, "b", std::nullopt);
    FAIL() << "no throw";
  } catch (const CoreInternalError &e) {
    EXPECT_EQ(e.kind(), Case::bufferOverflow);
  }
}

// A function that declares no error has no way to report a bad result, so the process ends with
// the kind in its message. The statement runs in a child, so buffers cut off there do not upset
// the parent's counts.
TEST_F(FakeCore, InfallibleFunctionStopsOnBrokenResult) {
  auto extra = enc(TextStats{});
  extra.push_back(0);
  reply_ok(extra);
  EXPECT_DEATH(textStats("a"), "incompleteData");
  // Four bytes end before the record does, so the read runs out of data.
  reply_ok({0, 0, 0, 1});
  EXPECT_DEATH(textStats("a"), "bufferOverflow");
}

TEST_F(FakeCore, TextResults) {
  fake::Reply r;
  // A result buffer with null data must lift as an empty string, not be read through.
  r.result_without_data = true;
  fake::set_reply(r);
  EXPECT_EQ(coreVersion(), "");
  reply_ok({'a', 0xFF, 'b'});
  // The literal is split because a hex escape takes every hex digit that follows, and "b" is one:
  // \xBDb would be a single escape.
  EXPECT_EQ(coreVersion(),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(FakeCore, AnyNonZeroBoolResultIsTrue) {
  fake::Reply r;
  // Only 0 counts as false; comparing the result with 1 would turn this 2 into false.
  r.bool_result = 2;
  fake::set_reply(r);
  EXPECT_TRUE(accentInsensitiveContains("a", "a"));
  r.bool_result = 0;
  fake::set_reply(r);
  EXPECT_FALSE(accentInsensitiveContains("a", "a"));
}

// ---- statuses

TEST_F(FakeCore, Status1ThrowsTheCoreErrorUnchanged) {
  // The error buffer holds an encoded CodeError. Case and message must both arrive as the core
  // sent them, with nothing added.
  reply_status(1, enc(CodeError::Invalid("already exists")));
  try {
    createFile("/f");
    FAIL() << "no throw";
  } catch (const CodeError &e) {
    EXPECT_EQ(e.kind(), CodeError::Case::Invalid);
    EXPECT_EQ(e.msg(), "already exists");
  }
  reply_status(1, enc(CodeError::Io("No such file or directory (os error 2)")));
  EXPECT_THROW(openTextFile("/missing"), CodeError);
}

TEST_F(FakeCore, Status1WithUnreadableErrorThrowsItsLiftFailure) {
  // The first four bytes are the case tag, and 3 names no CodeError case; the rest would be an
  // empty message. The caller then gets the decoding failure in place of a CodeError.
  reply_status(1, {0, 0, 0, 3, 0, 0, 0, 0});
  try {
    createFile("/f");
    FAIL() << "no throw";
  } catch (const CoreInternalError &e) {
    EXPECT_EQ(e.kind(), Case::unexpectedEnumCase);
  }
  auto extra = enc(CodeError::Io("x"));
  // A readable error followed by a stray byte is refused as well.
  extra.push_back(1);
  reply_status(1, extra);
  EXPECT_THROW(createFile("/f"), CoreInternalError);
}

// Without an error type the buffer cannot be decoded, so the stop message names the status and not
// the "x" inside.
TEST_F(FakeCore, Status1FromAnInfallibleOperationStops) {
  reply_status(1, enc(CodeError::Io("x")));
  EXPECT_DEATH(textStats("a"), "unexpectedCallError.*CALL_ERROR but no errorClass specified");
}

TEST_F(FakeCore, Status2IsCorePanic) {
  struct P {
    std::vector<uint8_t> error;
    bool without_data;
    std::string message;
  };
  // No bytes give the fixed panic text; an invalid byte is repaired as in any text; a length of 4
  // with null data gives an empty message, not the fixed text.
  for (const P &p : std::vector<P>{{{}, false, std::string(kCorePanicText)},
                                   {bytes_of("boom \xFF"), false, "boom \xEF\xBF\xBD"},
                                   {bytes_of("xxxx"), true, ""}}) {
    fake::Reply r;
    r.status = 2;
    r.error = p.error;
    r.error_without_data = p.without_data;
    fake::set_reply(r);
    try {
      renamePath("/a", "/b");
      ADD_FAILURE() << "no throw";
    } catch (const CoreInternalError &e) {
      EXPECT_EQ(e.kind(), Case::corePanic);
      EXPECT_EQ(e.message(), p.message);
      EXPECT_EQ(e.localizedDescription(), p.message);
    }
  }
}

TEST_F(FakeCore, Status2FromAnInfallibleOperationStopsWithTheMessage) {
  reply_status(2, bytes_of("Failed to convert arg 'text'"));
  EXPECT_DEATH(highlight("a", "Rust"), "corePanic: Failed to convert arg 'text'");
}

// Even createFile, which can throw, ends the process on this status, so a caller cannot catch it.
TEST_F(FakeCore, Status3StopsEveryFunction) {
  reply_status(3);
  EXPECT_DEATH(createFile("/f"), "Cancellation not supported yet");
  EXPECT_DEATH(languageNames(), "Cancellation not supported yet");
}

TEST_F(FakeCore, UnknownStatusThrowsAndLeavesTheErrorBuffer) {
  // 200 does not fit an int8_t and arrives as -56, so a negative status must also land in the
  // unknown case.
  reply_status(static_cast<int8_t>(200), bytes_of("left alone"));
  long before = fake::live_buffers();
  try {
    createFolder("/d");
    FAIL() << "no throw";
  } catch (const CoreInternalError &e) {
    EXPECT_EQ(e.kind(), Case::unexpectedCallStatusCode);
  }
  // The face cannot tell what an unknown status put in the error buffer, so it stays live: exactly
  // one more than before.
  EXPECT_EQ(fake::live_buffers(), before + 1);
  // Without this, the buffer left above would fail the leak check in TearDown.
  fake::free_live();
}

// 4 is the first value past the known statuses 0 to 3.
TEST_F(FakeCore, UnknownStatusStopsAnInfallibleFunction) {
  reply_status(4);
  EXPECT_DEATH(stripAccents("a"), "unexpectedCallStatusCode");
}

TEST_F(FakeCore, FailedBufferOperationsStop) {
  reply_ok(bytes_of("x"));
  // createFile has to make a buffer for its path, so the failure comes before the operation
  // itself. It stops even though createFile can throw.
  fake::fail_from_bytes(2);
  EXPECT_DEATH(createFile("/f"), "corePanic");
  // Turned off again so that the next stop can come only from buffer_free. coreVersion passes no
  // buffers and fails on releasing its result.
  fake::fail_from_bytes(0);
  fake::fail_free(2);
  EXPECT_DEATH(coreVersion(), "corePanic");
  fake::fail_free(0);
}

TEST_F(FakeCore, ThrowingFunctionThrowsEachTimeAndKeepsWorking) {
  reply_status(1, enc(CodeError::Invalid("empty pattern")));
  // Each round receives a fresh error buffer; TearDown would show one missed release among the
  // three.
  for (int k = 0; k < 3; ++k) EXPECT_THROW(findAll("a", kOptions), CodeError);
  reply_ok(enc(std::vector<TextRange>{}));
  EXPECT_TRUE(findAll("a", kOptions).empty());
}

// ---- the interface check, each in a fresh process

// The library root, then the modules alphabetically, each module's operations
// alphabetically.
std::vector<std::string> module_order() {
  // Each piece ends in a space because adjacent literals are joined; without it the last word of
  // one line would merge with the first of the next.
  const char *text =
      "core_version "
      "compare_folders diff_files "
      "convert_csv csv_column_spans detect_csv_delimiter parse_csv "
      "diff_texts "
      "decode_bytes decode_bytes_as detect_encoding encode_text open_text_file open_text_file_as "
      "save_text_file supported_encodings "
      "accent_insensitive_contains create_file create_folder fuzzy_filter list_dir rename_path "
      "strip_accents text_stats "
      "highlight language_for_first_line language_for_path language_names "
      "markdown_outline markdown_preview_page markdown_reader_page markdown_to_html "
      "expand_replacement find_all replace_all "
      "load_session save_session "
      "run_text_tool summarize_numbers text_tools validate_json "
      "list_files replace_in_folder search_folder search_folder_stream ";
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// _exit skips exit handlers and static destructors, which should not run in a death test's child.
// stderr is unbuffered, so the message still gets out.
[[noreturn]] void exit_with(bool ok, const char *why) {
  if (!ok) fputs(why, stderr);
  _exit(ok ? 0 : 1);
}

// These tests set up the double inside the statement, because only the child starts with the check
// not yet run. The second textStats call shows that it is not repeated.
TEST(InterfaceCheck, ReadsContractThenEveryChecksumInModuleOrderOnce) {
  EXPECT_EXIT(
      {
        fake::Reply r;
        r.result = enc(TextStats{});
        fake::set_reply(r);
        textStats("a");
        textStats("b");
        bool ok = fake::contract_reads() == 1 && fake::checksums_read() == module_order();
        exit_with(ok, "the check did not run once in module order\n");
      },
      ::testing::ExitedWithCode(0), "");
}

// replaceAll passes four buffers, so a check made too late would hit the trap. Its exit by code 9
// is not a SIGABRT, and the test would fail.
TEST(InterfaceCheck, ContractMismatchStopsBeforeAnyArgumentOrChecksum) {
  EXPECT_EXIT(
      {
        fake::set_contract_version(77);
        fake::trap_after_mismatch(true);  // a checksum read exits 8, a buffer 9
        replaceAll("a", kOptions, "b", std::nullopt);
      },
      ::testing::KilledBySignal(SIGABRT), "contract version of the core library \\(77\\).*rebuild");
}

// decode_bytes is ninth in the order, so many checksums remain to be read, and one more read would
// exit with 8. textStats is called to show that a mismatch in one operation stops the others too.
TEST(InterfaceCheck, ChecksumMismatchStopsAndReadsNoFurther) {
  EXPECT_EXIT(
      {
        fake::set_wrong_checksum("decode_bytes");
        fake::trap_after_mismatch(true);
        textStats("a");
      },
      ::testing::KilledBySignal(SIGABRT), "checksum of the core operation decode_bytes.*rebuild");
}

// coreVersion makes no argument buffers, so a check tied to passing arguments would miss it.
TEST(InterfaceCheck, FunctionsWithoutArgumentsStopToo) {
  EXPECT_EXIT(
      {
        fake::set_wrong_checksum("validate_json");
        coreVersion();
      },
      ::testing::KilledBySignal(SIGABRT), "validate_json");
}

// A function of its own because the comma in the declaration of a and b would split the arguments
// of EXPECT_EXIT.
void race_first_calls() {
  fake::Reply r;
  r.result = bytes_of("0.1.0");
  fake::set_reply(r);
  // The slow contract read holds the first caller inside the check long enough for the second to
  // arrive.
  fake::set_contract_delay_ms(100);
  std::atomic<int> ready{0};
  std::string a, b;
  auto first = [&ready](std::string *out) {
    ready.fetch_add(1);
    // Each thread spins until both have counted themselves in, so their calls start nearly
    // together.
    while (ready.load() < 2) {
    }
    *out = coreVersion();
  };
  std::thread t1(first, &a);
  std::thread t2(first, &b);
  t1.join();
  t2.join();
  // Two checks would show as two contract reads or twice the checksums. The strings are read only
  // after both joins, so the threads no longer write them.
  bool ok = a == "0.1.0" && b == "0.1.0" && fake::contract_reads() == 1 &&
            fake::checksums_read().size() == oc::abi::kOperationCount;
  exit_with(ok, "racing first calls did not share one check\n");
}

TEST(InterfaceCheck, RacingFirstCallsRunOneCheck) {
  EXPECT_EXIT(race_first_calls(), ::testing::ExitedWithCode(0), "");
}

// The delay lets the second call arrive while the first is still checking. If both calls returned,
// the exit with 0 would not match the expected SIGABRT.
void race_into_mismatch() {
  fake::set_contract_version(99);
  fake::set_contract_delay_ms(50);
  std::thread t1([] { coreVersion(); });
  std::thread t2([] { coreVersion(); });
  t1.join();
  t2.join();
  _exit(0);  // neither call may return
}

// The application keeps its unsaved text through a stop: the handler runs
// on the failing thread, with the message, before the program ends.
TEST(FatalHandler, RunsWithTheMessageBeforeTheStop) {
  // The pattern also fixes the order: the "Fatal error" line comes first, then the handler's line
  // with the same message. The handler uses write, so its line does not wait in a buffer.
  EXPECT_DEATH(
      {
        setFatalHandler([](std::string_view message) {
          std::string line = "handler ran: " + std::string(message) + "\n";
          (void)!::write(2, line.data(), line.size());
        });
        fake::Reply r;
        r.status = 1;
        r.error = enc(CodeError::Io("x"));
        fake::set_reply(r);
        textStats("a");
      },
      "Fatal error: .*unexpectedCallError.*\n.*handler ran: Unexpected error from the core: "
      "CoreInternalError.unexpectedCallError");
}

// The nested stop prints its own message but must not call the handler again, or the two would
// recurse without end.
TEST(FatalHandler, AStopInsideTheHandlerEndsAtOnce) {
  EXPECT_DEATH(
      {
        setFatalHandler([](std::string_view) { fatalStop("again"); });
        fatalStop("first");
      },
      "Fatal error: first\n.*Fatal error: again");
}

TEST(InterfaceCheck, RacingFirstCallsBothStopOnMismatch) {
  EXPECT_EXIT(race_into_mismatch(), ::testing::KilledBySignal(SIGABRT), "contract version");
}

}  // namespace

// The style is set after InitGoogleTest, so it wins over a flag on the command line. The result of
// RUN_ALL_TESTS must be returned, or failures would not reach the exit code.
int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Each death test re-runs the binary, so the once-per-process check starts
  // afresh in the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return RUN_ALL_TESTS();
}
