// Text positions and small helpers shared by every module: UTF-16 counting
// over UTF-8, UTF-8 validation, locale-free number text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oc {

// Number of UTF-16 units in the text before byte offset `byte` (clamped to the end).
uint32_t byte_to_u16(std::string_view text, size_t byte);
// Smallest character boundary whose UTF-16 offset is at least `u16`.
size_t u16_to_byte(std::string_view text, uint32_t u16);
// UTF-16 units in a run of UTF-8 bytes, counted per byte without decoding.
uint32_t utf16_count(std::string_view bytes);

// Incremental byte-to-UTF-16 conversion over one text; ascending queries walk it once.
class U16Map {
 public:
  explicit U16Map(std::string_view text) : text_(text) {}
  uint32_t at(size_t byte);

 private:
  std::string_view text_;
  size_t last_byte_ = 0;
  uint32_t last_u16_ = 0;
};

// Byte offset of the first invalid UTF-8 sequence, or nullopt when valid.
std::optional<size_t> utf8_error_offset(std::string_view bytes);
inline bool is_valid_utf8(std::string_view bytes) { return !utf8_error_offset(bytes); }
// Describes why bytes are not UTF-8, naming the byte index:
// "invalid utf-8 sequence of 1 bytes from index 3" or "incomplete utf-8 byte sequence from index
// 3".
std::string utf8_error_text(std::string_view bytes);
// Replaces each invalid sequence by U+FFFD (maximal subparts, as the Encoding Standard does).
std::string utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of one scalar value.
void append_utf8(std::string &out, char32_t cp);
// Appends text with & < > " ' replaced by their HTML character references.
void append_html_escaped(std::string &out, std::string_view text);

// Decimal text of integers, independent of the C locale.
std::string to_dec(int64_t v);
std::string to_dec(uint64_t v);
inline std::string to_dec(uint32_t v) { return to_dec(static_cast<uint64_t>(v)); }
inline std::string to_dec(int32_t v) { return to_dec(static_cast<int64_t>(v)); }

// Shortest round-trip text of a double in the JSON writer's form
// ("1.5", "100.0", "1e20", "1.5e-7"); non-finite values give "null".
std::string format_f64(double v);

}  // namespace oc
