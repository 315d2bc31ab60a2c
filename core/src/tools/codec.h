// The encode tools: Base64 (both alphabets), percent, HTML entities, JSON
// string bodies, hexadecimal and the two JSON parts of a JWT.
#pragma once

#include <string>
#include <string_view>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc::tools {

enum class B64 { Standard, UrlSafe };

std::string base64_encode(std::string_view bytes, B64 alphabet, bool pad);
// Decodes unpadded Base64 exactly; failures carry the decoder's messages
// ("Invalid symbol {byte}, offset {i}.", "Invalid input length: {n}",
// "Invalid last symbol {byte}, offset {i}.").
Result<Bytes> base64_decode_strict(std::string_view text, B64 alphabet);
// White space removed anywhere, trailing "=" dropped, then decoded to text.
Result<std::string> base64_to_text(std::string_view text, B64 alphabet);

std::string b64_encode_tool(std::string_view text);
Result<std::string> b64_decode_tool(std::string_view text);
std::string b64url_encode_tool(std::string_view text);
Result<std::string> b64url_decode_tool(std::string_view text);
std::string url_encode(std::string_view text);
std::string url_decode(std::string_view text);
std::string html_escape(std::string_view text);
std::string html_unescape(std::string_view text);
std::string json_escape(std::string_view text);
Result<std::string> json_unescape(std::string_view text);
std::string hex_encode(std::string_view text);
Result<std::string> hex_decode(std::string_view text);
Result<std::string> jwt_decode(std::string_view text);

}  // namespace oc::tools
