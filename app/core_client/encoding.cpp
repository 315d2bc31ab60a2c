// The encoding module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

DecodedText decodeBytes(std::span<const uint8_t> bytes) {
  return detail::call<DecodedText, detail::kStops>(
      olmaris_code_fn_func_decode_bytes, [&] { return std::tuple{detail::encoded_bytes(bytes)}; });
}

DecodedText decodeBytesAs(std::span<const uint8_t> bytes, std::string_view encoding) {
  return detail::call<DecodedText, detail::kThrows>(olmaris_code_fn_func_decode_bytes_as, [&] {
    return std::tuple{detail::encoded_bytes(bytes), detail::text(encoding)};
  });
}

std::string detectEncoding(std::span<const uint8_t> bytes) {
  return detail::call<detail::TextResult, detail::kStops>(
      olmaris_code_fn_func_detect_encoding,
      [&] { return std::tuple{detail::encoded_bytes(bytes)}; });
}

Bytes encodeText(std::string_view text, std::string_view encoding, bool bom, LineEnding eol) {
  return detail::call<Bytes, detail::kThrows>(olmaris_code_fn_func_encode_text, [&] {
    return std::tuple{detail::text(text), detail::text(encoding), detail::flag(bom),
                      detail::encoded(eol)};
  });
}

DecodedText openTextFile(std::string_view path) {
  return detail::call<DecodedText, detail::kThrows>(olmaris_code_fn_func_open_text_file,
                                                    [&] { return std::tuple{detail::text(path)}; });
}

DecodedText openTextFileAs(std::string_view path, std::string_view encoding) {
  return detail::call<DecodedText, detail::kThrows>(olmaris_code_fn_func_open_text_file_as, [&] {
    return std::tuple{detail::text(path), detail::text(encoding)};
  });
}

void saveTextFile(std::string_view path, std::string_view text, std::string_view encoding, bool bom,
                  LineEnding eol) {
  detail::call<void, detail::kThrows>(olmaris_code_fn_func_save_text_file, [&] {
    return std::tuple{detail::text(path), detail::text(text), detail::text(encoding),
                      detail::flag(bom), detail::encoded(eol)};
  });
}

std::vector<std::string> supportedEncodings() {
  return detail::call<std::vector<std::string>, detail::kStops>(
      olmaris_code_fn_func_supported_encodings, [] { return std::tuple<>{}; });
}

}  // namespace oc::client
