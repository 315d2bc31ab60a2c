// The application's half of the value encoding: the byte layouts the core
// writes, read back and written again, and every way a result can be broken.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "client_values.h"
#include "core_client.h"

namespace {

using namespace oc::client;
using Case = CoreInternalError::Case;

// Turns upper-case hex digits into bytes, two digits to a byte. Other characters are skipped, so
// spaces can mark off the fields; lower-case digits would be skipped as well and must not be used.
std::vector<uint8_t> hex(std::string_view h) {
  std::vector<uint8_t> out;
  int nibbles = 0;
  uint8_t cur = 0;
  for (char c : h) {
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      continue;
    // cur needs no reset between bytes: two shifts by 4 push the old bits out of the 8-bit value.
    // For "2C" it goes from 02 to 2C, and a following "00" makes it C0 and then 00.
    cur = static_cast<uint8_t>(cur << 4 | v);
    if (++nibbles % 2 == 0) out.push_back(cur);
  }
  return out;
}

// Gives the bare characters without a length, so callers write the four-byte length in front
// themselves.
std::vector<uint8_t> ascii(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A value, its exact encoding, and a check that reading the bytes gives the
// value back and writing the value gives the bytes back.
struct Layout {
  std::string name;
  std::vector<uint8_t> bytes;
  // Hides the type of the value, so that layouts of different types can share one vector and one
  // parameterised test.
  std::function<void(const std::vector<uint8_t> &)> check;
};

// The value is copied into the check, because the check runs much later, when the arguments are
// gone. Writing is compared byte for byte and reading by equality.
template <class T>
Layout layout(std::string name, T value, std::vector<uint8_t> bytes) {
  return {name, bytes, [value](const std::vector<uint8_t> &b) {
            EXPECT_EQ(encode_value(value), b);
            EXPECT_TRUE(read_whole<T>(b.data(), b.size()) == value);
          }};
}

// The expected bytes are written out by hand, so they catch a change made to writer and reader
// alike. Integers are big-endian, a bool takes one byte, an enum four bytes counted from 1, and
// strings and lists start with a four-byte length. An optional is a byte 0, or a byte 1 followed
// by the value. Fields follow each other without padding.
std::vector<Layout> layouts() {
  oc::SessionTab tab{"/a.txt", "a.txt", "x", "UTF-8", false, LineEnding::Crlf, "Plain Text", 7};
  oc::DiffRow row{DiffKind::Changed, 3, 3, "ab", "ac", {{1, 2}}, {{1, 2}}};
  return {
      layout("TextRange", TextRange{5, 9}, hex("00000005 00000009")),
      layout("AbsentRange", std::optional<TextRange>{}, hex("00")),
      layout("PresentRange", std::optional<TextRange>{TextRange{5, 9}},
             hex("01 00000005 00000009")),
      layout("InvalidError", CodeError::Invalid("empty pattern"),
             cat({hex("00000002 0000000D"), ascii("empty pattern")})),
      layout("IoError", CodeError::Io("x"), cat({hex("00000001 00000001"), ascii("x")})),
      layout("Crlf", LineEnding::Crlf, hex("00000002")),
      layout("Deleted", TokenKind::Deleted, hex("00000010")),
      layout("NumberSummary", NumberSummary{2, 1.5, 0.75},
             hex("00000002 3FF8000000000000 3FE8000000000000")),
      layout("DirEntry", DirEntry{"", "", true, 1, -1},
             hex("00000000 00000000 01 0000000000000001 FFFFFFFFFFFFFFFF")),
      layout("Bytes", Bytes{0xEF, 0xBB, 0xBF}, hex("00000003 EFBBBF")),
      layout("MdHeading", MdHeading{2, "T", 4, "t"}, hex("02 00000001 54 00000004 00000001 74")),
      layout("CsvTable", CsvTable{",", {{"a", "b"}, {}}, {1, 3}, false},
             hex("00000001 2C 00000002 00000002 00000001 61 00000001 62 00000000"
                 "00000002 00000001 00000003 00")),
      layout("Session", Session{std::nullopt, {tab}, 0, {}},
             hex("00 00000001 00000006 2F612E747874 00000005 612E747874 01 00000001 78"
                 "00000005 5554462D38 00 00000002 0000000A 506C61696E2054657874 00000007"
                 "00000000 00000000")),
      layout("DiffRow", row,
             hex("00000004 00000003 00000003 00000002 6162 00000002 6163"
                 "00000001 00000001 00000002 00000001 00000001 00000002")),
      layout("EmptyUnsavedText",
             oc::SessionTab{"", "", std::string(), "", false, LineEnding::Lf, "", 0},
             hex("00000000 00000000 01 00000000 00000000 00 00000001 00000000 00000000")),
  };
}

class Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Layouts, ReadAndWrittenByteForByte) { GetParam().check(GetParam().bytes); }

// gtest uses the layout's name as part of the test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Values, Layouts, ::testing::ValuesIn(layouts()),
                         [](const auto &info) { return info.param.name; });

