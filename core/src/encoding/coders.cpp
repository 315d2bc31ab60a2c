/*
 * Converts bytes in legacy encodings to UTF-8 and back, with a coder per encoding family driven by
 * lookup tables from encdata. decode_append and encode pick the coder by Id; it walks the input by
 * index and writes through a sink, whose buffer reaches the caller's output when full or when the
 * sink is destroyed. Decoders turn malformed input into U+FFFD and set the caller's errors flag,
 * which nothing here clears, so it must be initialised beforehand. Encoders read possibly invalid
 * UTF-8 and return false at the first character the target cannot hold.
 */
#include "encoding/coders.h"

#include <unicode/normalizer2.h>

#include <bit>
#include <cstring>
#include <unordered_map>

#include "frame/lib.h"
#include "frame/util.h"

namespace oc::coders {

using namespace encdata;

namespace {

static_assert(std::endian::native == std::endian::little,
              "the packed single-byte tables are laid out for little-endian machines");

constexpr char32_t kReplacement = 0xFFFD;
// Means "no mapping". It lies above U+10FFFF, so it cannot collide with a decoded character.
constexpr char32_t kNull = 0xFFFFFFFF;

// Output is gathered in a small buffer and appended in blocks: far cheaper
// than growing the string a character at a time on multi-megabyte files.
class Utf8Sink {
 public:
  explicit Utf8Sink(std::string &out) : out_(out) {}
  // The last block reaches the string only here, so the string must outlive the sink and is
  // incomplete until then.
  ~Utf8Sink() { flush(); }
  void flush() {
    out_.append(buf_, len_);
    len_ = 0;
  }
  // Copies bytes unchanged; decode_1258_nfc also passes composed UTF-8 through it, not just ASCII.
  // A run over 64 bytes goes straight to the string, and the flush before it keeps it behind the
  // text already buffered.
  void ascii(const uint8_t *p, size_t k) {
    if (k > 64) {
      flush();
      out_.append(reinterpret_cast<const char *>(p), k);
      return;
    }
    room(k);
    std::memcpy(buf_ + len_, p, k);
    len_ += k;
  }
  void byte(uint8_t b) {
    room(1);
    buf_[len_++] = static_cast<char>(b);
  }
  // A single-byte table entry: length << 24 | bytes, first byte lowest.
  void packed(uint32_t v) {
    // Four bytes are reserved even for a shorter entry, because the whole word is copied and len_
    // then advances by the length alone. 0x0200A9C3 stores C3 A9 00 02 and keeps two bytes; the
    // next write covers the rest.
    room(4);
    std::memcpy(buf_ + len_, &v, 4);  // little-endian: the bytes come first
    len_ += v >> 24;
  }
  // Writes c as one to four UTF-8 bytes, so U+20AC becomes E2 82 AC. Surrogates and values above
  // U+10FFFF are not checked for, so callers must pass scalar values.
  void cp(char32_t c) {
    room(4);
    char *w = buf_ + len_;
    if (c < 0x80) {
      w[0] = static_cast<char>(c);
      len_ += 1;
    } else if (c < 0x800) {
      w[0] = static_cast<char>(0xC0 | (c >> 6));
      w[1] = static_cast<char>(0x80 | (c & 0x3F));
      len_ += 2;
    } else if (c < 0x10000) {
      w[0] = static_cast<char>(0xE0 | (c >> 12));
      w[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      w[2] = static_cast<char>(0x80 | (c & 0x3F));
      len_ += 3;
    } else {
      w[0] = static_cast<char>(0xF0 | (c >> 18));
      w[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      w[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      w[3] = static_cast<char>(0x80 | (c & 0x3F));
      len_ += 4;
    }
  }
  void error(bool &errors) {
    errors = true;
    cp(kReplacement);
  }

 private:
  // Guarantees k contiguous free bytes, which holds only while k is no larger than the buffer; the
  // 64-byte cut-off in ascii keeps it so.
  void room(size_t k) {
    if (len_ + k > sizeof buf_) flush();
  }
  std::string &out_;
  char buf_[8192];
  size_t len_ = 0;
};

// The encoders' counterpart of Utf8Sink. Its destructor flushes even after an encoder has returned
// false, so a failed encode still leaves the earlier characters in the output.
class ByteSink {
 public:
  explicit ByteSink(Bytes &out) : out_(out) {}
  ~ByteSink() { flush(); }
  void flush() {
    out_.insert(out_.end(), buf_, buf_ + len_);
    len_ = 0;
  }
  void run(const uint8_t *p, size_t k) {
    if (k > 64) {
      flush();
      out_.insert(out_.end(), p, p + k);
      return;
    }
    room(k);
    std::memcpy(buf_ + len_, p, k);
    len_ += k;
  }
  void b1(uint8_t a) {
    room(1);
    buf_[len_++] = a;
  }
  void b2(uint8_t a, uint8_t b) {
    room(2);
    buf_[len_++] = a;
    buf_[len_++] = b;
  }
  void b3(uint8_t a, uint8_t b, uint8_t c) {
    room(3);
    buf_[len_++] = a;
    buf_[len_++] = b;
    buf_[len_++] = c;
  }
  void b4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    room(4);
    buf_[len_++] = a;
    buf_[len_++] = b;
    buf_[len_++] = c;
    buf_[len_++] = d;
  }

 private:
  void room(size_t k) {
    if (len_ + k > sizeof buf_) flush();
  }
  Bytes &out_;
  uint8_t buf_[8192];
  size_t len_ = 0;
};

inline bool is_ascii(uint8_t b) { return b < 0x80; }
// Both bounds are inclusive.
inline bool in(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }

// The fast path every coder starts its step with: a run of ASCII at p[i]
// passes through unchanged. Moves i past the run; false when the input ends
// there.
inline bool pass_ascii(const uint8_t *p, size_t n, size_t &i, Utf8Sink &out) {
  // Needs i < n on entry. A true result means that p[i] is a byte of 0x80 or above, which lets
  // callers subtract 0x80 for a table index without another test.
  if (p[i] >= 0x80) return true;
  size_t a = ascii_prefix(p + i, n - i);
  out.ascii(p + i, a);
  i += a;
  return i < n;
}
inline bool pass_ascii(const uint8_t *s, size_t n, size_t &i, ByteSink &out) {
  if (s[i] >= 0x80) return true;
  size_t a = ascii_prefix(s + i, n - i);
  out.run(s + i, a);
  i += a;
  return i < n;
}

// ---- UTF-8 input of the encoders

// Next scalar value of possibly invalid UTF-8 at s[i]; an invalid sequence
// (its maximal valid prefix) reads as U+FFFD.
char32_t next_cp(const uint8_t *s, size_t n, size_t &i) {
  // Needs i < n, and always moves i by at least one, so the encoders' loops end on any input.
  uint8_t b = s[i];
  if (b < 0x80) {
    ++i;
    return b;
  }
  // Well-formed two- and three-byte sequences outside the special ranges of
  // E0 and ED, the bulk of any legacy-script text, without the general loop.
  if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
    char32_t c = (char32_t(b & 0x1F) << 6) | (s[i + 1] & 0x3F);
    i += 2;
    return c;
  }
  if (b >= 0xE1 && b <= 0xEF && b != 0xED && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 &&
      (s[i + 2] & 0xC0) == 0x80) {
    char32_t c = (char32_t(b & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    i += 3;
    return c;
  }
  size_t len;
  char32_t c;
  // Bounds of the second byte. E0 and F0 raise the lower one to keep out overlong forms, ED lowers
  // the upper one to keep out surrogates, and F4 to keep out values above U+10FFFF.
  uint8_t lo = 0x80, hi = 0xBF;
  if (in(b, 0xC2, 0xDF)) {
    len = 2;
    c = b & 0x1F;
  } else if (in(b, 0xE0, 0xEF)) {
    len = 3;
    c = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (in(b, 0xF0, 0xF4)) {
    len = 4;
    c = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    // 80 to C1 and F5 to FF cannot start a sequence, so each such byte is one replacement.
    ++i;
    return kReplacement;
  }
  size_t k = 1;
  for (; k < len; ++k) {
    if (i + k >= n) break;
    uint8_t t = s[i + k];
    // The byte that breaks the sequence is not consumed and starts the next character: E2 82 41
    // gives U+FFFD and then the letter A.
    if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF)) break;
    c = (c << 6) | (t & 0x3F);
  }
  i += k;
  return k == len ? c : kReplacement;
}

// ---- single-byte

void decode_single_byte(Id id, const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  const uint32_t *table = kSingleByteUtf8[id];
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    // A real entry carries its length in the top byte and so is never zero; zero is left to mark
    // an undefined byte.
    uint32_t v = table[p[i] - 0x80];
    if (v)
      out.packed(v);
    else
      out.error(errors);
    ++i;
  }
}

// Two-step lookup: the high byte of c picks a page, the low byte an entry in it. Page numbers are
// stored from one, so zero can mean an absent page, and a zero result means that the encoding
// lacks c.
inline uint8_t single_byte_of(Id id, char32_t c) {
  // Keeps c >> 8 within 0 to 0xFF before it is used as an index.
  if (c >= 0x10000) return 0;
  uint8_t page = kSingleBytePageOf[id][c >> 8];
  return page ? kSingleBytePages[page - 1][c & 0xFF] : 0;
}

bool encode_single_byte(Id id, const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(s, n, i, out)) break;
    char32_t c = next_cp(s, n, i);
    // Malformed UTF-8 arrives as U+FFFD and is looked up like any other character.
    uint8_t b = single_byte_of(id, c);
    if (!b) return false;
    out.b1(b);
  }
  return true;
}

// ---- reverse tables of the multi-byte encoders

inline uint16_t reverse(const uint16_t *page_of, char32_t c) {
  // Finds the pointer of c, its position in a multi-byte index counted as row times row length
  // plus column. Characters past the last stored page are refused before page_of is indexed; kNone
  // means that there is no pointer.
  if (c >= (kReversePages << 8)) return kNone;
  uint16_t page = page_of[c >> 8];
  return page ? kReversePool[page - 1][c & 0xFF] : kNone;
}

// ---- UTF-16

void decode_utf16(bool be, const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  // A high surrogate waiting for its partner. Zero means none, as no surrogate has that value.
  uint32_t lead_surrogate = 0;
  size_t i = 0;
  // Stops before an odd last byte, leaving i < n for the check after the loop.
  for (; i + 1 < n; i += 2) {
    uint32_t u = be ? (uint32_t(p[i]) << 8 | p[i + 1]) : (uint32_t(p[i + 1]) << 8 | p[i]);
    if (lead_surrogate) {
      uint32_t lead = lead_surrogate;
      lead_surrogate = 0;
      if (in(u, 0xDC00, 0xDFFF)) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        out.cp(0x10000 + ((lead - 0xD800) << 10) + (u - 0xDC00));
        continue;
      }
      out.error(errors);  // the unit itself is taken anew below
    }
    if (u < 0x80) {
      out.byte(static_cast<uint8_t>(u));
    } else if (in(u, 0xD800, 0xDBFF)) {
      lead_surrogate = u;
    } else if (in(u, 0xDC00, 0xDFFF)) {
      out.error(errors);
    } else {
      out.cp(u);
    }
  }
  // A dangling byte or lead surrogate at the end is one error.
  if (lead_surrogate || i < n) out.error(errors);
}

