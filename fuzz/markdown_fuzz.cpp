// Markdown on any text: the outline's headings have levels 1 to 6 and
// source lines inside the text (not ascending: the parser moves footnote
// definitions, headings and all, to the end), and the rendered fragment is UTF-8
// that carries each plain anchor as a heading id.
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "markdown/markdown.h"
#include "frame/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  // Texts arrive through the JSON reader or the value encoding: UTF-8 checked.
  if (!oc::is_valid_utf8(text)) return 0;
  auto outline = oc::markdown_outline(text);
  uint32_t lines = 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
  for (const oc::MdHeading &h : outline) {
    FUZZ_CHECK(h.level >= 1 && h.level <= 6);
    FUZZ_CHECK(h.line >= 1 && h.line <= lines);
    FUZZ_CHECK(oc::is_valid_utf8(h.text) && oc::is_valid_utf8(h.anchor));
  }
  std::string html = oc::markdown_to_html(text);
  FUZZ_CHECK(oc::is_valid_utf8(html));
  for (const oc::MdHeading &h : outline) {
    // An anchor that HTML writes as it stands must be found as an id.
    if (h.anchor.empty() || h.anchor.find_first_of("&<>\"'") != std::string::npos) continue;
    FUZZ_CHECK(html.find(" id=\"" + h.anchor + "\"") != std::string::npos);
  }
  if (size <= 256) {
    std::string page = oc::markdown_reader_page(text, size % 2, "#E5A50A", 1.25f);
    FUZZ_CHECK(page.find("font-size:21px") != std::string::npos);
  }
  return 0;
}
