/*
 * Checks the text-encoding functions of oc from the label to the disk: lookup, detection,
 * decoding, line endings, encoding, file access, and the typed and JSON entries in front of them.
 * Tables of cases with exact bytes feed parameterised tests, and small helpers build those bytes
 * and unwrap results, recording a failure and handing back a default value when a call is refused.
 * The round-trip tests walk the tables of oc::encdata instead and run each character through
 * decoder and encoder, so table, decoder and encoder must agree; the hand-written byte lists catch
 * a mistake that all of them would share. File tests work in a temporary folder of their own, and
 * the one that lowers a process limit does so in a child process.
 */
#include "encoding/encoding.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "../include/olmaris_code.h"
#include "encoding_data.h"
#include "frame/util.h"
#include "frame/wire.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

using oc_test::as_unprivileged;
using oc_test::buf;
using oc_test::call;

using oc::Bytes;
using oc::DecodedText;
using oc::LineEnding;

// Takes ints so that case tables can mix characters and values such as 0xFF without narrowing
// errors; the cast keeps the low eight bits. Lists with zero bytes need this overload, because a
// string literal passed to the other one ends at its first zero byte.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<uint8_t>(x));
  return b;
}
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Encodes one code point as UTF-8 independently of the code under test, so it can serve as the
// expected value. U+1EC7, for example, takes the three-byte branch: 0xE0 | 1, 0x80 | 0x3B, 0x80 |
// 0x07, which is E1 BB 87. Surrogates are not rejected here; a caller that walks all code points
// has to leave them out.
std::string u8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// A refused label is recorded as a non-fatal failure and a default DecodedText comes back, so the
// calling test goes on and value() is not called on an error.
DecodedText as(const Bytes &b, const std::string &enc) {
  auto r = oc::decode_bytes_as(b, enc);
  EXPECT_TRUE(r.ok()) << enc;
  return r.ok() ? r.value() : DecodedText{};
}

// With the default arguments no mark is written and the line ends of the text stay as they are:
// LineEnding::Lf converts nothing, as the "a\r\nb" case of EncodeText shows.
Bytes enc(const std::string &text, const std::string &e, bool bom = false,
          LineEnding eol = LineEnding::Lf) {
  auto r = oc::encode_text(text, e, bom, eol);
  EXPECT_TRUE(r.ok()) << e << ": " << (r.ok() ? "" : r.error().msg);
  return r.ok() ? r.value() : Bytes{};
}

// A fresh folder per test, removed afterwards.
class TempDir : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/oc-encoding-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have left the folder read-only, and then its entries could not be removed. The
    // owner's rights are put back first; errors go into ec so that cleaning up neither throws nor
    // fails the test.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  void write(const std::string &name, const Bytes &b) const {
    std::ofstream f(path(name), std::ios::binary);
    f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  Bytes read(const std::string &p) const {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  // Looks only at the entries of dir_ itself, not at subfolders. rfind with position 0 can match
  // only at the start of the name, which makes it a prefix test.
  bool leftovers() const {
    for (auto &e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(".nerova-", 0) == 0) return true;
    return false;
  }
  std::string dir_;
};

// ---------------------------------------------------------------- labels

TEST(EncodingLabels, TableHasTheStandardsLabels) {
  // The table holds 228 labels, but they lead to 40 distinct encodings, so the ids are gathered in
  // a set and counted at the end. A label with a wrong id shows up in the loop, an encoding that
  // lost its labels in the final count.
  EXPECT_EQ(oc::encdata::kLabelCount, 228);
  std::set<int> ids;
  for (const auto &l : oc::encdata::kLabels) {
    auto r = oc::lookup(l.label);
    ASSERT_TRUE(r.ok()) << l.label;
    EXPECT_EQ(oc::encoding_name(r.value()), oc::encdata::kNames[l.id]);
    ids.insert(l.id);
  }
  EXPECT_EQ(ids.size(), 40u);
}

struct LabelCase {
  std::string label;
  std::string name;
};
class Lookup : public testing::TestWithParam<LabelCase> {};
TEST_P(Lookup, ResolvesByTheStandardsRules) {
  auto r = oc::lookup(GetParam().label);
  ASSERT_TRUE(r.ok()) << GetParam().label;
  EXPECT_EQ(oc::encoding_name(r.value()), GetParam().name);
}
// The cases cover trimming of surrounding blanks, case folding, and labels that lead to a wider
// encoding than they name: "ISO-8859-1" and "ascii" both give windows-1252, and "gb2312" gives
// GBK.
INSTANTIATE_TEST_SUITE_P(
    Labels, Lookup,
    testing::Values(LabelCase{"utf8", "UTF-8"}, LabelCase{"  utf-8 \t", "UTF-8"},
                    LabelCase{"UNICODE20UTF8", "UTF-8"}, LabelCase{"latin1", "windows-1252"},
                    LabelCase{"ISO-8859-1", "windows-1252"}, LabelCase{"ascii", "windows-1252"},
                    LabelCase{"sjis", "Shift_JIS"}, LabelCase{"ucs-2", "UTF-16LE"},
                    LabelCase{"utf-16", "UTF-16LE"}, LabelCase{"unicodefffe", "UTF-16BE"},
                    LabelCase{"gb2312", "GBK"}, LabelCase{"GB18030", "gb18030"},
                    LabelCase{"x-mac-roman", "macintosh"}, LabelCase{"iso-2022-kr", "replacement"},
                    LabelCase{"replacement", "replacement"}, LabelCase{"cp1258", "windows-1258"},
                    LabelCase{"windows-949", "EUC-KR"},
                    LabelCase{"x-user-defined", "x-user-defined"}));

TEST(EncodingLabels, UnknownLabelNamesItAsGiven) {
  // Near misses: blanks are trimmed around a label but not inside it, so "utf 8" fails, and
  // "latin-1" is no spelling of "latin1". The message repeats the label untrimmed, so " utf-7 "
  // keeps both of its spaces.
  for (std::string bad : {" utf-7 ", "", "utf 8", "latin-1"}) {
    auto r = oc::lookup(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error(), oc::CodeError::invalid("unknown encoding " + bad));
  }
}

TEST(EncodingLabels, SupportedEncodingsAreCanonicalSaveLatin1) {
  auto list = oc::supported_encodings();
  ASSERT_EQ(list.size(), 23u);
  EXPECT_EQ(list.front(), "UTF-8");
  EXPECT_EQ(list.back(), "macintosh");
  for (const auto &name : list) {
    auto r = oc::lookup(name);
    ASSERT_TRUE(r.ok()) << name;
    // ISO-8859-1 is the one listed name that does not resolve to itself: it can be chosen for
    // saving, but lookup turns it into windows-1252. The other listed names have to survive the
    // lookup unchanged, or a name picked from the list would come back as a different one.
    EXPECT_EQ(oc::encoding_name(r.value()), name == "ISO-8859-1" ? "windows-1252" : name);
  }
}

// ---------------------------------------------------------------- detection and decoding

