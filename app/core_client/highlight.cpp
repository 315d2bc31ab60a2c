// The highlight module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

std::vector<HighlightSpan> highlight(std::string_view text, std::string_view language) {
  return detail::call<std::vector<HighlightSpan>, detail::kStops>(
      olmaris_code_fn_func_highlight, [&] {
        return std::tuple{detail::text(text), detail::text(language)};
      });
}

std::string languageForFirstLine(std::string_view line) {
  return detail::call<detail::TextResult, detail::kStops>(
      olmaris_code_fn_func_language_for_first_line, [&] { return std::tuple{detail::text(line)}; });
}

std::vector<std::string> languageNames() {
  return detail::call<std::vector<std::string>, detail::kStops>(olmaris_code_fn_func_language_names,
                                                                [] { return std::tuple<>{}; });
}

}  // namespace oc::client