// Cannot fail, since next_cp yields only scalar values and UTF-16 holds them all. No byte-order
// mark is written.
void encode_utf16(bool be, const uint8_t *s, size_t n, ByteSink &out) {
  auto unit = [&](uint32_t u) {
    if (be)
      out.b2(static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u));
    else
      out.b2(static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8));
  };
  size_t i = 0;
  while (i < n) {
    char32_t c = next_cp(s, n, i);
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D make D83D and whose lower ten bits 0x200 make
      // DE00.
      c -= 0x10000;
      unit(0xD800 + (c >> 10));
      unit(0xDC00 + (c & 0x3FF));
    } else {
      unit(c);
    }
  }
}

// ---- gb18030 and GBK

char32_t gb18030_ranges_code_point(uint32_t pointer) {
  // Pointers 39420 to 188999 and those above 1237575 have no character. The search below would not
  // notice, and would simply extend the preceding range into them.
  if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return kNull;
  // A single mapping kept outside the range table; gb18030_ranges_pointer holds its mirror image,
  // and the two must change together.
  if (pointer == 7457) return 0xE7C7;
  constexpr size_t count = sizeof kGb18030Ranges / sizeof kGb18030Ranges[0];
  // The last range whose pointer is at most `pointer`.
  size_t lo = 0, hi = count;
  // Binary search over rows in ascending order. Row lo is the candidate, hi lies past the answer,
  // and the loop ends once they are neighbours; row 0 is the answer when no later row qualifies.
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (kGb18030Ranges[mid][0] <= pointer)
      lo = mid;
    else
      hi = mid;
  }
  return kGb18030Ranges[lo][1] + pointer - kGb18030Ranges[lo][0];
}

