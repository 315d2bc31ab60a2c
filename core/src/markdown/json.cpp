// JSON methods of the Markdown operations.
#include "frame/capi.h"
#include "markdown/markdown.h"

OC_METHOD(markdown_outline) {
  // The local string must outlive the call: markdown_outline takes a string_view, and its Document
  // keeps that view while it works out heading lines.
  auto markdown = args.req<std::string>("markdown");
  return oc::capi::reply(oc::markdown_outline(markdown));
}

OC_METHOD(markdown_to_html) {
  auto markdown = args.req<std::string>("markdown");
  return oc::capi::reply(oc::markdown_to_html(markdown));
}

OC_METHOD(markdown_preview_page) {
  auto markdown = args.req<std::string>("markdown");
  auto dark = args.req<bool>("dark");
  auto accent = args.req<std::string>("accent");
  return oc::capi::reply(oc::markdown_preview_page(markdown, dark, accent));
}

OC_METHOD(markdown_reader_page) {
  auto markdown = args.req<std::string>("markdown");
  auto dark = args.req<bool>("dark");
  auto accent = args.req<std::string>("accent");
  // The one argument with a fallback: 1.0 gives 17 px body text, while 1.5 gives 26 px (25.5
  // rounded).
  auto font_scale = args.opt<float>("font_scale", 1.0f);
  return oc::capi::reply(oc::markdown_reader_page(markdown, dark, accent, font_scale));
}
