/*
 * Encodes and decodes Base64, URL, HTML, JSON string and hex text, and prints the readable parts
 * of a JWT. Base64 input goes through base64_to_text, which strips white space and padding, has
 * base64_decode_strict turn symbols into bytes and gives those to text_of_bytes; jwt_decode takes
 * the same path for each part it shows. Decoders that can refuse input return a Result, while
 * url_decode and html_unescape leave what they do not recognise as it stands.
 */
#include "tools/codec.h"

#include "tools/text.h"
#include "frame/util.h"

namespace oc::tools {

namespace {

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Marks a byte outside the alphabet. Real values end at 63, so it cannot be mistaken for one.
constexpr uint8_t kBad = 0xFF;

struct DecodeTable {
  uint8_t v[256];
  explicit constexpr DecodeTable(const char *alphabet) : v{} {
    // '=' is in neither alphabet and keeps this mark, so padding has to be removed before a
    // lookup.
    for (auto &x : v) x = kBad;
    // Inverts the alphabet: 'a' stands at index 26, so v['a'] becomes 26.
    for (uint8_t k = 0; k < 64; ++k) v[static_cast<uint8_t>(alphabet[k])] = k;
  }
};
constexpr DecodeTable kStdTable(kStd);
constexpr DecodeTable kUrlTable(kUrl);

// The byte is shown as a decimal number: '*' at offset 3 gives "Invalid symbol 42, offset 3."
CodeError invalid_symbol(uint8_t byte, size_t offset) {
  return invalid("Invalid symbol " + to_dec(uint32_t{byte}) + ", offset " +
                 to_dec(static_cast<uint64_t>(offset)) + ".");
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(s.size());
  size_t start = 0;
  for (;;) {
    size_t k = s.find(from, start);
    if (k == std::string_view::npos) break;
    out.append(s.substr(start, k - start));
    out += to;
    // The search resumes behind the replaced part, so inserted text is not scanned again in the
    // same pass.
    start = k + from.size();
  }
  out.append(s.substr(start));
  return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes, B64 alphabet, bool pad) {
  const char *a = alphabet == B64::Standard ? kStd : kUrl;
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, read as four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5
    // and 46, so "TWFu".
    uint32_t n = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out += a[n >> 18];
    out += a[(n >> 12) & 63];
    out += a[(n >> 6) & 63];
    out += a[n & 63];
  }
  size_t rest = bytes.size() - i;
  // One byte fills two symbols, with four zero bits at the end: "M" gives 19 and 16, so "TQ", plus
  // "==" when padded.
  if (rest == 1) {
    uint32_t n = at(i) << 16;
    out += a[n >> 18];
    out += a[(n >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    uint32_t n = at(i) << 16 | at(i + 1) << 8;
    out += a[n >> 18];
    out += a[(n >> 12) & 63];
    out += a[(n >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

Result<Bytes> base64_decode_strict(std::string_view in, B64 alphabet) {
  const uint8_t *table = alphabet == B64::Standard ? kStdTable.v : kUrlTable.v;
  auto byte = [&](size_t k) { return static_cast<uint8_t>(in[k]); };
  const size_t rem = in.size() % 4;
  // A lone bad symbol at the very end is named before anything earlier, as
  // the usual decoders do for a stray trailing character.
  if (rem == 1 && byte(in.size() - 1) != '=' && table[byte(in.size() - 1)] == kBad)
    return invalid_symbol(byte(in.size() - 1), in.size() - 1);
  // Checking the whole input first means the lookups below cannot meet kBad, whose high bits would
  // spill into the neighbouring symbols.
  for (size_t k = 0; k < in.size(); ++k)
    if (table[byte(k)] == kBad) return invalid_symbol(byte(k), k);
  // A single left-over symbol carries 6 bits, too few for a byte.
  if (rem == 1) return invalid("Invalid input length: " + to_dec(static_cast<uint64_t>(in.size())));
  Bytes out;
  out.reserve(in.size() / 4 * 3 + 2);
  size_t k = 0;
  for (; k + 4 <= in.size(); k += 4) {
    uint32_t n = uint32_t{table[byte(k)]} << 18 | uint32_t{table[byte(k + 1)]} << 12 |
                 uint32_t{table[byte(k + 2)]} << 6 | table[byte(k + 3)];
    out.push_back(static_cast<uint8_t>(n >> 16));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(n));
  }
  if (rem == 2 || rem == 3) {
    uint32_t n = uint32_t{table[byte(k)]} << 18 | uint32_t{table[byte(k + 1)]} << 12;
    if (rem == 3) n |= uint32_t{table[byte(k + 2)]} << 6;
    // The last symbol's bits beyond the final whole byte must be zero.
    uint32_t spare = rem == 2 ? (n & 0xFFFF) : (n & 0xFF);
    // "TQ" decodes to "M". "TR" has the same first byte but leaves 0x1000 over, so it is refused
    // and a byte sequence has one accepted spelling.
    if (spare != 0) {
      size_t last = in.size() - 1;
      return invalid("Invalid last symbol " + to_dec(uint32_t{byte(last)}) + ", offset " +
                     to_dec(static_cast<uint64_t>(last)) + ".");
    }
    out.push_back(static_cast<uint8_t>(n >> 16));
    // Two symbols hold 12 bits and yield one byte; three hold 18 and yield two.
    if (rem == 3) out.push_back(static_cast<uint8_t>(n >> 8));
  }
  return out;
}

Result<std::string> base64_to_text(std::string_view text, B64 alphabet) {
  std::string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t from = i;
    char32_t c = next_char(text, i);
    // Dropping white space lets Base64 that was wrapped over several lines decode.
    if (!is_white_space(c)) clean.append(text.substr(from, i - from));
  }
  while (!clean.empty() && clean.back() == '=') clean.pop_back();
  // Trailing '=' is gone in whatever amount it came. Offsets in error messages count within clean,
  // not within the text passed in.
  Result<Bytes> bytes = base64_decode_strict(clean, alphabet);
  if (!bytes) return bytes.take_error();
  return text_of_bytes(bytes.value());
}

std::string b64_encode_tool(std::string_view text) {
  return base64_encode(text, B64::Standard, true);
}
Result<std::string> b64_decode_tool(std::string_view text) {
  return base64_to_text(text, B64::Standard);
}
std::string b64url_encode_tool(std::string_view text) {
  return base64_encode(text, B64::UrlSafe, false);
}
Result<std::string> b64url_decode_tool(std::string_view text) {
  return base64_to_text(text, B64::UrlSafe);
}

std::string url_encode(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Only ASCII letters and digits pass; '-', '_', '.' and '~' are escaped too. Work is by byte,
    // so "é" becomes "%C3%A9".
    if ((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string url_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, which is 'A'.
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      // A '%' without two hex digits behind it also lands here, so "100%" comes back unchanged.
      bytes += c;
    }
  }
  // Escapes can spell bytes that are not UTF-8, such as %FF, so the result is converted only once
  // all bytes are collected.
  return utf8_lossy(bytes);
}

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_html_escaped(out, text);
  return out;
}

std::string html_unescape(std::string_view text) {
  // Whole passes one after the other: a later pass sees what an earlier one
  // produced, and "&amp;" goes last so "&amp;lt;" stays "&lt;".
  static const std::pair<std::string_view, std::string_view> kPasses[] = {
      {"&lt;", "<"},   {"&gt;", ">"},          {"&quot;", "\""}, {"&#39;", "'"},
      {"&apos;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"},
  };
  std::string s(text);
  for (const auto &[from, to] : kPasses)
    if (s.find(from) != std::string::npos) s = replace_all(s, from, to);
  return s;
}

std::string json_escape(std::string_view text) {
  std::string out;
  json::write_string(out, text);
  // Cuts off the quotation marks that write_string puts around the text.
  return out.substr(1, out.size() - 2);
}

Result<std::string> json_unescape(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  // The text is read as the inside of a JSON string, so a bare quotation mark in it would end the
  // string early; it has to arrive escaped.
  JsonRead r = read_json(quoted);
  if (!r.ok) return json_error(r.error);
  // Starting with a quotation mark, the only value that reads whole is a string.
  return r.value.as_string();
}

std::string hex_encode(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    // A space goes before each pair but the first: "Hi" gives "48 69".
    if (!out.empty()) out += ' ';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

Result<std::string> hex_decode(std::string_view text) {
  std::string digits;
  // Whatever is not a hex digit is skipped, so "48 69" and "48:69" decode alike.
  for (char c : text)
    if (hex_value(c) >= 0) digits += c;
  if (digits.size() % 2 != 0) return invalid("odd number of hex digits");
  Bytes bytes;
  bytes.reserve(digits.size() / 2);
  for (size_t k = 0; k < digits.size(); k += 2)
    bytes.push_back(static_cast<uint8_t>(hex_value(digits[k]) * 16 + hex_value(digits[k + 1])));
  return text_of_bytes(bytes);
}

Result<std::string> jwt_decode(std::string_view text) {
  std::string_view t = trim(text);
  size_t dot = t.find('.');
  if (dot == std::string_view::npos)
    return invalid("not a JWT (expected header.payload.signature)");
  // A second dot is optional; without it the payload runs to the end of the text.
  size_t dot2 = t.find('.', dot + 1);
  std::string_view parts[2] = {
      t.substr(0, dot),
      t.substr(dot + 1, dot2 == std::string_view::npos ? std::string_view::npos : dot2 - dot - 1)};
  const char *names[2] = {"header", "payload"};
  std::string out;
  // Covers the header and the payload; the signature is neither shown nor verified. An error in
  // either part returns at once and discards the output built so far.
  for (int k = 0; k < 2; ++k) {
    Result<std::string> decoded = base64_to_text(parts[k], B64::UrlSafe);
    if (!decoded) return decoded.take_error();
    Result<json::Value> v = read_json_or_error(decoded.value());
    if (!v) return v.take_error();
    out += "// ";
    out += names[k];
    out += '\n';
    out += json::write_pretty(v.value());
    out += '\n';
  }
  return out;
}

}  // namespace oc::tools