// Inverse of gb18030_ranges_code_point, searching the same rows by code point. It cannot tell that
// a character belongs to the two-byte index, so encode_gb18030 must try that index first.
uint32_t gb18030_ranges_pointer(char32_t c) {
  if (c == 0xE7C7) return 7457;
  constexpr size_t count = sizeof kGb18030Ranges / sizeof kGb18030Ranges[0];
  size_t lo = 0, hi = count;
  while (hi - lo > 1) {
    size_t mid = (lo + hi) / 2;
    if (kGb18030Ranges[mid][1] <= c)
      lo = mid;
    else
      hi = mid;
  }
  return kGb18030Ranges[lo][0] + c - kGb18030Ranges[lo][1];
}

void decode_gb18030(const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    uint8_t b = p[i];
    // Serves GBK and GB18030 alike, so both read a lone 0x80 as the euro sign, though
    // encode_gb18030 writes it only for GBK.
    if (b == 0x80) {
      out.cp(0x20AC);
      ++i;
      continue;
    }
    if (b == 0xFF) {
      out.error(errors);
      ++i;
      continue;
    }
    // b is a lead byte 0x81-0xFE.
    if (i + 1 >= n) {
      // A lead byte cut off by the end of the input is one error, and nothing is left to read.
      out.error(errors);
      break;
    }
    uint8_t b2 = p[i + 1];
    if (in(b2, 0x30, 0x39)) {
      if (i + 2 >= n) {
        out.error(errors);
        break;
      }
      uint8_t b3 = p[i + 2];
      if (!in(b3, 0x81, 0xFE)) {
        out.error(errors);
        i += 1;  // the second and third bytes are read again
        continue;
      }
      if (i + 3 >= n) {
        out.error(errors);
        break;
      }
      uint8_t b4 = p[i + 3];
      if (!in(b4, 0x30, 0x39)) {
        out.error(errors);
        i += 1;
        continue;
      }
      // The bytes are digits of a mixed-radix number: after the first, the radices are 10, 126 and
      // 10. 84 31 A4 37 has the digits 3, 1, 35 and 7, which give 39417.
      uint32_t pointer =
          (((uint32_t(b) - 0x81) * 10 + (b2 - 0x30)) * 126 + (b3 - 0x81)) * 10 + (b4 - 0x30);
      char32_t c = gb18030_ranges_code_point(pointer);
      if (c == kNull)
        out.error(errors);
      else
        out.cp(c);
      // A well-formed sequence is consumed whole even when its pointer has no character.
      i += 4;
      continue;
    }
    char32_t c = kNull;
    if (in(b2, 0x40, 0x7E) || in(b2, 0x80, 0xFE)) {
      // Each lead has 190 trails. 0x7F is not one of them, so the trails above it shift down by
      // one: 0x7E is 62 and 0x80 is 63.
      uint32_t pointer = (uint32_t(b) - 0x81) * 190 + (b2 - (b2 < 0x7F ? 0x40 : 0x41));
      uint16_t v = kGb18030[pointer];
      if (v) c = v;
    }
    if (c != kNull) {
      out.cp(c);
      i += 2;
    } else {
      out.error(errors);
      // An ASCII second byte may be genuine text, such as a quote or a line end, so only the lead
      // is dropped and that byte is read again. The other two-byte decoders follow the same rule.
      i += is_ascii(b2) ? 1 : 2;
    }
  }
}

