// The Unicode forms and the Vietnamese tools.
#pragma once

#include <string>
#include <string_view>

namespace oc::tools {

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
std::string strip_accents_tool(std::string_view text);
// Per line: folded, then ASCII letters and digits joined by "-".
std::string slugify(std::string_view text);

}  // namespace oc::tools
