// The JSON tools: re-layout of one JSON document.
#pragma once

#include <string>
#include <string_view>

#include "frame/json.h"
#include "frame/lib.h"

namespace oc::tools {

Result<std::string> json_format(std::string_view text);
Result<std::string> json_minify(std::string_view text);
Result<std::string> json_sort_keys(std::string_view text);
// Members of every object in byte order of their names, arrays kept in order.
void sort_keys(json::Value &v);

}  // namespace oc::tools