bool encode_gb18030(bool gbk, const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(s, n, i, out)) break;
    char32_t c = next_cp(s, n, i);
    // Refused here for both encodings, because the range lookup further down would otherwise give
    // it a four-byte form.
    if (c == 0xE5E5) return false;
    if (gbk && c == 0x20AC) {
      out.b1(0x80);
      continue;
    }
    uint32_t pointer = reverse(kGb18030Rev_page_of, c);
    // The reverse pages lack some characters of this private-use stretch, and kGb18030Pua supplies
    // their pointers. This has to come before the range lookup, which would answer for them with
    // four bytes.
    if (pointer == kNone && in(c, 0xE78D, 0xE864)) {
      for (const auto &row : kGb18030Pua)
        if (row[0] == c) pointer = row[1];
    }
    if (pointer != kNone) {
      // Undoes the pointer arithmetic of decode_gb18030, stepping over 0x7F again: pointer 253 is
      // row 1, trail 63, and gives 82 80.
      uint32_t trail = pointer % 190;
      out.b2(static_cast<uint8_t>(pointer / 190 + 0x81),
             static_cast<uint8_t>(trail + (trail < 0x3F ? 0x40 : 0x41)));
      continue;
    }
    // GBK has no four-byte form, whereas GB18030 goes on to write everything the index lacks.
    if (gbk) return false;
    // Peels the mixed-radix digits off from the top, where 12600 is 10 * 126 * 10 and 1260 is 126
    // * 10. 39417 gives 3, 1, 35 and 7, that is 84 31 A4 37.
    uint32_t q = gb18030_ranges_pointer(c);
    uint8_t q1 = static_cast<uint8_t>(q / 12600);
    q %= 12600;
    uint8_t q2 = static_cast<uint8_t>(q / 1260);
    q %= 1260;
    out.b4(q1 + 0x81, q2 + 0x30, static_cast<uint8_t>(q / 10 + 0x81),
           static_cast<uint8_t>(q % 10 + 0x30));
  }
  return true;
}

// ---- Big5

void decode_big5(const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    uint8_t b = p[i];
    if (!in(b, 0x81, 0xFE)) {
      out.error(errors);
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out.error(errors);
      break;
    }
    uint8_t t = p[i + 1];
    char32_t c = kNull;
    if (in(t, 0x40, 0x7E) || in(t, 0xA1, 0xFE)) {
      // Each lead has 157 trails in two blocks: 0x40 to 0x7E count as 0 to 62, and 0xA1 to 0xFE as
      // 63 to 156.
      uint32_t pointer = (uint32_t(b) - 0x81) * 157 + (t - (t < 0x7F ? 0x40 : 0x62));
      // Four pointers stand for a letter with a combining mark.
      switch (pointer) {
        // 1133 is 7 * 157 + 34, the bytes 88 62. These cases write two code points themselves, and
        // their continue resumes the outer loop, bypassing the table, which yields one character
        // per pointer.
        case 1133:
          out.cp(0xCA), out.cp(0x304);
          i += 2;
          continue;
        case 1135:
          out.cp(0xCA), out.cp(0x30C);
          i += 2;
          continue;
        case 1164:
          out.cp(0xEA), out.cp(0x304);
          i += 2;
          continue;
        case 1166:
          out.cp(0xEA), out.cp(0x30C);
          i += 2;
          continue;
        default:
          break;
      }
      if (kBig5[pointer]) c = kBig5[pointer];
    }
    if (c != kNull) {
      out.cp(c);
      i += 2;
    } else {
      out.error(errors);
      i += is_ascii(t) ? 1 : 2;
    }
  }
}

bool encode_big5(const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(s, n, i, out)) break;
    char32_t c = next_cp(s, n, i);
    // Each character is looked up alone, so the letter and mark pairs that decode_big5 produces
    // are not joined back into one pointer.
    uint32_t pointer = reverse(kBig5Rev_page_of, c);
    if (pointer == kNone) return false;
    uint32_t trail = pointer % 157;
    out.b2(static_cast<uint8_t>(pointer / 157 + 0x81),
           static_cast<uint8_t>(trail + (trail < 0x3F ? 0x40 : 0x62)));
  }
  return true;
}

// ---- EUC-JP

void decode_euc_jp(const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    uint8_t b = p[i];
    if (b != 0x8E && b != 0x8F && !in(b, 0xA1, 0xFE)) {
      out.error(errors);
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out.error(errors);
      break;
    }
    uint8_t t = p[i + 1];
    if (b == 0x8E && in(t, 0xA1, 0xDF)) {
      // 8E followed by a half-width katakana byte: 8E B1 gives U+FF71.
      out.cp(0xFF61 - 0xA1 + t);
      i += 2;
      continue;
    }
    bool jis0212 = false;
    uint8_t lead = b;
    if (b == 0x8F && in(t, 0xA1, 0xFE)) {
      if (i + 2 >= n) {
        out.error(errors);
        break;
      }
      // 0x8F announces a three-byte character from the second table. Stepping i over it lets the
      // code below treat the remaining two bytes as an ordinary pair, and its i += 2 then
      // completes the three.
      jis0212 = true;
      lead = t;
      ++i;
      t = p[i + 1];
    }
    char32_t c = kNull;
    // An 0x8E or 0x8F that neither branch above accepted fails this test as a lead, and so ends as
    // an error.
    if (in(lead, 0xA1, 0xFE) && in(t, 0xA1, 0xFE)) {
      uint32_t pointer = (uint32_t(lead) - 0xA1) * 94 + (t - 0xA1);
      uint16_t v = jis0212 ? kJis0212[pointer] : kJis0208[pointer];
      if (v) c = v;
    }
    if (c != kNull) {
      out.cp(c);
      i += 2;
    } else {
      out.error(errors);
      i += is_ascii(t) ? 1 : 2;
    }
  }
}

