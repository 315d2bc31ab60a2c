/*
 * Checks the conversion between byte and UTF-16 offsets, the validation and repair of UTF-8, the
 * formatting of doubles, and the fixed texts of errors and version. The offset tests share one
 * string whose characters take 1, 2, 4 and 1 bytes but 1, 1, 2 and 1 UTF-16 units, 8 bytes and 5
 * units in all. One pair struct serves both directions: each test feeds one member to the
 * conversion and expects the other.
 */
#include "frame/util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/lib.h"

namespace {

// a, é, U+1F600, b: 1, 2, 4 and 1 bytes.
const std::string kMixed =
    "a\xC3\xA9\xF0\x9F\x98\x80"
    "b";

struct ByteU16 {
  size_t byte;
  uint32_t u16;
};

class ByteToU16 : public testing::TestWithParam<ByteU16> {};
TEST_P(ByteToU16, CountsUnits) {
  EXPECT_EQ(oc::byte_to_u16(kMixed, GetParam().byte), GetParam().u16);
}
// Byte 7 follows the emoji, which counts as two units, hence 4. Byte 100 is past the end and gives
// the total of 5.
INSTANTIATE_TEST_SUITE_P(Mixed, ByteToU16,
                         testing::Values(ByteU16{0, 0}, ByteU16{1, 1}, ByteU16{3, 2}, ByteU16{7, 4},
                                         ByteU16{8, 5}, ByteU16{100, 5}));

class U16ToByte : public testing::TestWithParam<ByteU16> {};
TEST_P(U16ToByte, FindsBoundary) {
  EXPECT_EQ(oc::u16_to_byte(kMixed, GetParam().u16), GetParam().byte);
}
// Unit 3 splits the emoji and is moved forward to its end at byte 7, not back to its start at byte
// 3. Unit 1000 stops at the text's length, 8.
INSTANTIATE_TEST_SUITE_P(Mixed, U16ToByte,
                         testing::Values(ByteU16{0, 0}, ByteU16{3, 2},
                                         ByteU16{7, 3} /* inside the surrogate pair */,
                                         ByteU16{7, 4}, ByteU16{8, 5}, ByteU16{8, 1000}));

// A plain TEST may reuse this name, because the parameterized suite is registered as
// Mixed/U16ToByte.
TEST(U16ToByte, EmptyTextIsZero) {
  for (uint32_t u : {0u, 1u, 4294967295u}) EXPECT_EQ(oc::u16_to_byte("", u), 0u);
}

// One map answers all four queries, so its answers must not depend on the earlier ones. Asking for
// byte 1 after byte 7 fails if the map can only count onward from where it last stopped.
TEST(U16Map, AscendingThenRestart) {
  oc::U16Map m(kMixed);
  EXPECT_EQ(m.at(3), 2u);
  EXPECT_EQ(m.at(7), 4u);
  EXPECT_EQ(m.at(1), 1u);
  EXPECT_EQ(m.at(100), 5u);
}

struct Utf8Case {
  std::string bytes;
  // Empty when the bytes are valid; the test also holds is_valid_utf8 to that.
  std::string error;
  std::string lossy;
};
class Utf8 : public testing::TestWithParam<Utf8Case> {};
TEST_P(Utf8, ValidatesAndReplaces) {
  const auto &c = GetParam();
  EXPECT_EQ(oc::utf8_error_text(c.bytes), c.error);
  EXPECT_EQ(oc::is_valid_utf8(c.bytes), c.error.empty());
  EXPECT_EQ(oc::utf8_lossy(c.bytes), c.lossy);
}
// A sequence cut off by the end of the text is "incomplete"; one cut off by another byte is
// "invalid". E2 82 is a proper beginning, so both bytes share one U+FFFD. ED cannot be followed by
// A0, so there each of the three bytes gets its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    testing::Values(Utf8Case{"plain ascii text!", "", "plain ascii text!"},
                    Utf8Case{"\xFF", "invalid utf-8 sequence of 1 bytes from index 0", "\uFFFD"},
                    Utf8Case{"abc\xC3", "incomplete utf-8 byte sequence from index 3", "abc\uFFFD"},
                    Utf8Case{"a\xE2\x82z", "invalid utf-8 sequence of 2 bytes from index 1",
                             "a\uFFFDz"},
                    Utf8Case{"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0",
                             "\uFFFD\uFFFD\uFFFD"},  // surrogates are not UTF-8
                    Utf8Case{"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0",
                             "\uFFFD\uFFFD"},  // overlong
                    Utf8Case{"12345678\xF0\x9F\x98\x80", "", "12345678\U0001F600"}));

struct F64Case {
  double v;
  const char *text;
};
class F64 : public testing::TestWithParam<F64Case> {};
TEST_P(F64, ShortestRoundTrip) { EXPECT_EQ(oc::format_f64(GetParam().v), GetParam().text); }
// Whole values keep ".0", and negative zero keeps its sign. The exponent form is used at 1e16 but
// not yet at 1234567890123456, and for 1.5e-7 but not for 0.0001. Infinity and NaN become "null",
// as JSON has no number for them.
INSTANTIATE_TEST_SUITE_P(Cases, F64,
                         testing::Values(F64Case{1.5, "1.5"}, F64Case{100.0, "100.0"},
                                         F64Case{0.0, "0.0"}, F64Case{-0.0, "-0.0"},
                                         F64Case{0.1, "0.1"}, F64Case{1e20, "1e20"},
                                         F64Case{1e16, "1e16"},
                                         F64Case{1234567890123456.0, "1234567890123456.0"},
                                         F64Case{1.5e-7, "1.5e-7"}, F64Case{0.0001, "0.0001"},
                                         F64Case{-2.5, "-2.5"}, F64Case{5e-324, "5e-324"},
                                         F64Case{1.7976931348623157e308, "1.7976931348623157e308"},
                                         F64Case{std::numeric_limits<double>::infinity(), "null"},
                                         F64Case{std::nan(""), "null"}));

// text() puts the kind in front, while msg holds the message alone.
TEST(CodeError, TextForms) {
  EXPECT_EQ(oc::invalid("already exists").text(), "invalid input: already exists");
  EXPECT_EQ(oc::io_error(2).text(), "I/O error: No such file or directory (os error 2)");
  EXPECT_EQ(oc::io_error(2).msg, "No such file or directory (os error 2)");
}

TEST(CoreVersion, IsFixed) { EXPECT_EQ(oc::core_version(), "0.1.0"); }

}  // namespace