TEST(ValueLayouts, KnownSizes) {
  // 5 bytes for the delimiter, 4 for the row count, 14 for the first row (count 4, cells 5 and 5),
  // 4 for the empty row, 12 for the line numbers and 1 for the flag: 40.
  EXPECT_EQ(encode_value(CsvTable{",", {{"a", "b"}, {}}, {1, 3}, false}).size(), 40u);
  oc::SessionTab tab{"/a.txt", "a.txt", "x", "UTF-8", false, LineEnding::Crlf, "Plain Text", 7};
  // The tab takes 10 + 9 + 6 + 9 + 1 + 4 + 14 + 4 = 57 bytes. Around it come 1 for the absent
  // optional, 4 for the tab count, 4 for the number and 4 for the empty list: 70.
  EXPECT_EQ(encode_value(Session{std::nullopt, {tab}, 0, {}}).size(), 70u);
  // Three four-byte values make 12, the two strings 6 each, and the two lists 12 each (a count and
  // one range): 48.
  EXPECT_EQ(encode_value(DiffRow{DiffKind::Changed, 3, 3, "ab", "ac", {{1, 2}}, {{1, 2}}}).size(),
            48u);
  EXPECT_EQ(encode_value(HighlightSpan{}).size(), 12u);
  EXPECT_EQ(encode_value(TextStats{}).size(), 12u);
  EXPECT_EQ(encode_value(NumberSummary{}).size(), 20u);
}

// Returns which case a failed read threw. If nothing is thrown the test is marked as failed, and
// corePanic is returned because no expectation below asks for it.
template <class T>
Case read_failure(const std::vector<uint8_t> &b) {
  try {
    read_whole<T>(b.data(), b.size());
  } catch (const CoreInternalError &e) {
    return e.kind();
  }
  ADD_FAILURE() << "read did not fail";
  return Case::corePanic;
}

