// Syntax highlighting into token spans and the naming of languages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "olmaris_code/records.h"

namespace oc {

// Texts longer than this are not highlighted.
constexpr size_t kMaxHighlightBytes = 3'145'728;

// Token spans of `text` in UTF-16 positions. Never fails: an unknown
// language gives no spans, and a line the engine cannot finish gets none while
// the lines after it are coloured from the state it started in.
std::vector<HighlightSpan> highlight(const std::string &text, const std::string &language);
// The languages of the picker, sorted ignoring case, with "CSV" and "TSV".
std::vector<std::string> language_names();
// The language of a file by its name, "Plain Text" when nothing matches.
std::string language_for_path_impl(const std::string &path);
std::string language_for_path(const std::string &path);
// The language a first line announces (shebang, XML declaration...), or "".
std::string language_for_first_line(const std::string &line);

}  // namespace oc