bool encode_euc_jp(const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(s, n, i, out)) break;
    char32_t c = next_cp(s, n, i);
    // The yen sign and the overline take the bytes of backslash and tilde. They do not survive a
    // round trip, as decode_euc_jp reads those bytes as plain ASCII.
    if (c == 0xA5) {
      out.b1(0x5C);
      continue;
    }
    if (c == 0x203E) {
      out.b1(0x7E);
      continue;
    }
    if (in(c, 0xFF61, 0xFF9F)) {
      out.b2(0x8E, static_cast<uint8_t>(c - 0xFF61 + 0xA1));
      continue;
    }
    // The minus sign is looked up as the full-width hyphen-minus; the other two Japanese encoders
    // do the same.
    if (c == 0x2212) c = 0xFF0D;
    // Only the JIS X 0208 index is searched, so three-byte characters that decode_euc_jp accepts
    // are refused unless this index holds them too.
    uint32_t pointer = reverse(kJis0208Rev_page_of, c);
    if (pointer == kNone) return false;
    out.b2(static_cast<uint8_t>(pointer / 94 + 0xA1), static_cast<uint8_t>(pointer % 94 + 0xA1));
  }
  return true;
}

// ---- ISO-2022-JP

void decode_iso_2022_jp(const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  enum State { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };
  // state is the current step, while output_state is the character set chosen by the last good
  // escape, to which a broken escape returns.
  State state = Ascii, output_state = Ascii;
  uint8_t lead = 0;
  // True from a good escape until a byte of text or an error follows, which is how two escapes in
  // a row are noticed.
  bool output = false;
  size_t i = 0;
  // i == n stands for the end of the input, which some states answer with
  // one more error.
  while (true) {
    bool end = i >= n;
    uint8_t b = end ? 0 : p[i];
    switch (state) {
      case Ascii:
      case Roman:
        if (end) return;
        if (b == 0x1B) {
          state = EscapeStart;
        } else if (b < 0x80 && b != 0x0E && b != 0x0F) {
          output = false;
          if (state == Roman && b == 0x5C)
            out.cp(0xA5);
          else if (state == Roman && b == 0x7E)
            out.cp(0x203E);
          else
            out.byte(b);
        } else {
          output = false;
          // Reached by shift-out, shift-in and bytes with the high bit set.
          out.error(errors);
        }
        ++i;
        break;
      case Katakana:
        if (end) return;
        if (b == 0x1B) {
          state = EscapeStart;
        } else if (in(b, 0x21, 0x5F)) {
          output = false;
          out.cp(0xFF61 - 0x21 + b);
        } else {
          output = false;
          out.error(errors);
        }
        ++i;
        break;
      case LeadByte:
        if (end) return;
        if (b == 0x1B) {
          state = EscapeStart;
        } else if (in(b, 0x21, 0x7E)) {
          output = false;
          lead = b;
          state = TrailByte;
        } else {
          output = false;
          out.error(errors);
        }
        ++i;
        break;
      case TrailByte:
        if (end) {
          // i stays at the end, so the next pass finds LeadByte there and returns.
          state = LeadByte;
          out.error(errors);
          break;
        }
        if (b == 0x1B) {
          // The waiting lead byte is lost as one error, but the escape itself is still followed.
          state = EscapeStart;
          out.error(errors);
        } else if (in(b, 0x21, 0x7E)) {
          state = LeadByte;
          // Seven-bit form of the same 94 by 94 grid: 24 22 gives 3 * 94 + 1 = 283.
          uint16_t v = kJis0208[(uint32_t(lead) - 0x21) * 94 + (b - 0x21)];
          if (v)
            out.cp(v);
          else
            out.error(errors);
        } else {
          state = LeadByte;
          out.error(errors);
        }
        ++i;
        break;
      case EscapeStart:
        if (!end && (b == 0x24 || b == 0x28)) {
          // Between characters lead is free, so it carries the second byte of the escape to the
          // next state.
          lead = b;
          state = Escape;
          ++i;
          break;
        }
        output = false;
        state = output_state;
        out.error(errors);  // the byte is read again in the restored state
        break;
      case Escape: {
        uint8_t l = lead;
        lead = 0;
        int next = -1;
        if (!end) {
          if (l == 0x28 && b == 0x42) next = Ascii;
          if (l == 0x28 && b == 0x4A) next = Roman;
          if (l == 0x28 && b == 0x49) next = Katakana;
          // Both two-byte escapes select the same table.
          if (l == 0x24 && (b == 0x40 || b == 0x42)) next = LeadByte;
        }
        if (next >= 0) {
          // Here LeadByte doubles as the name of the two-byte set, so a later broken escape
          // resumes at a character boundary.
          state = output_state = static_cast<State>(next);
          bool was = output;
          output = true;
          ++i;
          if (was) out.error(errors);  // two escapes without text between them
          break;
        }
        output = false;
        state = output_state;
        out.error(errors);
        // This also holds at the end of the input, where i drops to the escape's second byte. In
        // ASCII, 1B 28 58 gives one error and then the text "(X".
        --i;  // the escape's second byte and this one are read again
        break;
      }
    }
  }
}

