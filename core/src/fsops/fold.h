// Accent folding: one way of comparing texts while ignoring diacritics
// (strip_accents) and also letter case (fold_for_match).
#pragma once

#include <string>
#include <string_view>

namespace oc {

// NFD, every mark (Mn, Mc, Me) dropped, đ/Đ to d/D; nothing recomposed.
std::string strip_accents(std::string_view text);
// strip_accents, then full lower-casing of the whole result (root locale).
std::string fold_for_match(std::string_view text);

}  // namespace oc
