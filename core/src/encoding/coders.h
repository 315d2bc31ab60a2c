// The table-driven decoders and encoders of the Encoding Standard, below the
// file-level logic of encoding.cpp (marks, detection, line endings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "encoding_data.h"
#include "frame/records.h"

namespace oc::coders {

// Decodes bytes with the Standard's decoder of `id`, without any
// byte-order-mark handling; malformed input becomes U+FFFD and sets `errors`.
std::string decode(encdata::Id id, const uint8_t *p, size_t n, bool &errors);
// windows-1258 decoded and brought to NFC, so that letters followed by
// combining tone marks become precomposed where Unicode has them.
std::string decode_1258_nfc(const uint8_t *p, size_t n, bool &errors);
// The same as decode, appending to `out`.
void decode_append(encdata::Id id, const uint8_t *p, size_t n, std::string &out, bool &errors);

// Encodes UTF-8 text with the Standard's encoder of `id`, appending to `out`.
// False when a character has no representation (out is then unspecified).
// Invalid UTF-8 in `text` is taken as U+FFFD. UTF-16 is written low byte first
// for UTF_16LE and high byte first for UTF_16BE; "replacement" encodes nothing
// and is refused by the caller.
bool encode(encdata::Id id, std::string_view text, Bytes &out);

// Whether the bytes are well-formed UTF-8 (the same answer as
// is_valid_utf8, with the common sequences decided inline).
bool valid_utf8(const uint8_t *s, size_t n);

// Whether windows-1258 holds the code point; its byte (0 for none, and for
// ASCII, which stands for itself).
bool in_1258(char32_t c);
uint8_t byte_in_1258(char32_t c);

// Number of leading bytes below 0x80.
inline size_t ascii_prefix(const uint8_t *p, size_t n) {
  size_t i = 0;
  while (i + 8 <= n) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

}  // namespace oc::coders