bool encode_iso_2022_jp(const uint8_t *s, size_t n, ByteSink &out) {
  enum State { Ascii, Roman, Jis0208 };
  State state = Ascii;
  size_t i = 0;
  while (i < n) {
    // When the set has to change, the escape is written and i returns here, so the same character
    // is read again in a state that can hold it.
    size_t save = i;
    char32_t c = next_cp(s, n, i);
    if ((state == Ascii || state == Roman) && (c == 0x0E || c == 0x0F || c == 0x1B))
      return false;  // would smuggle in an escape sequence
    if (state == Ascii && c < 0x80) {
      out.b1(static_cast<uint8_t>(c));
      continue;
    }
    if (state == Roman && ((c < 0x80 && c != 0x5C && c != 0x7E) || c == 0xA5 || c == 0x203E)) {
      out.b1(c == 0xA5 ? 0x5C : c == 0x203E ? 0x7E : static_cast<uint8_t>(c));
      continue;
    }
    // Leaves the two-byte set, or leaves Roman for backslash and tilde. A control character
    // refused above gets no further: coming from Jis0208, it is caught on the second reading.
    if (c < 0x80) {
      state = Ascii;
      out.b3(0x1B, 0x28, 0x42);
      i = save;
      continue;
    }
    if (c == 0xA5 || c == 0x203E) {
      state = Roman;
      out.b3(0x1B, 0x28, 0x4A);
      i = save;
      continue;
    }
    if (c == 0x2212) c = 0xFF0D;
    // There is no katakana state on this side, so half-width katakana are replaced through the
    // table before the lookup.
    if (in(c, 0xFF61, 0xFF9F)) c = kIso2022JpKatakana[c - 0xFF61];
    uint32_t pointer = reverse(kJis0208Rev_page_of, c);
    if (pointer == kNone) return false;
    if (state != Jis0208) {
      state = Jis0208;
      out.b3(0x1B, 0x24, 0x42);
    }
    out.b2(static_cast<uint8_t>(pointer / 94 + 0x21), static_cast<uint8_t>(pointer % 94 + 0x21));
  }
  // The output ends in ASCII, so that text placed after it is not read in the wrong set. Empty
  // input writes nothing.
  if (state != Ascii) out.b3(0x1B, 0x28, 0x42);
  return true;
}

// ---- Shift_JIS

void decode_shift_jis(const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    uint8_t b = p[i];
    if (b == 0x80) {
      // 0x80 stands for U+0080, written here directly as its two UTF-8 bytes.
      out.byte(0xC2), out.byte(0x80);
      ++i;
      continue;
    }
    if (in(b, 0xA1, 0xDF)) {
      out.cp(0xFF61 - 0xA1 + b);
      ++i;
      continue;
    }
    if (!in(b, 0x81, 0x9F) && !in(b, 0xE0, 0xFC)) {
      out.error(errors);
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out.error(errors);
      break;
    }
    uint8_t t = p[i + 1];
    char32_t c = kNull;
    if (in(t, 0x40, 0x7E) || in(t, 0x80, 0xFC)) {
      // Each lead has 188 trails, again without 0x7F. The second block of leads continues the
      // first: 0x9F is row 30 and 0xE0 is row 31. FC FC reaches pointer 11279, hence the size test
      // before the table is read.
      uint32_t pointer =
          (uint32_t(b) - (b < 0xA0 ? 0x81 : 0xC1)) * 188 + (t - (t < 0x7F ? 0x40 : 0x41));
      // F0 40 is 47 * 188 = 8836 and gives U+E000. The last of these pointers, 10715, gives
      // U+E757.
      if (in(pointer, 8836, 10715))
        c = 0xE000 - 8836 + pointer;  // the user-defined area
      else if (pointer < sizeof kJis0208 / sizeof kJis0208[0] && kJis0208[pointer])
        c = kJis0208[pointer];
    }
    if (c != kNull) {
      out.cp(c);
      i += 2;
    } else {
      out.error(errors);
      i += is_ascii(t) ? 1 : 2;
    }
  }
}

bool encode_shift_jis(const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(s, n, i, out)) break;
    char32_t c = next_cp(s, n, i);
    if (c == 0x80) {
      out.b1(0x80);
      continue;
    }
    if (c == 0xA5) {
      out.b1(0x5C);
      continue;
    }
    if (c == 0x203E) {
      out.b1(0x7E);
      continue;
    }
    if (in(c, 0xFF61, 0xFF9F)) {
      out.b1(static_cast<uint8_t>(c - 0xFF61 + 0xA1));
      continue;
    }
    if (c == 0x2212) c = 0xFF0D;
    // Shift_JIS has a reverse table of its own, not the one shared by EUC-JP and ISO-2022-JP.
    uint32_t pointer = reverse(kShiftJisRev_page_of, c);
    if (pointer == kNone) return false;
    // Rows 0 to 30 take the leads 0x81 to 0x9F and the later ones start at 0xE0, leaving the bytes
    // between to half-width katakana.
    uint32_t lead = pointer / 188, trail = pointer % 188;
    out.b2(static_cast<uint8_t>(lead + (lead < 0x1F ? 0x81 : 0xC1)),
           static_cast<uint8_t>(trail + (trail < 0x3F ? 0x40 : 0x41)));
  }
  return true;
}

// ---- EUC-KR

