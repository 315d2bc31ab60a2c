// The highlight module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// The bare word highlight inside the macro names the core's function, not this one, just as
// convert_csv does in csv.cpp.
std::vector<HighlightSpan> highlight(std::string_view text, std::string_view language) {
  return OC_FACE_CALL(std::vector<HighlightSpan>, kStops, highlight, [&] {
    return std::tuple{detail::text(text), detail::text(language)};
  });
}

// Takes the line's text itself, whereas languageForPath takes a path; both are string views, so
// the compiler cannot catch a mix-up.
std::string languageForFirstLine(std::string_view line) {
  return OC_FACE_CALL(detail::TextResult, kStops, language_for_first_line,
                      [&] { return std::tuple{detail::text(line)}; });
}

std::string languageForPath(std::string_view path) {
  return OC_FACE_CALL(detail::TextResult, kStops, language_for_path,
                      [&] { return std::tuple{detail::text(path)}; });
}

// The lambda captures nothing because there are no arguments to build.
std::vector<std::string> languageNames() {
  return OC_FACE_CALL(std::vector<std::string>, kStops, language_names,
                      [] { return std::tuple<>{}; });
}

}  // namespace oc::client
