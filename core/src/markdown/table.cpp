// Typed entries of the Markdown operations.
#include "markdown/markdown.h"
#include "frame/table.h"

// The operation is passed to run by its bare name, so that name must stay without overloads; a
// second oc::markdown_outline would leave the compiler unable to choose.
OC_EXPORT CoreBuffer olmaris_code_fn_func_markdown_outline(CoreBuffer markdown,
                                                           CallStatus *st) noexcept {
  return oc::abi::run(st, oc::markdown_outline, oc::abi::Str("markdown", markdown));
}
OC_CHECKSUM_EXPORT(markdown_outline)

OC_EXPORT CoreBuffer olmaris_code_fn_func_markdown_to_html(CoreBuffer markdown,
                                                           CallStatus *st) noexcept {
  return oc::abi::run(st, oc::markdown_to_html, oc::abi::Str("markdown", markdown));
}
OC_CHECKSUM_EXPORT(markdown_to_html)

OC_EXPORT CoreBuffer olmaris_code_fn_func_markdown_preview_page(CoreBuffer markdown, int8_t dark,
                                                                CoreBuffer accent,
                                                                CallStatus *st) noexcept {
  // The wrappers follow the parameter order of markdown_preview_page: text, dark, accent. The
  // int8_t goes in as a Flag because the operation takes a bool.
  return oc::abi::run(st, oc::markdown_preview_page, oc::abi::Str("markdown", markdown),
                      oc::abi::Flag("dark", dark), oc::abi::Str("accent", accent));
}
OC_CHECKSUM_EXPORT(markdown_preview_page)

OC_EXPORT CoreBuffer olmaris_code_fn_func_markdown_reader_page(CoreBuffer markdown, int8_t dark,
                                                               CoreBuffer accent, float font_scale,
                                                               CallStatus *st) noexcept {
  // Unlike the JSON method, this entry has no fallback for font_scale. Odd values are settled in
  // reader_font_px, which clamps to 0.5 to 3 and reads non-finite as 1: 10 gives 51 px, NaN 17 px.
  return oc::abi::run(st, oc::markdown_reader_page, oc::abi::Str("markdown", markdown),
                      oc::abi::Flag("dark", dark), oc::abi::Str("accent", accent),
                      oc::abi::F32("font_scale", font_scale));
}
OC_CHECKSUM_EXPORT(markdown_reader_page)