void decode_euc_kr(const uint8_t *p, size_t n, Utf8Sink &out, bool &errors) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    uint8_t b = p[i];
    if (!in(b, 0x81, 0xFE)) {
      out.error(errors);
      ++i;
      continue;
    }
    if (i + 1 >= n) {
      out.error(errors);
      break;
    }
    uint8_t t = p[i + 1];
    char32_t c = kNull;
    if (in(t, 0x41, 0xFE)) {
      // Trails run unbroken from 0x41 to 0xFE, 190 to a lead, so no gap needs correcting: B0 A1 is
      // 47 * 190 + 96 = 9026.
      uint16_t v = kEucKr[(uint32_t(b) - 0x81) * 190 + (t - 0x41)];
      if (v) c = v;
    }
    if (c != kNull) {
      out.cp(c);
      i += 2;
    } else {
      out.error(errors);
      i += is_ascii(t) ? 1 : 2;
    }
  }
}

bool encode_euc_kr(const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(s, n, i, out)) break;
    char32_t c = next_cp(s, n, i);
    uint32_t pointer = reverse(kEucKrRev_page_of, c);
    if (pointer == kNone) return false;
    out.b2(static_cast<uint8_t>(pointer / 190 + 0x81), static_cast<uint8_t>(pointer % 190 + 0x41));
  }
  return true;
}

// ---- x-user-defined

void decode_user_defined(const uint8_t *p, size_t n, Utf8Sink &out) {
  size_t i = 0;
  while (i < n) {
    if (!pass_ascii(p, n, i, out)) break;
    // Each high byte has its own private-use character, 0x80 to 0xFF becoming U+F780 to U+F7FF.
    // Nothing can be malformed, which is why there is no errors parameter.
    out.cp(0xF780 + p[i] - 0x80);
    ++i;
  }
}

bool encode_user_defined(const uint8_t *s, size_t n, ByteSink &out) {
  size_t i = 0;
  while (i < n) {
    char32_t c = next_cp(s, n, i);
    if (c < 0x80)
      out.b1(static_cast<uint8_t>(c));
    else if (in(c, 0xF780, 0xF7FF))
      out.b1(static_cast<uint8_t>(c - 0xF780 + 0x80));
    else
      return false;
  }
  return true;
}

// Depends on the order of Id: the single-byte encodings must stay together between these two, and
// the single-byte tables are indexed by the Id itself.
bool is_single_byte(Id id) { return id >= IBM866 && id <= X_MAC_CYRILLIC; }

}  // namespace

