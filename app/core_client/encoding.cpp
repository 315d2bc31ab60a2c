// The encoding module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// The input goes through encoded_bytes, not text, because a text is repaired to valid UTF-8 on the
// way. A lone byte E9 would then arrive as EF BF BD, and the original encoding could no longer be
// recognised.
DecodedText decodeBytes(std::span<const uint8_t> bytes) {
  return OC_FACE_CALL(DecodedText, kStops, decode_bytes,
                      [&] { return std::tuple{detail::encoded_bytes(bytes)}; });
}

DecodedText decodeBytesAs(std::span<const uint8_t> bytes, std::string_view encoding) {
  return OC_FACE_CALL(DecodedText, kThrows, decode_bytes_as, [&] {
    return std::tuple{detail::encoded_bytes(bytes), detail::text(encoding)};
  });
}

std::string detectEncoding(std::span<const uint8_t> bytes) {
  return OC_FACE_CALL(detail::TextResult, kStops, detect_encoding,
                      [&] { return std::tuple{detail::encoded_bytes(bytes)}; });
}

// The result is Bytes rather than a string: reading it as a string would replace whatever is not
// valid UTF-8, which output in another encoding may well contain.
Bytes encodeText(std::string_view text, std::string_view encoding, bool bom, LineEnding eol) {
  return OC_FACE_CALL(Bytes, kThrows, encode_text, [&] {
    return std::tuple{detail::text(text), detail::text(encoding), detail::flag(bom),
                      detail::encoded(eol)};
  });
}

DecodedText openTextFile(std::string_view path) {
  return OC_FACE_CALL(DecodedText, kThrows, open_text_file,
                      [&] { return std::tuple{detail::text(path)}; });
}

DecodedText openTextFileAs(std::string_view path, std::string_view encoding) {
  return OC_FACE_CALL(DecodedText, kThrows, open_text_file_as, [&] {
    return std::tuple{detail::text(path), detail::text(encoding)};
  });
}

// With a void result, an exception is the only sign that saving failed, so callers must not
// swallow it.
void saveTextFile(std::string_view path, std::string_view text, std::string_view encoding, bool bom,
                  LineEnding eol) {
  OC_FACE_CALL(void, kThrows, save_text_file, [&] {
    return std::tuple{detail::text(path), detail::text(text), detail::text(encoding),
                      detail::flag(bom), detail::encoded(eol)};
  });
}

// Takes no arguments, yet the builder still has to return a tuple, here an empty one.
std::vector<std::string> supportedEncodings() {
  return OC_FACE_CALL(std::vector<std::string>, kStops, supported_encodings,
                      [] { return std::tuple<>{}; });
}

}  // namespace oc::client
