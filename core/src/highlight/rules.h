// The scope-rule table that reduces grammar scopes to token kinds.
#pragma once

#include <optional>
#include <string_view>

#include "frame/records.h"

namespace oc::hl {

// The kind of the first rule (in table order) whose scope is a whole-part
// prefix of `scope`; nullopt when none is.
std::optional<TokenKind> kind_for_scope(std::string_view scope);

}  // namespace oc::hl