struct DecodeCase {
  // A note for readers of the table; the test body does not use it.
  const char *what;
  Bytes bytes;
  std::string text, encoding;
  bool bom;
  LineEnding eol;
  bool errors, binary;
};
class DecodeBytes : public testing::TestWithParam<DecodeCase> {};
TEST_P(DecodeBytes, Reports) {
  const auto &c = GetParam();
  DecodedText d = oc::decode_bytes(c.bytes);
  EXPECT_EQ(d.text, c.text);
  EXPECT_EQ(d.encoding, c.encoding);
  EXPECT_EQ(d.has_bom, c.bom);
  EXPECT_EQ(d.eol, c.eol);
  EXPECT_EQ(d.had_errors, c.errors);
  EXPECT_EQ(d.is_binary, c.binary);
  // detect_encoding has to give the same answer as the full decoding, marks included, since
  // callers may use either.
  EXPECT_EQ(oc::detect_encoding(c.bytes), c.encoding);
}
// Without a mark, valid UTF-8 wins over UTF-16. The bytes 'a' 0 'b' 0 'c' 0 are valid UTF-8 with
// zero bytes in it, so they are reported as binary UTF-8; E9 followed by 0 is not valid UTF-8, and
// only then does the position of the zero bytes pick the UTF-16 byte order. In "mixed endings"
// three lone CRs outvote one CRLF, and the text still gets one \n for each of the four line ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBytes,
    testing::Values(DecodeCase{"empty", {}, "", "UTF-8", false, LineEnding::Lf, false, false},
                    DecodeCase{"utf8 mark alone", B({0xEF, 0xBB, 0xBF}), "", "UTF-8", true,
                               LineEnding::Lf, false, false},
                    DecodeCase{"utf16le mark alone", B({0xFF, 0xFE}), "", "UTF-16LE", true,
                               LineEnding::Lf, false, false},
                    DecodeCase{"utf16be mark", B({0xFE, 0xFF, 0, 'a', 0, '\r'}), "a\n", "UTF-16BE",
                               true, LineEnding::Cr, false, false},
                    DecodeCase{"crlf after mark",
                               B("\xEF\xBB\xBF"
                                 "a\r\nb"),
                               "a\nb", "UTF-8", true, LineEnding::Crlf, false, false},
                    DecodeCase{"ascii utf16 is utf8", B({'a', 0, 'b', 0, 'c', 0}),
                               std::string("a\0b\0c\0", 6), "UTF-8", false, LineEnding::Lf, false,
                               true},
                    DecodeCase{"utf16le test", B({'a', 0, 0xE9, 0, 'b', 0}),
                               "a\xC3\xA9"
                               "b",
                               "UTF-16LE", false, LineEnding::Lf, false, false},
                    DecodeCase{"utf16be test", B({0, 'a', 0, 0xE9, 0, 'b'}),
                               "a\xC3\xA9"
                               "b",
                               "UTF-16BE", false, LineEnding::Lf, false, false},
                    DecodeCase{"mixed endings", B("a\r\r\nb\rc\r"), "a\n\nb\nc\n", "UTF-8", false,
                               LineEnding::Cr, false, false}));

TEST(Decode, MarkOfAnotherEncodingStays) {
  // Read as little-endian, FE FF is the unit 0xFFFE and not a byte-order mark, so it stays in the
  // text and has_bom is false.
  DecodedText d = as(B({0xFE, 0xFF, 'a', 0}), "UTF-16LE");
  // The literal is split because a hex escape takes as many hex digits as follow it: "\xBEa" would
  // be a single, overlong escape. The same split appears wherever a letter from a to f, or a
  // digit, comes after an escape.
  EXPECT_EQ(d.text,
            "\xEF\xBF\xBE"
            "a");  // U+FFFE then a
  EXPECT_FALSE(d.has_bom);
  // In a single-byte encoding the three bytes of the UTF-8 mark are ordinary letters and must be
  // kept, here as ï»¿.
  EXPECT_EQ(as(B({0xEF, 0xBB, 0xBF, 'x'}), "windows-1252").text,
            "\xC3\xAF\xC2\xBB\xC2\xBF"
            "x");
}

TEST(Decode, BinaryLooksOnlyAtTheFirst8192BytesAfterTheMark) {
  Bytes b(9000, 'a');
  b.insert(b.begin(), {0xEF, 0xBB, 0xBF});
  // Index 3 + 8191 is the 8192nd byte after the three mark bytes, the last one inside the window.
  // The zero byte is then moved one place on, just outside it, after the first has been set back
  // to 'a' so that only one zero byte is present at a time.
  b[3 + 8191] = 0;
  EXPECT_TRUE(oc::decode_bytes(b).is_binary);
  b[3 + 8191] = 'a';
  b[3 + 8192] = 0;
  EXPECT_FALSE(oc::decode_bytes(b).is_binary);
  // UTF-16 is never binary, whatever its zero bytes.
  EXPECT_FALSE(as(Bytes(10, 0), "UTF-16BE").is_binary);
}

TEST(Decode, ErrorsAndBinaryAreIndependent) {
  DecodedText d = as(B({'a', 0, 0xFF, 'b'}), "utf-8");
  EXPECT_TRUE(d.had_errors);
  EXPECT_TRUE(d.is_binary);
  // The length is given because the text holds a zero byte: 'a', the zero, three bytes of U+FFFD
  // and 'b' make 6.
  EXPECT_EQ(d.text, std::string("a\0\xEF\xBF\xBD"
                                "b",
                                6));
}

// Single-byte text is decoded eight ASCII bytes at a time and one store per
// other byte: runs of every length and alignment, and a byte the code page
// leaves unmapped (0xAA in windows-1253), come out as byte-by-byte decoding
// gives them.
TEST(Decode, SingleByteRunsOfEveryLengthAndAlignment) {
  Bytes bytes;
  std::string expected;  // in windows-1251
  // Runs of 0 to 19 letters cover less than one group of eight, exactly one, two, and the
  // remainders between. The two or three non-ASCII bytes after each run shift where the next one
  // starts.
  for (int run = 0; run <= 19; ++run) {
    for (int k = 0; k < run; ++k) {
      bytes.push_back(static_cast<uint8_t>('a' + k));
      expected += static_cast<char>('a' + k);
    }
    bytes.push_back(0xC0);  // А
    expected += "\xD0\x90";
    bytes.push_back(0x88);  // €
    expected += "\xE2\x82\xAC";
    // Added only after runs 0, 5, 10 and 15, so that the byte windows-1253 cannot map turns up
    // after runs of different lengths while other runs end without it.
    if (run % 5 == 0) {
      bytes.push_back(0xAA);  // Є
      expected += "\xD0\x84";
    }
  }
  EXPECT_EQ(as(bytes, "windows-1251").text, expected);
  for (const char *encoding : {"windows-1251", "windows-1253"}) {
    // Dropping 0 to 8 leading bytes moves all the runs through each offset within a group of
    // eight.
    for (size_t skip = 0; skip < 9; ++skip) {
      Bytes tail(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
      std::string want;
      bool errors = false;
      for (uint8_t b : tail) {
        // The expected text is built by decoding buffers of one byte, in which no group of eight
        // can form, so the slow path serves as the reference for the fast one.
        DecodedText one = as(Bytes{b}, encoding);
        want += one.text;
        errors = errors || one.had_errors;
      }
      DecodedText d = as(tail, encoding);
      EXPECT_EQ(d.text, want) << encoding << " " << skip;
      EXPECT_EQ(d.had_errors, errors) << encoding << " " << skip;
      // Checks the reference itself. Even with 8 bytes dropped the 0xAA bytes after the longer
      // runs remain, so windows-1253 must have seen an error at each offset and windows-1251 at
      // none.
      EXPECT_EQ(errors, std::string(encoding) == "windows-1253") << encoding;
    }
  }
}

TEST(Decode, Latin1LabelDecodesAsWindows1252) {
  DecodedText d = as(B({0x80, 0xE9}), "ISO-8859-1");
  EXPECT_EQ(d.encoding, "windows-1252");
  EXPECT_EQ(d.text, "\xE2\x82\xAC\xC3\xA9");
}

TEST(Decode, ReplacementGivesOneReplacementCharacter) {
  // Three input bytes give a single U+FFFD, not three: the encoding refuses the input as a whole.
  // The label iso-2022-kr leads to it, and the reported name is "replacement".
  DecodedText d = as(B("abc"), "iso-2022-kr");
  EXPECT_EQ(d.text, "\xEF\xBF\xBD");
  EXPECT_TRUE(d.had_errors);
  EXPECT_EQ(d.encoding, "replacement");
  EXPECT_EQ(as({}, "replacement").text, "");
}

TEST(Decode, UnknownLabelFails) {
  auto r = oc::decode_bytes_as(B("x"), "klingon");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().msg, "unknown encoding klingon");
}

