// The extraction tools; the number summary shares their engine.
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

}  // namespace oc::tools
