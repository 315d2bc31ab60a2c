// The tools module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

std::string runTextTool(std::string_view id, std::string_view text) {
  // The only throwing operation of this module; the three below stop the program instead.
  return OC_FACE_CALL(detail::TextResult, kThrows, run_text_tool, [&] {
    return std::tuple{detail::text(id), detail::text(text)};
  });
}

NumberSummary summarizeNumbers(std::string_view text) {
  return OC_FACE_CALL(NumberSummary, kStops, summarize_numbers,
                      [&] { return std::tuple{detail::text(text)}; });
}

std::vector<ToolInfo> textTools() {
  return OC_FACE_CALL(std::vector<ToolInfo>, kStops, text_tools, [] { return std::tuple<>{}; });
}

// Malformed JSON has to come back inside the JsonCheck, because a failure of this kStops call
// would end the program rather than reach the caller.
JsonCheck validateJson(std::string_view text) {
  return OC_FACE_CALL(JsonCheck, kStops, validate_json,
                      [&] { return std::tuple{detail::text(text)}; });
}

}  // namespace oc::client