TEST(Decode, Windows1258ComposesToneMarks) {
  // e, circumflex (EA is ê) + combining dot below (F2): U+1EC7; a + hook above (D2): U+1EA3.
  DecodedText d = as(B({'V', 'i', 0xEA, 0xF2, 't', ' ', 'a', 0xD2}), "windows-1258");
  // The canonical form of U+1EC7 is U+1EB9 plus a circumflex, so ê and U+0323 are not a pair that
  // composes directly. The decoder has to put the marks in canonical order before composing, or
  // the dot would stay separate.
  EXPECT_EQ(d.text, "Vi\xE1\xBB\x87t \xE1\xBA\xA3");
  EXPECT_FALSE(d.had_errors);
}

TEST(Decode, Utf16LoneSurrogatesAndOddByte) {
  // lone low surrogate, lone high surrogate followed by 'a', dangling byte
  DecodedText d = as(B({0x00, 0xDC, 0x00, 0xD8, 'a', 0, 'b'}), "UTF-16LE");
  // The unit DC00 gives one U+FFFD. D800 gives another, and the unit after it is read again as 'a'
  // instead of being swallowed as its partner. The single byte left at the end gives the third.
  EXPECT_EQ(d.text,
            "\xEF\xBF\xBD\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
  EXPECT_TRUE(d.had_errors);
  // A proper pair: D83D and DE00 make 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
  EXPECT_EQ(as(B({0x3D, 0xD8, 0x00, 0xDE}), "UTF-16LE").text, "\xF0\x9F\x98\x80");
}

// Bytes whose decoding other converters get wrong, pinned to the Standard.
struct Pinned {
  std::string encoding;
  Bytes bytes;
  std::string text;
  bool errors;
};
class PinnedBytes : public testing::TestWithParam<Pinned> {};
TEST_P(PinnedBytes, DecodeAsTheStandardSays) {
  DecodedText d = as(GetParam().bytes, GetParam().encoding);
  EXPECT_EQ(d.text, GetParam().text);
  EXPECT_EQ(d.had_errors, GetParam().errors);
}
// Several cases fix how much input an error consumes. In gb18030, 81 30 'a' gives one U+FFFD and
// then "0a", because the bytes after the lead are read again; Big5 81 'a' likewise keeps the 'a'.
// A lead byte at the end of the input gives one U+FFFD. In Big5, 88 62 and 88 64 each decode to
// two code points. In ISO-2022-JP, an escape sequence directly followed by another with no
// character between them is an error, and after an incomplete escape the '$' is read as text.
INSTANTIATE_TEST_SUITE_P(
    Standard, PinnedBytes,
    testing::Values(
        Pinned{"Shift_JIS", B({0x41, 0x1A, 0x1C, 0x7F}), "A\x1A\x1C\x7F", false},
        Pinned{"Shift_JIS", B({0x80, 0xA5, 0xF0, 0x40}), "\xC2\x80\xEF\xBD\xA5\xEE\x80\x80", false},
        Pinned{"Shift_JIS", B({0x81, 0x41, 0x82}), "\xE3\x80\x81\xEF\xBF\xBD", true},
        Pinned{"gb18030", B({0x80}), "\xE2\x82\xAC", false},
        Pinned{"gb18030", B({0xA6, 0xD9, 0xFE, 0x59}), "\xEF\xB8\x90\xE9\xBE\xB4", false},
        Pinned{"gb18030", B({0x81, 0x30, 0x81, 0x30, 0xE3, 0x32, 0x9A, 0x35}),
               "\xC2\x80\xF4\x8F\xBF\xBF", false},
        Pinned{"gb18030", B({0x81, 0x30, 'a'}),
               "\xEF\xBF\xBD"
               "0a",
               true},
        Pinned{"GBK", B({0xA3, 0xA0}), "\xE3\x80\x80", false},
        // The four-byte codes of the characters that GB18030-2022 moved to
        // two bytes still decode to them.
        Pinned{"gb18030", B({0x84, 0x31, 0x82, 0x36, 0x82, 0x35, 0x90, 0x37}),
               "\xEF\xB8\x90\xE9\xBE\xB4", false},
        Pinned{"windows-1255", B({0xCA}), "\xD6\xBA", false},
        Pinned{"windows-1253", B({0xAA}), "\xEF\xBF\xBD", true},
        Pinned{"Big5", B({0x88, 0x62, 0x88, 0x64}), "\xC3\x8A\xCC\x84\xC3\x8A\xCC\x8C", false},
        Pinned{"Big5", B({0x81, 'a'}),
               "\xEF\xBF\xBD"
               "a",
               true},
        Pinned{"EUC-JP", B({0x8E, 0xA1, 0x8F, 0xA2, 0xAF, 0xA4, 0xA2}),
               "\xEF\xBD\xA1\xCB\x98\xE3\x81\x82", false},
        Pinned{"EUC-KR", B({0xB0, 0xA1, 0xFF}), "\xEA\xB0\x80\xEF\xBF\xBD", true},
        Pinned{"ISO-2022-JP", B("\x1B$B$\"\x1B(B!\x1B(J\\~\x1B(I1"),
               "\xE3\x81\x82!\xC2\xA5\xE2\x80\xBE\xEF\xBD\xB1", false},
        Pinned{"ISO-2022-JP", B("\x1B(B\x1B(Ba"),
               "\xEF\xBF\xBD"
               "a",
               true},
        Pinned{"ISO-2022-JP", B("\x1B$"), "\xEF\xBF\xBD$", true},
        Pinned{"x-user-defined", B({'a', 0x80, 0xFF}), "a\xEF\x9E\x80\xEF\x9F\xBF", false}));

TEST(Decode, FastUtf8CheckAgreesWithTheStrictOne) {
  // Overlong forms, surrogates, values past U+10FFFF, stray and missing
  // continuation bytes, at the end and in the middle.
  for (std::string s : {"a\xC0\xAF", "\xC2\x80", "\xE0\x80\x80", "\xE0\xA0\x80", "\xED\xA0\x80",
                        "\xED\x9F\xBF", "\xEF\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF0\x90\x80\x80",
                        "\xF4\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\x80",
                        "\xE3\x81", "\xE3\x81x", "abc\xF0\x9F\x98", "\xC3\xA9\xC3"}) {
    oc::Bytes b = B(s);
    // Only valid strings have a certain answer from detection. For invalid ones it would be a
    // guess at a legacy encoding, so there only the error flag is compared below.
    if (oc::is_valid_utf8(s)) {
      EXPECT_EQ(oc::detect_encoding(b), "UTF-8");
    }
    EXPECT_EQ(as(b, "UTF-8").had_errors, !oc::is_valid_utf8(s)) << testing::PrintToString(s);
  }
}

// ---------------------------------------------------------------- detection of legacy text

struct DetectCase {
  // The text must be fully representable in the encoding, because the test gets its bytes by
  // encoding it.
  std::string text;  // UTF-8, stored in `encoding`
  std::string encoding;
};
class DetectLegacy : public testing::TestWithParam<DetectCase> {};
TEST_P(DetectLegacy, FindsTheEncoding) {
  Bytes b = enc(GetParam().text, GetParam().encoding);
  EXPECT_EQ(oc::detect_encoding(b), GetParam().encoding) << GetParam().text;
  // In windows-1258 many letters are stored as a base letter and a separate tone byte, so this
  // also checks that decoding puts them back into the single characters of the source text.
  if (GetParam().encoding == "windows-1258") {
    DecodedText d = oc::decode_bytes(b);
    EXPECT_EQ(d.text, GetParam().text);
  }
}
INSTANTIATE_TEST_SUITE_P(
    Vietnamese, DetectLegacy,
    testing::Values(DetectCase{"Đà Lạt", "windows-1258"}, DetectCase{"ăn cơm", "windows-1258"},
                    DetectCase{"Đi đâu", "windows-1258"}, DetectCase{"Ừ", "windows-1258"},
                    DetectCase{"Sư tử", "windows-1258"}, DetectCase{"Hạ Long", "windows-1258"},
                    DetectCase{"Xin chào thế giới", "windows-1258"},
                    DetectCase{"Tiếng Việt là ngôn ngữ của người Việt và là ngôn ngữ chính thức "
                               "tại Việt Nam.",
                               "windows-1258"}));
INSTANTIATE_TEST_SUITE_P(
    Others, DetectLegacy,
    testing::Values(
        DetectCase{"Le cœur a ses raisons que la raison ne connaît point. Ça va très bien.",
                   "windows-1252"},
        DetectCase{"Non è ciò che pensi, può darsi che sia più facile così.", "windows-1252"},
        DetectCase{"Größere Übungen für schöne Mädchen sind überall möglich.", "windows-1252"},
        DetectCase{"Não há informações sobre a situação atual das eleições.", "windows-1252"},
        DetectCase{"Não", "windows-1252"},  // ã is ă in windows-1258, but no sign of Vietnamese
        DetectCase{
            "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация "
            "южных губерний даст мощный толчок подъёму сельского хозяйства.",
            "windows-1251"},
        DetectCase{"日本語の文章を正しく判定できるかどうかを確かめるための文です。"
                   "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。",
                   "Shift_JIS"},
        DetectCase{"日本語の文章を正しく判定できるかどうかを確かめるための文です。"
                   "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。",
                   "EUC-JP"}));

// The detector learns from the lines that hold non-ASCII bytes, wherever
// they are: a long ASCII start (a licence, generated code) hides nothing.
TEST(Detect, LegacyLinesAfterALongAsciiStartAreFound) {
  const std::string russian =
      "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация "
      "южных губерний даст мощный толчок подъёму сельского хозяйства.";
  // Two texts with more than 2 MiB of ASCII in front of the Russian: one in many short lines, the
  // other with no line break at all, so that neither a sample from the start nor a choice by line
  // alone can find the legacy bytes in both.
  std::string lines, one_line;
  while (lines.size() < (2u << 20)) lines += "int value_of_something = compute(42); // plain\n";
  one_line = std::string(lines.size(), 'x');
  for (int k = 0; k < 20; ++k) {
    lines += russian + "\n";
    one_line += " " + russian;
  }
  // Goes over pointers because an initializer list of strings would copy both large texts.
  for (const std::string *text : {&lines, &one_line}) {
    Bytes b = enc(*text, "windows-1251");
    EXPECT_EQ(oc::detect_encoding(b), "windows-1251");
    EXPECT_EQ(oc::decode_bytes(b).text, *text);
  }
}

// Only a mark at the very start of a file is a byte-order mark: a later line
// that begins with FF FE or FE FF is legacy text like any other.
TEST(Detect, MarkLikeBytesOnALaterLineAreNoMark) {
  for (const Bytes &b : {B("caf\n\xFF\xFE caf\xE9 cr\xE8me\n"), B("x\n\xFE\xFF\xE9t\xE9\n"),
                         B("one\r\n\xFF\xFE\xE9\xE9 e\n")}) {
    auto d = oc::decode_bytes(b);
    // The test leaves open which legacy encoding is chosen; it only rules out that bytes in the
    // middle of the file are taken as a mark.
    EXPECT_NE(d.encoding, "UTF-16LE");
    EXPECT_NE(d.encoding, "UTF-16BE");
    EXPECT_FALSE(d.has_bom);
  }
}

TEST(Detect, AnswersOutsideTheStandardFallBackToWindows1252) {
  // ISO-2022-KR and HZ-GB-2312 are known labels, but they lead to "replacement", which would
  // reduce the whole file to one U+FFFD. As answers of the detector they therefore fall back to
  // windows-1252, just like names that are no label, such as VISCII.
  for (auto [answer, name] : std::initializer_list<std::pair<const char *, const char *>>{
           {"WINDOWS-1258", "windows-1258"},
           {"SHIFT_JIS", "Shift_JIS"},
           {"ISO-8859-1", "windows-1252"},
           {"UTF-8", "UTF-8"},
           {"VISCII", "windows-1252"},
           {"MAC-CENTRALEUROPE", "windows-1252"},
           {"ISO-2022-KR", "windows-1252"},
           {"HZ-GB-2312", "windows-1252"},
           {"", "windows-1252"}})
    EXPECT_EQ(oc::encoding_name(oc::encoding_of_detector_answer(answer)), name) << answer;
  EXPECT_EQ(oc::detect_encoding(B({0xFF})), "windows-1252");
}

// ---------------------------------------------------------------- line endings

struct EolCase {
  std::string text;
  LineEnding eol;
  std::string normalized;
};
class Eol : public testing::TestWithParam<EolCase> {};
TEST_P(Eol, DetectsAndNormalises) {
  // Detection needs the raw text, since after normalising only \n is left.
  EXPECT_EQ(oc::detect_eol(GetParam().text), GetParam().eol);
  EXPECT_EQ(oc::normalize_eol(GetParam().text), GetParam().normalized);
}
// The most frequent ending wins, and the cases settle ties: one CRLF against one LF gives Lf, and
// one CR against one CRLF gives Crlf. "\r\r\n" also shows that a CR is joined only to an LF
// directly after it, so it counts as two line ends.
INSTANTIATE_TEST_SUITE_P(Cases, Eol,
                         testing::Values(EolCase{"", LineEnding::Lf, ""},
                                         EolCase{"abc", LineEnding::Lf, "abc"},
                                         EolCase{"a\r\nb\nc", LineEnding::Lf, "a\nb\nc"},
                                         EolCase{"a\r\nb\r\nc\n", LineEnding::Crlf, "a\nb\nc\n"},
                                         EolCase{"\r\r\n", LineEnding::Crlf, "\n\n"},
                                         EolCase{"a\rb\rc\r\n", LineEnding::Cr, "a\nb\nc\n"},
                                         EolCase{"\r", LineEnding::Cr, "\n"}));

// ---------------------------------------------------------------- encoding

struct EncodeCase {
  std::string text, encoding;
  bool bom;
  LineEnding eol;
  Bytes bytes;
};
class EncodeText : public testing::TestWithParam<EncodeCase> {};
TEST_P(EncodeText, Writes) {
  const auto &c = GetParam();
  EXPECT_EQ(enc(c.text, c.encoding, c.bom, c.eol), c.bytes);
}
// A mark is asked for with windows-1252 too, but written only for the Unicode encodings. With Cr,
// an existing CRLF becomes a single CR and not two. For windows-1258, precomposed and decomposed ệ
// give the same two bytes, EA F2. In gb18030 both U+E78D and U+FE10 are written as A6 D9, so the
// first does not survive a round trip. ISO-2022-JP writes half-width katakana in the full-width
// set, stays in its Roman set for the 'b' after the yen sign, and returns to ASCII at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeText,
    testing::Values(
        EncodeCase{"a\nb", "UTF-16LE", true, LineEnding::Lf,
                   B({0xFF, 0xFE, 'a', 0, '\n', 0, 'b', 0})},
        EncodeCase{"\xF0\x9F\x98\x80", "UTF-16BE", false, LineEnding::Lf,
                   B({0xD8, 0x3D, 0xDE, 0x00})},
        EncodeCase{"a", "UTF-16BE", true, LineEnding::Lf, B({0xFE, 0xFF, 0, 'a'})},
        EncodeCase{"a\nb", "UTF-8", true, LineEnding::Crlf,
                   B({0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b'})},
        EncodeCase{"a\nb", "windows-1252", true, LineEnding::Crlf, B({'a', '\r', '\n', 'b'})},
        EncodeCase{"a\r\nb", "UTF-8", false, LineEnding::Cr, B({'a', '\r', 'b'})},
        EncodeCase{"a\r\nb", "UTF-8", false, LineEnding::Lf, B({'a', '\r', '\n', 'b'})},
        EncodeCase{"\xC3\xA0", "windows-1258", false, LineEnding::Lf, B({0xE0})},
        EncodeCase{"\xE1\xBB\x87", "windows-1258", false, LineEnding::Lf, B({0xEA, 0xF2})},
        EncodeCase{"e\xCC\x82\xCC\xA3", "windows-1258", false, LineEnding::Lf, B({0xEA, 0xF2})},
        EncodeCase{"\xE1\xBB\x9F", "windows-1258", false, LineEnding::Lf, B({0xF5, 0xD2})},
        EncodeCase{"\xE1\xBA\xA3", "windows-1258", false, LineEnding::Lf, B({0x61, 0xD2})},
        EncodeCase{"\xCC\x81x", "windows-1258", false, LineEnding::Lf, B({0xEC, 'x'})},
        // e, circumflex, acute: not precomposed in the code page, so ê then the tone
        EncodeCase{"e\xCC\x82\xCC\x81", "windows-1258", false, LineEnding::Lf, B({0xEA, 0xEC})},
        // q with a tilde has no precomposed form at all: kept as it is
        EncodeCase{"q\xCC\x83", "windows-1258", false, LineEnding::Lf, B({'q', 0xDE})},
        EncodeCase{"A\x1A\x1C\x7F\xC2\xA5\xE2\x80\xBE\xEF\xBD\xA1", "Shift_JIS", false,
                   LineEnding::Lf, B({0x41, 0x1A, 0x1C, 0x7F, 0x5C, 0x7E, 0xA1})},
        EncodeCase{"\xE2\x82\xAC", "GBK", false, LineEnding::Lf, B({0x80})},
        EncodeCase{"\xE2\x82\xAC", "gb18030", false, LineEnding::Lf, B({0xA2, 0xE3})},
        EncodeCase{"\xEE\x9E\x8D\xEF\xB8\x90", "gb18030", false, LineEnding::Lf,
                   B({0xA6, 0xD9, 0xA6, 0xD9})},
        EncodeCase{"\xC2\x80\xF4\x8F\xBF\xBF", "gb18030", false, LineEnding::Lf,
                   B({0x81, 0x30, 0x81, 0x30, 0xE3, 0x32, 0x9A, 0x35})},
        EncodeCase{"\xE2\x95\x90", "Big5", false, LineEnding::Lf, B({0xF9, 0xF9})},
        EncodeCase{"a\xE3\x81\x82\xEF\xBD\xB1\xC2\xA5"
                   "b",
                   "ISO-2022-JP", false, LineEnding::Lf, B("a\x1B$B$\"%\"\x1B(J\\b\x1B(B")},
        EncodeCase{"\xE3\x81\x82", "ISO-2022-JP", false, LineEnding::Lf, B("\x1B$B$\"\x1B(B")},
        EncodeCase{"\xEF\x9E\x80", "x-user-defined", false, LineEnding::Lf, B({0x80})}));

struct Unrepresentable {
  // The label is what the caller passes and the name is what the message must show; they differ
  // for ISO-8859-1, which is reported as windows-1252.
  std::string text, label, name;
};
class EncodeFails : public testing::TestWithParam<Unrepresentable> {};
TEST_P(EncodeFails, NamesTheEncoding) {
  auto r = oc::encode_text(GetParam().text, GetParam().label, false, LineEnding::Lf);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(),
            oc::CodeError::invalid("some characters cannot be represented in " + GetParam().name));
}
// Some of these can be decoded but not written: Shift_JIS reads F0 40 as U+E000 and yet refuses to
// encode it. For ISO-2022-JP the escape character itself is refused, because written out as text
// it would be read back as the start of an escape sequence.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeFails,
    testing::Values(Unrepresentable{"a\xE4\xB8\xAD", "windows-1258", "windows-1258"},
                    Unrepresentable{"\xC7\x96", "windows-1258",
                                    "windows-1258"},  // u, diaeresis, macron
                    Unrepresentable{"\xC5\x81", "ISO-8859-1", "windows-1252"},
                    Unrepresentable{"\xE2\x80\x8B", "windows-1252", "windows-1252"},  // ZWSP
                    Unrepresentable{"\xEE\x97\xA5", "gb18030", "gb18030"},            // U+E5E5
                    Unrepresentable{"\xF0\x9F\x98\x80", "GBK", "GBK"},
                    Unrepresentable{"\x1B(B", "ISO-2022-JP", "ISO-2022-JP"},
                    Unrepresentable{"\xEE\x80\x80", "Shift_JIS", "Shift_JIS"},
                    Unrepresentable{"\xC3\xA9", "x-user-defined", "x-user-defined"}));

TEST(Encode, UnknownLabelAndReplacementAreRefused) {
  auto r = oc::encode_text("a", "nope", false, LineEnding::Lf);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().msg, "unknown encoding nope");
  // Both labels lead to the replacement encoding, which can only decode; the refusal has the kind
  // Invalid and not Io.
  for (std::string label : {"replacement", "hz-gb-2312"}) {
    auto rr = oc::encode_text("a", label, false, LineEnding::Lf);
    ASSERT_FALSE(rr.ok()) << label;
    EXPECT_EQ(rr.error().kind, oc::CodeError::Kind::Invalid);
  }
}

