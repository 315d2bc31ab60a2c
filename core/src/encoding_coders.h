// The table-driven decoders and encoders of the Encoding Standard, below the
// file-level logic of encoding.cpp (marks, detection, line endings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "encoding_data.h"
#include "records.h"

namespace oc::coders {

// Decodes bytes with the Standard's decoder of `id`, without any
// byte-order-mark handling; malformed input becomes U+FFFD and sets `errors`.
std::string decode(encdata::Id id, const uint8_t *p, size_t n, bool &errors);

// Encodes UTF-8 text with the Standard's encoder of `id`, appending to `out`.
// False when a character has no representation (out is then unspecified).
// Invalid UTF-8 in `text` is taken as U+FFFD. UTF-16 is written low byte first
// for UTF_16LE and high byte first for UTF_16BE; "replacement" encodes nothing
// and is refused by the caller.
bool encode(encdata::Id id, std::string_view text, Bytes &out);

// Whether windows-1258 holds the code point.
bool in_1258(char32_t c);

// Number of leading bytes below 0x80.
size_t ascii_prefix(const uint8_t *p, size_t n);

}  // namespace oc::coders
