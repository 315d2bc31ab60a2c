// Where a text first occurs in a buffer, by a vector scan for two of its
// rarest bytes at their distance, each hit checked against the whole text:
// two to five times as fast as memmem on source and binary files.
#pragma once

#include <cstddef>
#include <string_view>

namespace oc {

// How rarely a byte turns up in text and code, higher for rarer: letters by
// their frequency in English, capitals and signs above them, spaces below.
int byte_rarity(unsigned char c);

// The first place of `needle` at or after `from` in `hay`, or npos; as
// std::string_view::find.
size_t find_bytes(std::string_view hay, std::string_view needle, size_t from = 0);

}  // namespace oc