TEST(Encode, VietnameseRoundTripsThroughWindows1258) {
  std::string text =
      "Tiếng Việt có những chữ như ở, ữ, ặ, ỵ và Đ; "
      "người ta viết “quốc ngữ” từ thế kỷ 17.\n";
  Bytes b = enc(text, "windows-1258");
  EXPECT_EQ(oc::decode_bytes_as(b, "windows-1258").value().text, text);
  EXPECT_EQ(oc::to_1258_form("\xCC\x81"), "\xCC\x81");  // a mark at the start stands alone
}

// Every code point of an index, decoded from the bytes of its pointer and
// encoded back.
struct IndexCase {
  std::string encoding;
};
class IndexRoundTrip : public testing::TestWithParam<IndexCase> {};

// Turns a position in an index table into the bytes that select it, the reverse of what a decoder
// does. Position 283 of the JIS X 0208 table, for example, gives A4 A2 in EUC-JP (283 / 94 = 3,
// remainder 1) and 82 A0 in Shift_JIS (283 / 188 = 1, remainder 95). An encoding not named in the
// branches is treated as Shift_JIS.
Bytes pointer_bytes(const std::string &e, uint32_t p) {
  auto two = [](uint32_t lead, uint32_t trail) { return B({int(lead), int(trail)}); };
  if (e == "gb18030" || e == "GBK") {
    uint32_t t = p % 190;
    // Trail bytes run from 0x40 to 0xFE without 0x7F: t = 62 gives 0x7E and t = 63 jumps to 0x80.
    return two(p / 190 + 0x81, t + (t < 0x3F ? 0x40 : 0x41));
  }
  if (e == "Big5") {
    uint32_t t = p % 157;
    // A row has 157 trail bytes in two blocks: t = 62 gives 0x7E, the end of the first, and t = 63
    // gives 0xA1, the start of the second.
    return two(p / 157 + 0x81, t + (t < 0x3F ? 0x40 : 0x62));
  }
  if (e == "EUC-KR") return two(p / 190 + 0x81, p % 190 + 0x41);
  if (e == "EUC-JP") return two(p / 94 + 0xA1, p % 94 + 0xA1);
  if (e == "ISO-2022-JP") {
    // The escape sequence switches to the two-byte set. Each call starts a new stream, so it has
    // to be there every time.
    Bytes b = B("\x1B$B");
    b.push_back(static_cast<uint8_t>(p / 94 + 0x21));
    b.push_back(static_cast<uint8_t>(p % 94 + 0x21));
    return b;
  }
  // Shift_JIS
  uint32_t lead = p / 188, t = p % 188;
  // Lead bytes jump from 0x9F to 0xE0, because the values between include the single-byte
  // half-width katakana: lead 0x1E gives 0x9F and lead 0x1F gives 0xE0. Trail bytes leave out
  // 0x7F, as in GBK.
  return two(lead + (lead < 0x1F ? 0x81 : 0xC1), t + (t < 0x3F ? 0x40 : 0x41));
}

