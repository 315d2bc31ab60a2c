// The tools module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

bool accentInsensitiveContains(std::string_view name, std::string_view query) {
  return detail::call<bool, detail::kStops>(olmaris_code_fn_func_accent_insensitive_contains, [&] {
    return std::tuple{detail::text(name), detail::text(query)};
  });
}

std::string runTextTool(std::string_view id, std::string_view text) {
  return detail::call<detail::TextResult, detail::kThrows>(olmaris_code_fn_func_run_text_tool, [&] {
    return std::tuple{detail::text(id), detail::text(text)};
  });
}

std::string stripAccents(std::string_view text) {
  return detail::call<detail::TextResult, detail::kStops>(
      olmaris_code_fn_func_strip_accents, [&] { return std::tuple{detail::text(text)}; });
}

NumberSummary summarizeNumbers(std::string_view text) {
  return detail::call<NumberSummary, detail::kStops>(
      olmaris_code_fn_func_summarize_numbers, [&] { return std::tuple{detail::text(text)}; });
}

std::vector<ToolInfo> textTools() {
  return detail::call<std::vector<ToolInfo>, detail::kStops>(olmaris_code_fn_func_text_tools,
                                                             [] { return std::tuple<>{}; });
}

JsonCheck validateJson(std::string_view text) {
  return detail::call<JsonCheck, detail::kStops>(olmaris_code_fn_func_validate_json,
                                                 [&] { return std::tuple{detail::text(text)}; });
}

}  // namespace oc::client
