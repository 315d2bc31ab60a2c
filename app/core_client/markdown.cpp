// The markdown module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// kStops means there is no failure to catch: the caller gets the headings back or the program
// ends.
std::vector<MdHeading> markdownOutline(std::string_view markdown) {
  return OC_FACE_CALL(std::vector<MdHeading>, kStops, markdown_outline,
                      [&] { return std::tuple{detail::text(markdown)}; });
}

std::string markdownPreviewPage(std::string_view markdown, bool dark, std::string_view accent) {
  return OC_FACE_CALL(detail::TextResult, kStops, markdown_preview_page, [&] {
    return std::tuple{detail::text(markdown), detail::flag(dark), detail::text(accent)};
  });
}

std::string markdownReaderPage(std::string_view markdown, bool dark, std::string_view accent,
                               float fontScale) {
  // The tuple holds the arguments in the order of the signature. The bool and the float go through
  // detail::flag and detail::f32 like the texts through detail::text, so a new parameter needs a
  // wrapper and its place in this order.
  return OC_FACE_CALL(detail::TextResult, kStops, markdown_reader_page, [&] {
    return std::tuple{detail::text(markdown), detail::flag(dark), detail::text(accent),
                      detail::f32(fontScale)};
  });
}

std::string markdownToHtml(std::string_view markdown) {
  return OC_FACE_CALL(detail::TextResult, kStops, markdown_to_html,
                      [&] { return std::tuple{detail::text(markdown)}; });
}

}  // namespace oc::client