TEST_P(IndexRoundTrip, EveryPointer) {
  namespace d = oc::encdata;
  const std::string &e = GetParam().encoding;
  size_t count;
  // gb18030 and GBK share one table, and the three Japanese encodings share another, so the same
  // characters are checked through different byte layouts.
  auto cp_at = [&](uint32_t p) -> char32_t {
    if (e == "gb18030" || e == "GBK") return d::kGb18030[p];
    if (e == "Big5") return d::kBig5[p];
    if (e == "EUC-KR") return d::kEucKr[p];
    return d::kJis0208[p];
  };
  // EUC-JP and ISO-2022-JP stop at 94 * 94 = 8836 positions, the most that two bytes of 94 values
  // can address; position 8836 would need the EUC-JP lead byte 0xFF. Shift_JIS has more lead bytes
  // and walks the whole table.
  if (e == "gb18030" || e == "GBK")
    count = std::size(d::kGb18030);
  else if (e == "Big5")
    count = std::size(d::kBig5);
  else if (e == "EUC-KR")
    count = std::size(d::kEucKr);
  else if (e == "Shift_JIS")
    count = std::size(d::kJis0208);
  else
    count = 94 * 94;
  size_t checked = 0;
  for (uint32_t p = 0; p < count; ++p) {
    char32_t cp = cp_at(p);
    // A zero entry means that no character belongs to this position.
    if (!cp) continue;
    std::string expect = u8(cp);
    // These four positions decode to two code points each, which one table entry cannot hold.
    // Position 1133, for example, is 7 * 157 + 34, the bytes 88 62 that PinnedBytes checks.
    if (e == "Big5" && (p == 1133 || p == 1135 || p == 1164 || p == 1166)) continue;
    DecodedText dt = as(pointer_bytes(e, p), e);
    ASSERT_EQ(dt.text, expect) << e << " pointer " << p;
    ASSERT_FALSE(dt.had_errors);
    auto r = oc::encode_text(expect, e, false, LineEnding::Lf);
    // (0xA1 - 0x81) * 157 is 5024, the first position whose lead byte is 0xA1. Below it only the
    // decoding is checked, and the result of encode_text is ignored.
    bool encodable = !(e == "Big5" && p < (0xA1 - 0x81) * 157);
    if (!encodable) continue;  // Big5's encoder leaves out the HKSCS lead bytes
    ASSERT_TRUE(r.ok()) << e << " U+" << std::hex << uint32_t(cp);
    // Compares the text read back and not the bytes, since a character that stands in a table
    // twice may be written with the bytes of its other position.
    ASSERT_EQ(as(r.value(), e).text, expect) << e << " U+" << std::hex << uint32_t(cp);
    ++checked;
  }
  // Keeps the test from passing with a table that is empty or mostly zero.
  EXPECT_GT(checked, 6000u);
}
INSTANTIATE_TEST_SUITE_P(Cjk, IndexRoundTrip,
                         testing::Values(IndexCase{"gb18030"}, IndexCase{"GBK"}, IndexCase{"Big5"},
                                         IndexCase{"EUC-KR"}, IndexCase{"EUC-JP"},
                                         IndexCase{"ISO-2022-JP"}, IndexCase{"Shift_JIS"}),
                         [](const auto &info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "ISO-2022-JP" becomes "ISO_2022_JP".
                           std::string n = info.param.encoding;
                           for (char &c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(Decode, EucJpReadsAllOfJis0212) {
  // Decoding only: the encoder writes JIS X 0208 alone.
  size_t checked = 0;
  for (uint32_t p = 0; p < std::size(oc::encdata::kJis0212); ++p) {
    char32_t cp = oc::encdata::kJis0212[p];
    if (!cp) continue;
    // The prefix 0x8F selects the supplementary set and makes the code three bytes long; row and
    // column follow as in the two-byte codes, each starting at 0xA1.
    DecodedText d = as(B({0x8F, int(p / 94 + 0xA1), int(p % 94 + 0xA1)}), "EUC-JP");
    ASSERT_EQ(d.text, u8(cp)) << "pointer " << p;
    ++checked;
  }
  EXPECT_GT(checked, 6000u);
}

TEST(Encode, SingleByteTablesRoundTrip) {
  namespace d = oc::encdata;
  // Relies on the single-byte encodings having consecutive ids, with these two at the ends, and on
  // kSingleByte being indexed by the same ids. An encoding added outside the range would not be
  // tested.
  for (int id = d::IBM866; id <= d::X_MAC_CYRILLIC; ++id) {
    std::string name = d::kNames[id];
    for (int b = 0x80; b < 0x100; ++b) {
      // The tables hold only the upper half, so byte 0x80 is entry 0.
      char32_t cp = d::kSingleByte[id][b - 0x80];
      DecodedText dt = as(B({b}), name);
      if (!cp) {
        EXPECT_TRUE(dt.had_errors) << name << " " << b;
        continue;
      }
      ASSERT_EQ(dt.text, u8(cp)) << name << " " << b;
      auto r = oc::encode_text(dt.text, name, false, LineEnding::Lf);
      ASSERT_TRUE(r.ok()) << name << " " << b;
      // These five bytes are the combining tone marks. With no letter before it a mark must come
      // out as its own byte, so here the bytes are compared; for the others it is enough that the
      // result reads back as the same text.
      if (name == "windows-1258" && (b == 0xCC || b == 0xD2 || b == 0xDE || b == 0xEC || b == 0xF2))
        ASSERT_EQ(r.value(), B({b}));
      else
        ASSERT_EQ(as(r.value(), name).text, dt.text) << name << " " << b;
    }
  }
}

TEST(Encode, EveryScalarValueRoundTripsThroughUtf16AndGb18030) {
  // Despite its name, bmp also holds the characters above U+FFFF: it is the full list without
  // those that gb18030 cannot give back.
  std::string all, bmp;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c == '\r') continue;  // decoding turns CR into LF
    all += u8(c);
    // gb18030 encodes U+E5E5 nowhere, and its private-use code points of the
    // 2022 changes into bytes that now decode as standard characters.
    bool skip = c == 0xE5E5;
    // The first column of each row is the private-use code point to leave out. Including one would
    // fail the comparison, as its bytes decode to another character: U+E78D comes back as U+FE10.
    for (const auto &row : oc::encdata::kGb18030Pua) skip |= row[0] == c;
    if (!skip) bmp += u8(c);
  }
  // Compared as booleans: a failure must not print megabytes.
  for (std::string e : {"UTF-16LE", "UTF-16BE", "UTF-8"})
    EXPECT_TRUE(as(enc(all, e), e).text == all) << e;
  EXPECT_TRUE(as(enc(bmp, "gb18030"), "gb18030").text == bmp);
}

// ---------------------------------------------------------------- files

class Files : public TempDir {};

TEST_F(Files, SaveAndReopenKeepTextMarkAndEnding) {
  std::string p = path("a.txt");
  std::string text = "日本語\nかな\n";
  ASSERT_TRUE(oc::save_text_file(p, text, "sjis", false, LineEnding::Crlf).ok());
  // Opened with a label because unmarked Shift_JIS could only be guessed from so short a text. The
  // UTF-16BE file below has a mark and is opened without one.
  DecodedText d = oc::open_text_file_as(p, "Shift_JIS").value();
  EXPECT_EQ(d.text, text);
  EXPECT_EQ(d.eol, LineEnding::Crlf);
  ASSERT_TRUE(oc::save_text_file(p, text, "UTF-16BE", true, LineEnding::Cr).ok());
  d = oc::open_text_file(p).value();
  EXPECT_EQ(d.text, text);
  EXPECT_EQ(d.encoding, "UTF-16BE");
  EXPECT_TRUE(d.has_bom);
  EXPECT_EQ(d.eol, LineEnding::Cr);
  EXPECT_FALSE(leftovers());
}

TEST_F(Files, FailedEncodeWritesNothing) {
  std::string p = path("keep.txt");
  write("keep.txt", B("old"));
  // The text has to be encoded in full before the file is touched; otherwise a character the
  // encoding lacks would cost the user the old content.
  auto r = oc::save_text_file(p, "\xE4\xB8\xAD", "windows-1252", false, LineEnding::Lf);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(read(p), B("old"));
  EXPECT_FALSE(leftovers());
}

TEST_F(Files, OpenErrorsCarryTheSystemText) {
  auto missing = oc::open_text_file(path("missing"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), oc::CodeError::io("No such file or directory (os error 2)"));
  // The file is read before the label is looked at.
  auto both = oc::open_text_file_as(path("missing"), "klingon");
  ASSERT_FALSE(both.ok());
  EXPECT_EQ(both.error().kind, oc::CodeError::Kind::Io);
  // A folder can be opened for reading on Linux but not read, so it must come back as the system's
  // own error and not as an empty file.
  auto folder = oc::open_text_file(dir_);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), oc::CodeError::io("Is a directory (os error 21)"));
  write("x.txt", B("x"));
  auto label = oc::open_text_file_as(path("x.txt"), "klingon");
  ASSERT_FALSE(label.ok());
  EXPECT_EQ(label.error().msg, "unknown encoding klingon");
}

