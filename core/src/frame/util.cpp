#include "frame/util.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace oc {

namespace {

inline uint32_t units_of_byte(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xC0) return 0;
  if (b < 0xF0) return 1;
  return 2;
}

// The length a sequence starting with lead byte b must have, and the range
// its second byte must fall in (excluding overlongs and surrogates); 0 for a
// byte that cannot start a sequence.
size_t seq_shape(unsigned char b, unsigned char &lo, unsigned char &hi) {
  lo = 0x80;
  hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) {
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
    return 4;
  }
  return 0;
}

// How many bytes at s[i] continue the sequence its lead byte starts (the lead
// included), stopping at the first byte that does not fit; sets `want` to the
// length the sequence needs.
size_t fitting_prefix(const unsigned char *s, size_t n, size_t i, size_t &want) {
  unsigned char lo, hi;
  want = seq_shape(s[i], lo, hi);
  if (want == 0) return 0;
  size_t k = 1;
  for (; k < want && i + k < n; ++k) {
    unsigned char c = s[i + k];
    if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) break;
  }
  return k;
}

// Length of the valid UTF-8 sequence at s[i], or 0 when invalid; `truncated`
// tells a sequence cut short by the end of the bytes.
size_t valid_seq_len(const unsigned char *s, size_t n, size_t i, bool &truncated) {
  truncated = false;
  if (s[i] < 0x80) return 1;
  size_t want;
  size_t k = fitting_prefix(s, n, i, want);
  if (want == 0) return 0;
  if (k == want) return want;
  truncated = i + k >= n;
  return 0;
}

// Bytes of the maximal valid prefix of an invalid sequence at s[i] (at least 1).
size_t invalid_len(const unsigned char *s, size_t n, size_t i) {
  size_t want;
  size_t k = fitting_prefix(s, n, i, want);
  return k ? k : 1;
}

}  // namespace

uint32_t utf16_count(std::string_view bytes) {
  uint32_t n = 0;
  for (unsigned char b : bytes) n += units_of_byte(b);
  return n;
}

uint32_t byte_to_u16(std::string_view text, size_t byte) {
  return utf16_count(text.substr(0, std::min(byte, text.size())));
}

size_t u16_to_byte(std::string_view text, uint32_t u16) {
  uint64_t count = 0;
  size_t i = 0;
  const auto *s = reinterpret_cast<const unsigned char *>(text.data());
  while (i < text.size()) {
    if (count >= u16) return i;
    unsigned char b = s[i];
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    count += b >= 0xF0 ? 2 : 1;
    i += len;
  }
  return text.size();
}

uint32_t U16Map::at(size_t byte) {
  if (byte < last_byte_) {
    last_byte_ = 0;
    last_u16_ = 0;
  }
  size_t n = std::min(byte, text_.size());
  last_u16_ += utf16_count(text_.substr(last_byte_, n - last_byte_));
  last_byte_ = n;
  return last_u16_;
}

std::optional<size_t> utf8_error_offset(std::string_view bytes) {
  const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
  size_t n = bytes.size(), i = 0;
  while (i < n) {
    // Fast path over ASCII, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (w & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    if (s[i] < 0x80) {
      ++i;
      continue;
    }
    bool truncated;
    size_t len = valid_seq_len(s, n, i, truncated);
    if (len == 0) return i;
    i += len;
  }
  return std::nullopt;
}

std::string utf8_error_text(std::string_view bytes) {
  auto off = utf8_error_offset(bytes);
  if (!off) return {};
  const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
  bool truncated;
  valid_seq_len(s, bytes.size(), *off, truncated);
  if (truncated) return "incomplete utf-8 byte sequence from index " + to_dec(uint64_t(*off));
  return "invalid utf-8 sequence of " + to_dec(uint64_t(invalid_len(s, bytes.size(), *off))) +
         " bytes from index " + to_dec(uint64_t(*off));
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
  size_t n = bytes.size(), i = 0;
  while (i < n) {
    bool truncated;
    size_t len = valid_seq_len(s, n, i, truncated);
    if (len) {
      out.append(bytes.data() + i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i += invalid_len(s, n, i);
    }
  }
  return out;
}

void append_utf8(std::string &out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_html_escaped(std::string &out, std::string_view text) {
  size_t start = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    const char *ref = nullptr;
    switch (text[k]) {
      case '&':
        ref = "&amp;";
        break;
      case '<':
        ref = "&lt;";
        break;
      case '>':
        ref = "&gt;";
        break;
      case '"':
        ref = "&quot;";
        break;
      case '\'':
        ref = "&#39;";
        break;
      default:
        continue;
    }
    out.append(text.data() + start, k - start);
    out += ref;
    start = k + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

std::string to_dec(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string to_dec(uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string format_f64(double v) {
  if (!std::isfinite(v)) return "null";
  // Shortest digits and exponent from to_chars' scientific form: d[.ddd]e±x.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  std::string out;
  if (sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  // Trailing zeros of the digits carry no information.
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int length = static_cast<int>(digits.size());
  int kk = exp10 + 1;  // position of the decimal point relative to the digits
  int k = kk - length;
  if (digits == "0") {
    out += "0.0";
  } else if (k >= 0 && kk <= 16) {
    out += digits;
    out.append(static_cast<size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out += digits.substr(0, static_cast<size_t>(kk));
    out += '.';
    out += digits.substr(static_cast<size_t>(kk));
  } else if (kk > -5 && kk <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-kk), '0');
    out += digits;
  } else {
    out += digits[0];
    if (length > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += to_dec(static_cast<int64_t>(kk - 1));
  }
  return out;
}

}  // namespace oc