TEST(ValueReading, BrokenBytesThrowTheirCase) {
  // TextStats takes 12 bytes. One byte too many leaves data over, and one too few, on the next
  // line, runs past the end, so a value has to fill its buffer exactly.
  EXPECT_EQ(read_failure<TextStats>(hex("00000001 00000002 00000003 00")), Case::incompleteData);
  EXPECT_EQ(read_failure<TextStats>(hex("00000001 00000002 000000")), Case::bufferOverflow);
  EXPECT_EQ(read_failure<std::optional<std::string>>(hex("02")), Case::unexpectedOptionalTag);
  // The kinds are written as 1 to 4, so 5 and 0 lie just outside on either side.
  EXPECT_EQ(read_failure<DiffKind>(hex("00000005")), Case::unexpectedEnumCase);
  EXPECT_EQ(read_failure<DiffKind>(hex("00000000")), Case::unexpectedEnumCase);
  EXPECT_EQ(read_failure<LineEnding>(hex("FFFFFFFF")), Case::unexpectedEnumCase);
  // Io is 1 and Invalid is 2, so 3 names no error, even though a well-formed empty message
  // follows.
  EXPECT_EQ(read_failure<CodeError>(hex("00000003 00000000")), Case::unexpectedEnumCase);
  // A string longer than what is left, and a length no core writes.
  EXPECT_EQ(read_failure<std::string>(hex("0000000A 616263")), Case::bufferOverflow);
  // 80000000 has the top bit set, so it is negative as a signed 32-bit length and far too large as
  // an unsigned one. Either way it must end as an overflow.
  EXPECT_EQ(read_failure<std::string>(hex("80000000 61")), Case::bufferOverflow);
  // A huge count with nothing behind it fails without reserving for it.
  EXPECT_EQ(read_failure<std::vector<DiffRow>>(hex("7FFFFFFF")), Case::bufferOverflow);
  EXPECT_EQ(read_failure<TextStats>({}), Case::bufferOverflow);
}

TEST(ValueReading, LenientWhereTheCoreNeverWritesOtherwise) {
  // The first byte is a bool with the value 2, which reads as true, although the same byte as an
  // optional's tag is an error. The 13 bytes are that bool, two numbers and an empty string. The
  // temporary vector lives until the end of the statement, so its pointer stays valid during the
  // read.
  auto check = read_whole<JsonCheck>(hex("02 00000000 00000000 00000000").data(), 13);
  EXPECT_TRUE(check.ok);
  auto s = hex("00000003 61FF62");
  // FF becomes the three bytes of U+FFFD. The literal is split because the b would otherwise be
  // taken as another hex digit of the escape before it.
  EXPECT_EQ(read_whole<std::string>(s.data(), s.size()),
            "a\xEF\xBF\xBD"
            "b");
}