// Accepts the same sequences as next_cp, without building characters. Empty input is valid.
bool valid_utf8(const uint8_t *s, size_t n) {
  size_t i = 0;
  while (i < n) {
    uint8_t b = s[i];
    if (b < 0x80) {
      i += ascii_prefix(s + i, n - i);
      continue;
    }
    // Includes the length check, so a sequence cut off by the end of the input is invalid.
    auto cont = [&](size_t k, uint8_t lo, uint8_t hi) {
      return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF) {
      if (!cont(1, 0x80, 0xBF)) return false;
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF)) return false;
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
      if (!cont(1, lo, hi) || !cont(2, 0x80, 0xBF) || !cont(3, 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

// Decodes windows-1258, which writes Vietnamese tone marks as separate bytes after their letter,
// into composed characters. Only a letter with its tones goes through ICU; the rest is copied or
// taken from the table.
std::string decode_1258_nfc(const uint8_t *p, size_t n, bool &errors) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw Panic("NFC normaliser unavailable");
  auto is_tone = [](uint8_t b) {
    return b == 0xCC || b == 0xD2 || b == 0xDE || b == 0xEC || b == 0xF2;
  };
  // Decodes one segment by the ordinary route, which also sets errors for an undefined byte, and
  // then normalises it.
  auto compose = [&](const uint8_t *c, size_t len) {
    std::string decoded = decode(WINDOWS_1258, c, len, errors);
    std::string composed;
    icu::StringByteSink<std::string> bytes(&composed, static_cast<int32_t>(decoded.size()));
    UErrorCode st = U_ZERO_ERROR;
    nfc->normalizeUTF8(0, icu::StringPiece(decoded.data(), static_cast<int32_t>(decoded.size())),
                       bytes, nullptr, st);
    if (U_FAILURE(st)) throw Panic("NFC normalisation failed");
    return composed;
  };
  const uint32_t *table = kSingleByteUtf8[WINDOWS_1258];
  // Results for short segments, kept for this call. A repeated segment need not report its error
  // again, as the flag is already set.
  std::unordered_map<uint32_t, std::string> memo;
  std::string out;
  out.reserve(n + n / 2);
  {
    // The sink lives in an inner block so that its destructor has filled out before the return.
    Utf8Sink sink(out);
    size_t i = 0;
    while (i < n) {
      if (p[i] < 0x80) {
        size_t a = ascii_prefix(p + i, n - i);
        // The last ASCII letter may carry the marks that follow it.
        size_t run = i + a < n && is_tone(p[i + a]) ? a - 1 : a;
        // For 61 62 EC only 61 is copied here, and 62 waits for its tone. a is at least one, so a
        // - 1 cannot wrap.
        sink.ascii(p + i, run);
        i += run;
        if (i >= n) break;
      }
      // The segment is one byte plus all the tones after it. A tone with no letter before it
      // starts a segment itself.
      if (is_tone(p[i]) || (i + 1 < n && is_tone(p[i + 1]))) {
        size_t end = i + 1;
        while (end < n && is_tone(p[end])) ++end;
        size_t len = end - i;
        if (len <= 3) {
          // The length goes in the top byte and up to three bytes below it, so segments of
          // different lengths cannot share a key: 61 EC gives 0x0200EC61. Longer ones do not fit
          // and are composed each time.
          uint32_t key = static_cast<uint32_t>(len) << 24;
          for (size_t k = 0; k < len; ++k) key |= uint32_t(p[i + k]) << (8 * k);
          auto it = memo.find(key);
          if (it == memo.end()) it = memo.emplace(key, compose(p + i, len)).first;
          sink.ascii(reinterpret_cast<const uint8_t *>(it->second.data()), it->second.size());
        } else {
          std::string c = compose(p + i, len);
          sink.ascii(reinterpret_cast<const uint8_t *>(c.data()), c.size());
        }
        i = end;
        continue;
      }
      // p[i] is at least 0x80 here: an ASCII byte is left over only when a tone follows it, and
      // the branch above has taken that case.
      uint32_t v = table[p[i] - 0x80];
      if (v)
        sink.packed(v);
      else
        sink.error(errors);
      ++i;
    }
  }
  return out;
}

// ASCII is answered first because U+0000 encodes as byte zero, which the lookup uses for "absent".
bool in_1258(char32_t c) { return c < 0x80 || single_byte_of(WINDOWS_1258, c) != 0; }
uint8_t byte_in_1258(char32_t c) { return single_byte_of(WINDOWS_1258, c); }

// Adds to out without clearing it, and sets errors without resetting it, so several pieces can
// share both.
void decode_append(Id id, const uint8_t *p, size_t n, std::string &out, bool &errors) {
  if (id == UTF_8) {
    std::string_view v(reinterpret_cast<const char *>(p), n);
    if (valid_utf8(p, n)) {
      out.append(v);
    } else {
      errors = true;
      out += utf8_lossy(v);
    }
    return;
  }
  if (is_single_byte(id)) {
    // Sized exactly up front: legacy text in a non-Latin script doubles or
    // triples in UTF-8, and regrowing a large string costs more than a pass.
    const uint32_t *table = kSingleByteUtf8[id];
    size_t size = 0;
    for (size_t i = 0; i < n; ++i) {
      uint32_t v = p[i] < 0x80 ? (1u << 24) : table[p[i] - 0x80];
      // An undefined byte becomes U+FFFD, three bytes in UTF-8.
      size += v ? v >> 24 : 3;
    }
    out.reserve(out.size() + size);
    Utf8Sink sink(out);
    decode_single_byte(id, p, n, sink, errors);
    return;
  }
  // Only an estimate; the string still grows if the text needs more.
  out.reserve(out.size() + n + n / 2);
  Utf8Sink sink(out);
  switch (id) {
    case GBK:
    case GB18030:
      decode_gb18030(p, n, sink, errors);
      break;
    case BIG5:
      decode_big5(p, n, sink, errors);
      break;
    case EUC_JP:
      decode_euc_jp(p, n, sink, errors);
      break;
    case ISO_2022_JP:
      decode_iso_2022_jp(p, n, sink, errors);
      break;
    case SHIFT_JIS:
      decode_shift_jis(p, n, sink, errors);
      break;
    case EUC_KR:
      decode_euc_kr(p, n, sink, errors);
      break;
    case REPLACEMENT:
      // Any non-empty input becomes a single U+FFFD, whatever its length.
      if (n) sink.error(errors);
      break;
    case UTF_16BE:
    case UTF_16LE:
      decode_utf16(id == UTF_16BE, p, n, sink, errors);
      break;
    case X_USER_DEFINED:
      decode_user_defined(p, n, sink);
      break;
    default:
      break;
  }
}

std::string decode(Id id, const uint8_t *p, size_t n, bool &errors) {
  std::string out;
  decode_append(id, p, n, out, errors);
  return out;
}

// Appends to out. On false, out may already hold the characters before the one that failed.
bool encode(Id id, std::string_view text, Bytes &out) {
  const auto *s = reinterpret_cast<const uint8_t *>(text.data());
  size_t n = text.size();
  if (id == UTF_8) {
    // UTF-8 cannot fail: malformed text is repaired by utf8_lossy, without telling the caller.
    if (valid_utf8(s, n)) {
      out.insert(out.end(), s, s + n);
    } else {
      std::string fixed = utf8_lossy(text);
      out.insert(out.end(), fixed.begin(), fixed.end());
    }
    return true;
  }
  out.reserve(out.size() + n + n / 4);
  // Flushed as encode returns, after the result is known, so out is complete only for the caller.
  ByteSink sink(out);
  if (is_single_byte(id)) return encode_single_byte(id, s, n, sink);
  switch (id) {
    case GBK:
    case GB18030:
      return encode_gb18030(id == GBK, s, n, sink);
    case BIG5:
      return encode_big5(s, n, sink);
    case EUC_JP:
      return encode_euc_jp(s, n, sink);
    case ISO_2022_JP:
      return encode_iso_2022_jp(s, n, sink);
    case SHIFT_JIS:
      return encode_shift_jis(s, n, sink);
    case EUC_KR:
      return encode_euc_kr(s, n, sink);
    case UTF_16BE:
    case UTF_16LE:
      encode_utf16(id == UTF_16BE, s, n, sink);
      return true;
    case X_USER_DEFINED:
      return encode_user_defined(s, n, sink);
    default:
      // REPLACEMENT ends here: it can be decoded but not encoded, not even for empty text.
      return false;
  }
}

}  // namespace oc::coders
