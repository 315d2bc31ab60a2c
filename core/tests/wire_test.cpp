/*
 * Checks the exact bytes that oc::wire writes for records and the messages it gives for bytes it
 * refuses. Numbers are big-endian with a fixed width, strings and lists begin with a four-byte
 * count, and an optional begins with a one-byte tag. enc turns a value into bytes, while hex, str
 * and cat spell out the expected ones. Several layouts are also lifted back and must equal the
 * value they came from. A change in field order or width breaks these tests.
 */
#include "frame/wire.h"

#include <gtest/gtest.h>

#include "frame/records.h"

namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes enc(const T &v) {
  oc::wire::ByteSink s;
  oc::wire::write(s, v);
  // The bytes are copied out because the sink ends with this call.
  return Bytes(s.data(), s.data() + s.size());
}

Bytes hex(std::string_view h) {
  Bytes out;
  // Holds the first digit of a pair, or -1 when none is waiting. "4" and then "F" give 4 * 16 + 15
  // = 79.
  int hi = -1;
  for (char c : h) {
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    // Blanks are skipped, so they can group the digits freely. Lower-case digits are skipped as
    // well, so the expected bytes must be written in capitals.
    if (v < 0) continue;
    if (hi < 0) {
      hi = v;
    } else {
      out.push_back(static_cast<uint8_t>(hi * 16 + v));
      hi = -1;
    }
  }
  return out;
}

Bytes str(std::string_view s) { return Bytes(s.begin(), s.end()); }
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

template <class T>
std::string lift_error(const Bytes &b) {
  try {
    oc::wire::lift_bytes<T>(b.data(), b.size());
  } catch (const oc::wire::WireError &e) {
    return e.what();
  }
  // Returned when nothing was refused, so bytes that are wrongly accepted show up as a mismatch of
  // messages.
  return "(lifted)";
}