TEST(ValueReading, InvalidUtf8BecomesOneReplacementPerMaximalSubpart) {
  struct C {
    std::string in, out;
  };
  // U+FFFD in UTF-8. How often it appears in an expected text shows how many pieces the broken
  // input was divided into.
  const std::string R = "\xEF\xBF\xBD";
  for (const C &c : std::vector<C>{
           {"abc", "abc"},
           {"\xC3\xA9", "\xC3\xA9"},
           {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
           {"\xFF", R},
           {"a\xE2\x82", "a" + R},               // truncated three-byte sequence
           {"\xE0\x80\x80", R + R + R},          // overlong: each byte alone
           {"\xED\xA0\x80", R + R + R},          // surrogate
           {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
           {"\xC0\xAF", R + R},
           {"\xE2\x82x", R + "x"},
       }) {
    auto *p = reinterpret_cast<const uint8_t *>(c.in.data());
    EXPECT_EQ(decode_utf8_lossy(p, c.in.size()), c.out);
    // The writers' check agrees: a text is sent as it is exactly when the
    // repair would leave it unchanged.
    EXPECT_EQ(is_utf8(p, c.in.size()), c.in == c.out) << c.in;
  }
  // A null pointer is allowed when the length is zero.
  EXPECT_EQ(decode_utf8_lossy(nullptr, 0), "");
}

// Every record survives writing and reading with non-default values.
template <class T>
void round_trip(const T &v) {
  // Shows that writer and reader agree with each other, but not that the bytes are right: a
  // mistake made in both would pass here. The hand-written layouts above cover that for their
  // types.
  auto b = encode_value(v);
  EXPECT_TRUE(read_whole<T>(b.data(), b.size()) == v) << T::record_name;
}

TEST(ValueRoundTrip, EveryRecord) {
  round_trip(DecodedText{"t\n", "windows-1258", true, LineEnding::Cr, true, true});
  // 2 to the power of 40 does not fit in 32 bits and -5 needs its sign, so a field written too
  // narrow or read as unsigned would show.
  round_trip(DirEntry{"n", "/p/n", true, 1ull << 40, -5});
  round_trip(TextStats{1, 2, 3});
  round_trip(SearchOptions{"p", SearchMode::Extended, true, true, true});
  round_trip(TextRange{1, 2});
  round_trip(ReplaceResult{"r", 4});
  round_trip(LineMatch{3, 1, 2, "line"});
  round_trip(FileMatches{"/a", "a", "UTF-8", {{1, 0, 1, "x"}, {2, 3, 4, "y"}}});
  round_trip(FolderSearchReport{{{"/a", "a", "UTF-8", {{1, 0, 1, "x"}}}}, 1, 9, 12, true});
  round_trip(FolderFilter{"*.rs", "target", true, true});
  round_trip(FolderReplaceReport{2, 5, {"a: skipped", "b"}});
  round_trip(FolderCompareEntry{"d/f", false, CompareStatus::RightOnly, 1, 2, -3, 4});
  round_trip(
      FolderCompareReport{{{"x", true, CompareStatus::LeftOnly, 0, 0, 0, 0}}, 1, 2, 3, 4, true});
  round_trip(DiffRow{DiffKind::Inserted, 0, 2, "", "b", {}, {{0, 1}}});
  round_trip(DiffResult{{{DiffKind::Deleted, 1, 0, "a", "", {{0, 1}}, {}}}, {0}, 0, 1});
  round_trip(ColumnSpan{1, 2, 3});
  // The empty row in the middle checks that rows keep their places when one of them has no cells.
  round_trip(CsvTable{";", {{"a"}, {}, {"b", "c"}}, {1, 2, 3}, true});
  round_trip(MdHeading{6, "h", 9, "h"});
  round_trip(HighlightSpan{1, 5, TokenKind::Attribute});
  round_trip(
      SessionTab{"", "Untitled", std::nullopt, "UTF-16LE", true, LineEnding::Crlf, "Rust", 3});
  round_trip(Session{"/root", {}, 2, {"/a", "/b"}});
  // The last text has characters of several bytes, so its length must be counted in bytes for the
  // read to come out even.
  round_trip(ToolInfo{"sort_asc", "lines", "Sort", "Sắp xếp"});
  round_trip(JsonCheck{false, 1, 2, "expected value"});
  round_trip(NumberSummary{3, -0.5, 1e300});
}

TEST(ValueRoundTrip, NanKeepsItsBits) {
  // A NaN is unequal even to itself, so the values cannot be compared; the test writes the value
  // again after reading and compares the bytes.
  double nan = std::nan("7");
  auto b = encode_value(nan);
  double back = read_whole<double>(b.data(), b.size());
  EXPECT_EQ(encode_value(back), b);
}

// Lifting real core buffers: the whole-buffer rule on memory the core owns.
TEST(Lift, TakesOverACoreBuffer) {
  CoreBuffer b = lower(TextStats{4, 5, 6});
  EXPECT_EQ(b.len, 12u);
  // lift takes the buffer over, so its length is checked beforehand and b must not be used
  // afterwards.
  EXPECT_EQ(lift<TextStats>(b), (TextStats{4, 5, 6}));

  // An empty list followed by eight bytes that belong to nothing.
  CoreBuffer extra = lower(TextStats{0, 5, 6});
  try {
    // The leading 0 of the statistics is read here as the count of an empty list. That uses 4 of
    // the 12 bytes, and the other 8 make the whole-buffer rule fail.
    lift<std::vector<uint32_t>>(extra);
    FAIL() << "no throw";
  } catch (const CoreInternalError &e) {
    EXPECT_EQ(e.kind(), Case::incompleteData);
  }
  EXPECT_EQ(lift_text(lower_text("plain")), "plain");
  // A buffer without memory is a valid empty text, matching the null pointer case of the lossy
  // decoder.
  EXPECT_EQ(lift_text(CoreBuffer{0, 0, nullptr}), "");
}

}  // namespace
