// The case tools: whole-text case changes and identifier styles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oc::tools {

std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);
std::string title_case(std::string_view text);
std::string sentence_case(std::string_view text);
std::string invert_case(std::string_view text);
std::string camel_case(std::string_view text);
std::string pascal_case(std::string_view text);
std::string snake_case(std::string_view text);
std::string kebab_case(std::string_view text);
std::string constant_case(std::string_view text);

// A line cut into identifier words: breaks at runs of characters that are
// not alphanumeric and before a capital that follows a small letter or an
// ASCII digit ("parseXMLFile" gives "parse", "XMLFile").
std::vector<std::string_view> words(std::string_view line);
// First character upper-cased, the rest lower-cased as a text.
std::string cap(std::string_view word);

}  // namespace oc::tools
