// Markdown for the preview and the reader: the outline of headings with the
// anchors they get, the HTML fragment whose headings carry those anchors as
// ids, and the themed, script-free pages around it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/records.h"

namespace oc {

std::vector<MdHeading> markdown_outline(std::string_view markdown);
std::string markdown_to_html(std::string_view markdown);
// A complete page, light or dark, with the accent colouring links and quotations.
std::string markdown_preview_page(std::string_view markdown, bool dark, std::string_view accent);
// The preview page laid out for reading: a centred column and a scaled font (1.0 = 17 px).
std::string markdown_reader_page(std::string_view markdown, bool dark, std::string_view accent,
                                 float font_scale);

namespace md {

// The anchor a heading of this text gets before repeats are numbered.
std::string slug(std::string_view heading_text);
// Whether an accent may go into the page's style sheet as it stands.
bool is_plain_css_colour(std::string_view accent);
// The reader's font size in pixels.
uint32_t reader_font_px(float font_scale);

inline constexpr std::string_view kDefaultAccent = "#E5A50A";

}  // namespace md

}  // namespace oc
