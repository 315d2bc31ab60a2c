// The catalogue of text tools and the dispatch by id.
#include <string_view>

#include "tools/tools.h"
#include "tools/case.h"
#include "tools/codec.h"
#include "tools/extract.h"
#include "tools/json_tools.h"
#include "tools/lines.h"
#include "tools/text.h"
#include "tools/unicode.h"

namespace oc {

namespace {

using namespace tools;

// Lifts a tool that cannot fail to the common tool signature.
template <std::string (*F)(std::string_view)>
Result<std::string> infallible(std::string_view text) {
  // The plain string converts into a successful Result, so a tool wrapped this way has no means of
  // reporting an error. F is a template argument, so each tool gets its own instantiation, whose
  // address fits in a constexpr row like that of any other function.
  return F(text);
}

// One tool of the table. The views refer to string literals, which live as long as the program, so
// rows own nothing and can be constexpr. Rows are filled by position: a field added or moved here
// has to be carried into each row of kTools. Ids must stay unique, because the lookup stops at the
// first match and a second row with the same id would be listed but could not be run.
struct Row {
  std::string_view id, group, name_en, name_vi;
  // Tools that can fail, such as hex_decode or json_format, are stored directly; those returning a
  // plain string go through infallible to get this signature.
  ToolFn run;
};

// The order is the palette's order; names are NFC UTF-8 as shown.
constexpr Row kTools[] = {
    {"sort_asc", "lines", "Sort lines A→Z", "Sắp xếp dòng A→Z", infallible<sort_asc>},
    {"sort_desc", "lines", "Sort lines Z→A", "Sắp xếp dòng Z→A", infallible<sort_desc>},
    {"sort_ci", "lines", "Sort lines (ignore case)", "Sắp xếp dòng (không phân biệt hoa/thường)",
     infallible<sort_ci>},
    {"sort_num", "lines", "Sort lines as numbers", "Sắp xếp dòng theo số", infallible<sort_num>},
    {"sort_len", "lines", "Sort lines by length", "Sắp xếp dòng theo độ dài", infallible<sort_len>},
    {"reverse", "lines", "Reverse lines", "Đảo ngược thứ tự dòng", infallible<reverse_lines>},
    {"dedupe", "lines", "Remove duplicate lines", "Xoá dòng trùng", infallible<dedupe>},
    {"remove_empty", "lines", "Remove empty lines", "Xoá dòng trống", infallible<remove_empty>},
    {"trim", "lines", "Trim lines", "Cắt khoảng trắng hai đầu dòng", infallible<trim_lines>},
    {"trim_trailing", "lines", "Trim trailing spaces", "Xoá khoảng trắng cuối dòng",
     infallible<trim_trailing>},
    {"join", "lines", "Join lines", "Nối các dòng", infallible<join_lines>},
    {"count_dupes", "lines", "Count duplicate lines", "Đếm dòng trùng", infallible<count_dupes>},
    {"to_sql_in", "lines", "Lines → SQL IN (…)", "Dòng → SQL IN (…)", infallible<to_sql_in>},
    {"to_json_array", "lines", "Lines → JSON array", "Dòng → mảng JSON", infallible<to_json_array>},
    {"number_lines", "lines", "Number lines", "Đánh số dòng", infallible<number_lines>},
    {"upper", "case", "UPPERCASE", "CHỮ HOA", infallible<to_upper>},
    {"lower", "case", "lowercase", "chữ thường", infallible<to_lower>},
    {"title", "case", "Title Case", "Viết Hoa Đầu Từ", infallible<title_case>},
    {"sentence", "case", "Sentence case", "Viết hoa đầu câu", infallible<sentence_case>},
    {"invert", "case", "iNVERT cASE", "Đảo hoa/thường", infallible<invert_case>},
    {"camel", "case", "camelCase", "camelCase", infallible<camel_case>},
    {"pascal", "case", "PascalCase", "PascalCase", infallible<pascal_case>},
    {"snake", "case", "snake_case", "snake_case", infallible<snake_case>},
    {"kebab", "case", "kebab-case", "kebab-case", infallible<kebab_case>},
    {"constant", "case", "CONSTANT_CASE", "CONSTANT_CASE", infallible<constant_case>},
    {"base64_encode", "encode", "Base64 encode", "Mã hoá Base64", infallible<b64_encode_tool>},
    {"base64_decode", "encode", "Base64 decode", "Giải mã Base64", b64_decode_tool},
    {"base64url_encode", "encode", "Base64URL encode", "Mã hoá Base64URL",
     infallible<b64url_encode_tool>},
    {"base64url_decode", "encode", "Base64URL decode", "Giải mã Base64URL", b64url_decode_tool},
    {"url_encode", "encode", "URL encode", "Mã hoá URL", infallible<url_encode>},
    {"url_decode", "encode", "URL decode", "Giải mã URL", infallible<url_decode>},
    {"html_escape", "encode", "HTML escape", "Escape HTML", infallible<html_escape>},
    {"html_unescape", "encode", "HTML unescape", "Unescape HTML", infallible<html_unescape>},
    {"json_escape", "encode", "JSON string escape", "Escape chuỗi JSON", infallible<json_escape>},
    {"json_unescape", "encode", "JSON string unescape", "Unescape chuỗi JSON", json_unescape},
    {"hex_encode", "encode", "Text → Hex", "Văn bản → Hex", infallible<hex_encode>},
    {"hex_decode", "encode", "Hex → Text", "Hex → Văn bản", hex_decode},
    {"jwt_decode", "encode", "JWT decode", "Giải mã JWT", jwt_decode},
    {"json_format", "json", "JSON format", "Định dạng JSON", json_format},
    {"json_minify", "json", "JSON minify", "Thu gọn JSON", json_minify},
    {"json_sort_keys", "json", "JSON sort keys", "Sắp xếp khoá JSON", json_sort_keys},
    {"nfc", "unicode", "Unicode NFC (composed)", "Unicode dựng sẵn (NFC)", infallible<nfc>},
    {"nfd", "unicode", "Unicode NFD (decomposed)", "Unicode tổ hợp (NFD)", infallible<nfd>},
    {"strip_accents", "vietnamese", "Remove Vietnamese accents", "Bỏ dấu tiếng Việt",
     infallible<strip_accents_tool>},
    {"slugify", "vietnamese", "Slugify", "Tạo slug", infallible<slugify>},
    {"extract_emails", "extract", "Extract emails", "Trích email", infallible<extract_emails>},
    {"extract_urls", "extract", "Extract URLs", "Trích URL", infallible<extract_urls>},
    {"extract_ips", "extract", "Extract IP addresses", "Trích địa chỉ IP", infallible<extract_ips>},
    {"extract_numbers", "extract", "Extract numbers", "Trích số", infallible<extract_numbers>},
};

}  // namespace

// Copies the descriptive fields of each row into owned strings, in table order. The function
// pointer is left out, so a caller runs a tool by giving its id back to run_text_tool.
std::vector<ToolInfo> text_tools() {
  std::vector<ToolInfo> out;
  out.reserve(std::size(kTools));
  for (const Row &r : kTools)
    out.push_back(ToolInfo{std::string(r.id), std::string(r.group), std::string(r.name_en),
                           std::string(r.name_vi)});
  return out;
}

// Scans the table for the id and runs that row's function on the text. The comparison is exact, so
// "upper" finds to_upper while "Upper" is an unknown tool.
Result<std::string> run_text_tool(const std::string &id, const std::string &text) {
  for (const Row &r : kTools) {
    if (r.id != id) continue;
    // Must live until the tool has returned, since the text handed to the tool may refer to this
    // buffer.
    std::string scratch;
    // The tool's Result goes back unchanged, so a failure in, say, json_format reaches the caller
    // with its own message.
    return r.run(valid_utf8(text, scratch));
  }
  // Reached when no row matched. An empty id ends here too, as no row has one; the id is put in
  // the message to show what was asked for.
  return invalid("unknown tool " + id);
}

}  // namespace oc