TEST(WireLayout, Scalars) {
  EXPECT_EQ(enc(oc::TextRange{5, 9}), hex("00 00 00 05 00 00 00 09"));
  EXPECT_EQ(enc(std::optional<oc::TextRange>{}), hex("00"));
  EXPECT_EQ(enc(std::optional<oc::TextRange>{oc::TextRange{5, 9}}),
            hex("01 00 00 00 05 00 00 00 09"));
  EXPECT_EQ(enc(oc::LineEnding::Crlf), hex("00 00 00 02"));
  EXPECT_EQ(enc(oc::TokenKind::Deleted), hex("00 00 00 10"));
  // Four bytes for the count and eight for each double; 1.5 is 3F F8 followed by six zero bytes.
  EXPECT_EQ(enc(oc::NumberSummary{0, 1.5, 0}),
            hex("00 00 00 00 3F F8 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
  // Two empty strings take four bytes each, the flag one and the size eight; -1 is then eight
  // bytes of FF.
  EXPECT_EQ(enc(oc::DirEntry{"", "", false, 0, -1}),
            hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"));
  EXPECT_EQ(enc(Bytes{0xEF, 0xBB, 0xBF}), hex("00 00 00 03 EF BB BF"));
  EXPECT_EQ(enc(oc::TextStats{1, 2, 3}).size(), 12u);
  EXPECT_EQ(enc(oc::HighlightSpan{}).size(), 12u);
}

TEST(WireLayout, CodeError) {
  auto b = enc(oc::CodeError::invalid("empty pattern"));
  // The number of the error kind comes first, then the message with its length, 0D for 13
  // characters.
  EXPECT_EQ(b, cat({hex("00 00 00 02 00 00 00 0D"), str("empty pattern")}));
  EXPECT_EQ(enc(oc::CodeError::io("x")), cat({hex("00 00 00 01 00 00 00 01"), str("x")}));
}

TEST(WireLayout, CsvTable) {
  oc::CsvTable t{",", {{"a", "b"}, {}}, {1, 3}, false};
  // The empty second row is just a count of zero. The parts are 5 bytes of delimiter, 4 of row
  // count, 14 and 4 for the rows, 12 of line numbers and 1 flag, 40 in all.
  auto want =
      hex("00 00 00 01 2C  00 00 00 02  00 00 00 02 00 00 00 01 61 00 00 00 01 62  00 00 00 00"
          "  00 00 00 02 00 00 00 01 00 00 00 03  00");
  EXPECT_EQ(enc(t), want);
  EXPECT_EQ(want.size(), 40u);
  EXPECT_EQ(oc::wire::lift_bytes<oc::CsvTable>(want.data(), want.size()), t);
}

TEST(WireLayout, Session) {
  oc::Session s;
  s.tabs.push_back(
      {"/a.txt", "a.txt", std::string("x"), "UTF-8", false, oc::LineEnding::Crlf, "Plain Text", 7});
  // The first group is one zero byte for the field ahead of the tabs, then the tab count 1, then
  // the path length 6. The 01 before the "x" is the tag of an optional text that is present.
  auto want =
      cat({hex("00 00 00 00 01 00 00 00 06"), str("/a.txt"), hex("00 00 00 05"), str("a.txt"),
           hex("01 00 00 00 01 78 00 00 00 05"), str("UTF-8"), hex("00 00 00 00 02 00 00 00 0A"),
           str("Plain Text"), hex("00 00 00 07 00 00 00 00 00 00 00 00")});
  EXPECT_EQ(want.size(), 70u);
  EXPECT_EQ(enc(s), want);
  EXPECT_EQ(oc::wire::lift_bytes<oc::Session>(want.data(), want.size()), s);
}

TEST(WireLayout, DiffRow) {
  oc::DiffRow r{oc::DiffKind::Changed, 3, 3, "ab", "ac", {{1, 2}}, {{1, 2}}};
  // Kind, two line numbers and the first text's length fill the first 16 bytes. Each span list is
  // a count of 1 and the range 1 to 2, where "ab" and "ac" differ.
  auto want = cat({hex("00 00 00 04 00 00 00 03 00 00 00 03 00 00 00 02"), str("ab"),
                   hex("00 00 00 02"), str("ac"),
                   hex("00 00 00 01 00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 01 00 00 00 02")});
  EXPECT_EQ(want.size(), 48u);
  EXPECT_EQ(enc(r), want);
}

// An absent text is the tag 00 alone, an empty one is the tag 01 and a zero length. If the two
// were merged, a tab with emptied unsaved text would come back as one with no unsaved text.
TEST(WireLayout, OptionalStringAbsentDiffersFromEmpty) {
  oc::SessionTab absent, empty;
  empty.unsaved_text = "";
  auto a = enc(absent), e = enc(empty);
  EXPECT_NE(a, e);
  EXPECT_EQ(oc::wire::lift_bytes<oc::SessionTab>(a.data(), a.size()), absent);
  EXPECT_EQ(oc::wire::lift_bytes<oc::SessionTab>(e.data(), e.size()), empty);
}

struct RefusalCase {
  std::string name;
  Bytes bytes;
  std::string error;
};
class SearchOptionsRefusals : public testing::TestWithParam<RefusalCase> {};
TEST_P(SearchOptionsRefusals, Message) {
  EXPECT_EQ(lift_error<oc::SearchOptions>(GetParam().bytes), GetParam().error);
}
// The pattern "a" with its length, the first field of SearchOptions. The rows append four bytes of
// mode and three flags to it.
const Bytes kPat = hex("00 00 00 01 61");
// Each row spoils one thing. "junk" has one byte too many after the last flag, "short" promises 10
// bytes and brings 3, and "negative" has a length whose top bit makes it a negative 32-bit number.
// The lambda makes the row's name part of the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchOptionsRefusals,
    testing::Values(RefusalCase{"mode0", cat({kPat, hex("00 00 00 00 00 00 00")}),
                                "Invalid SearchMode enum value: 0"},
                    RefusalCase{"mode4", cat({kPat, hex("00 00 00 04 00 00 00")}),
                                "Invalid SearchMode enum value: 4"},
                    RefusalCase{"modeMinus1", cat({kPat, hex("FF FF FF FF 00 00 00")}),
                                "Invalid SearchMode enum value: -1"},
                    RefusalCase{"junk", cat({kPat, hex("00 00 00 01 00 00 00 00")}),
                                "junk data left in buffer after lifting (count: 1)"},
                    RefusalCase{"short", hex("00 00 00 0A 61 62 63"),
                                "not enough bytes remaining in buffer (3 < 10)"},
                    RefusalCase{"bool2", cat({kPat, hex("00 00 00 01 02 00 00")}),
                                "unexpected byte for Boolean"},
                    RefusalCase{"utf8", cat({hex("00 00 00 01 FF 00 00 00 01 00 00 00")}),
                                "invalid utf-8 sequence of 1 bytes from index 0"},
                    RefusalCase{"negative", hex("80 00 00 00"),
                                "out of range integral type conversion attempted"},
                    RefusalCase{"empty", Bytes{}, "not enough bytes remaining in buffer (0 < 4)"}),
    [](const auto &info) { return info.param.name; });

TEST(WireRefusals, OptionTagAndHugeCounts) {
  EXPECT_EQ(lift_error<std::optional<oc::TextRange>>(hex("02")), "unexpected tag byte for Option");
  // A count that claims two billion items fails on the first missing item
  // without reserving memory for them.
  EXPECT_EQ(lift_error<std::vector<std::string>>(hex("7F FF FF FF")),
            "not enough bytes remaining in buffer (0 < 4)");
  // One byte is there and is read; the second is missing, which gives 0 < 1.
  EXPECT_EQ(lift_error<Bytes>(hex("7F FF FF FF 01")),
            "not enough bytes remaining in buffer (0 < 1)");
}

}  // namespace