TEST_F(Files, SpecialFilesAreRefusedWithoutBlocking) {
  std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end. If either
  // were read like an ordinary file, this test would hang instead of failing.
  for (const std::string &p : {fifo, std::string("/dev/zero")}) {
    auto r = oc::open_text_file(p);
    ASSERT_FALSE(r.ok()) << p;
    EXPECT_EQ(r.error(), oc::CodeError::invalid(p + ": not a regular file"));
  }
}

TEST_F(Files, UnreadableFileIsAnIoError) {
  // mkdtemp creates the folder with mode 0700, so it is opened to other users below. Otherwise the
  // refusal would come from the folder and say nothing about the file.
  write("secret.txt", B("x"));
  ::chmod(path("secret.txt").c_str(), 0);
  ::chmod(dir_.c_str(), 0777);
  std::string p = path("secret.txt");
  // Root may read a file of mode 0, so the check needs a user without that right.
  int rc = as_unprivileged([&] {
    auto r = oc::open_text_file(p);
    return !r.ok() && r.error() == oc::CodeError::io("Permission denied (os error 13)") ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
}

TEST_F(Files, SymlinkIsFollowedAndKept) {
  fs::create_directory(path("real"));
  write("real/t.txt", B("old"));
  fs::create_symlink(path("real/t.txt"), path("link"));
  // Renaming a temporary file onto the link's own path would replace the link, so the target has
  // to be found first and the new file put in its place.
  ASSERT_TRUE(oc::atomic_write(path("link"), B("new")).ok());
  EXPECT_TRUE(fs::is_symlink(path("link")));
  EXPECT_EQ(read(path("real/t.txt")), B("new"));
  // A dangling link is written as given: the link is replaced.
  fs::create_symlink(path("nowhere/x"), path("dangling"));
  ASSERT_TRUE(oc::atomic_write(path("dangling"), B("d")).ok());
  EXPECT_FALSE(fs::is_symlink(path("dangling")));
}

TEST_F(Files, NoParentFolder) {
  for (std::string p : {"", "/"}) {
    auto r = oc::atomic_write(p, B("x"));
    ASSERT_FALSE(r.ok()) << p;
    EXPECT_EQ(r.error(), oc::CodeError::invalid("no parent folder"));
  }
}

TEST_F(Files, FailedRenameLeavesNoTemporaryFile) {
  fs::create_directory(path("sub"));
  // The target is a folder, so the content can be written to a temporary file beside it and only
  // the last step, the rename, fails. That is the point at which a temporary file could be left
  // behind.
  auto r = oc::atomic_write(path("sub"), B("x"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, oc::CodeError::Kind::Io);
  EXPECT_FALSE(leftovers());
  EXPECT_TRUE(fs::is_directory(path("sub")));
}

TEST_F(Files, MissingFolderIsReportedNotWrittenPlainly) {
  // A missing folder gives the system error and no second attempt; the plain write is for a folder
  // that exists but takes no new files, as in the next test.
  auto r = oc::atomic_write(path("no/such/file.txt"), B("x"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), oc::CodeError::io("No such file or directory (os error 2)"));
}

TEST_F(Files, ReadOnlyFolderFallsBackToPlainWrite) {
  // The old content is longer than the new on purpose: a plain write that did not truncate would
  // leave its tail behind, and the comparison with "new" would fail.
  write("w.txt", B("the old and longer text"));
  std::string p = path("w.txt");
  ::chmod(p.c_str(), 0666);
  ::chmod(dir_.c_str(), 0555);
  int rc = as_unprivileged([&] {
    // The value 2 tells "cannot be tested here" from success (0) and failure (1), and it becomes a
    // skipped test below.
    if (::access(dir_.c_str(), W_OK) == 0) return 2;  // still writable: nothing to show
    return oc::atomic_write(p, B("new")).ok() ? 0 : 1;
  });
  ::chmod(dir_.c_str(), 0755);
  if (rc == 2) GTEST_SKIP() << "the folder stays writable for this user";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read(p), B("new"));
  EXPECT_FALSE(leftovers());
}

TEST_F(Files, WriteFailureNeverFallsBackToPlainWrite) {
  // A file-size limit makes the write into the temporary file fail; the
  // target must stay as it was, the temporary file must go, and the message
  // names the user's file, not the temporary one.
  write("big.txt", B("old"));
  std::string p = path("big.txt");
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privileges.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ would end the process by default; with the signal ignored, the write beyond 4096
    // bytes returns an error instead. The 100000 bytes below are well over the limit, so the
    // failure comes in the middle of the content. The child leaves through _exit so that it
    // neither goes on with the remaining tests nor removes the folder the parent still needs.
    struct rlimit lim {
      4096, 4096
    };
    ::setrlimit(RLIMIT_FSIZE, &lim);
    auto r = oc::atomic_write(p, Bytes(100000, 'x'));
    bool ok = !r.ok() && r.error().kind == oc::CodeError::Kind::Io &&
              r.error().msg.find(" at path \"" + p + "\"") != std::string::npos;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // If the child was ended by a signal there is no exit status to read, so this is settled before
  // the next check.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read(p), B("old"));
  EXPECT_FALSE(leftovers());
}

// ---------------------------------------------------------------- typed entries

TEST(TypedEntries, DecodeAndEncodeThroughTheTable) {
  CallStatus st{0, {0, 0, nullptr}};
  CoreBuffer r =
      olmaris_code_fn_func_decode_bytes_as(oc::wire::lower(B({'a', 0xE9})), buf("latin1"), &st);
  ASSERT_EQ(st.code, 0);
  // The value is read out of the buffer before the buffer is freed; from then on r must not be
  // used until the next call fills it again.
  DecodedText d = oc::wire::lift_bytes<DecodedText>(r.data, static_cast<size_t>(r.len));
  olmaris_code_buffer_free(r, &st);
  EXPECT_EQ(d.text, "a\xC3\xA9");
  EXPECT_EQ(d.encoding, "windows-1252");

  r = olmaris_code_fn_func_encode_text(buf("a\nb"), buf("utf-16be"), 1,
                                       oc::wire::lower(LineEnding::Crlf), &st);
  ASSERT_EQ(st.code, 0);
  Bytes b = oc::wire::lift_bytes<Bytes>(r.data, static_cast<size_t>(r.len));
  olmaris_code_buffer_free(r, &st);
  EXPECT_EQ(b, B({0xFE, 0xFF, 0, 'a', 0, '\r', 0, '\n', 0, 'b'}));

  // A refusal travels as an encoded CodeError with status 1.
  r = olmaris_code_fn_func_encode_text(buf("x"), buf("replacement"), 0,
                                       oc::wire::lower(LineEnding::Lf), &st);
  EXPECT_EQ(st.code, 1);
  // On a refusal the error is in st.error_buf, and it is this buffer that the caller has to free,
  // not r.
  olmaris_code_buffer_free(st.error_buf, &st);
}

// ---------------------------------------------------------------- JSON methods

TEST_F(Files, JsonMethods) {
  EXPECT_EQ(call("supported_encodings", "{}").substr(0, 24), "{\"ok\":[\"UTF-8\",\"UTF-16LE");
  // The path is put into the JSON without escaping, which works because the temporary folder and
  // the file name hold neither quotes nor backslashes.
  std::string p = path("j.txt");
  EXPECT_EQ(call("save_text_file", "{\"path\":\"" + p +
                                       "\",\"text\":\"h\\u00e9\\n\",\"encoding\":\"latin1\","
                                       "\"bom\":false,\"eol\":\"Crlf\"}"),
            "{\"ok\":null}");
  // Shows that encoding and line ending arrived through the JSON call: é is the single byte E9,
  // and \n was written as CRLF.
  EXPECT_EQ(read(p), B({'h', 0xE9, '\r', '\n'}));
  EXPECT_EQ(call("open_text_file_as", "{\"path\":\"" + p + "\",\"encoding\":\"latin1\"}"),
            "{\"ok\":{\"text\":\"h\xC3\xA9\\n\",\"encoding\":\"windows-1252\",\"has_bom\":false,"
            "\"eol\":\"Crlf\",\"had_errors\":false,\"is_binary\":false}}");
  // Over JSON the kind of an error is visible only as the start of the message: "I/O error: " or
  // "invalid input: ".
  EXPECT_EQ(call("open_text_file", "{\"path\":\"" + path("none") + "\"}"),
            "{\"err\":\"I/O error: No such file or directory (os error 2)\"}");
  EXPECT_EQ(call("open_text_file_as", "{\"path\":\"" + p + "\",\"encoding\":\"x\"}"),
            "{\"err\":\"invalid input: unknown encoding x\"}");
  EXPECT_EQ(call("decode_bytes", "{}"), "{\"err\":\"unknown method `decode_bytes`\"}");
}

}  // namespace
