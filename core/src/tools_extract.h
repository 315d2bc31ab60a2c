// The extraction tools, the Unicode forms, the Vietnamese tools, and the
// number summary that shares the extraction engine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oc::tools {

// Every match of a pattern (UTF, Unicode classes), left to right, without overlap.
std::vector<std::string_view> find_matches(std::string_view pattern, std::string_view text);

std::string extract_emails(std::string_view text);
std::string extract_urls(std::string_view text);
std::string extract_ips(std::string_view text);
std::string extract_numbers(std::string_view text);

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
std::string strip_accents_tool(std::string_view text);
std::string slugify(std::string_view text);

}  // namespace oc::tools
