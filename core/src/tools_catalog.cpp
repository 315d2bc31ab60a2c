// The catalogue of text tools and the dispatch by id.
#include <string_view>

#include "tools.h"
#include "tools_case.h"
#include "tools_codec.h"
#include "tools_extract.h"
#include "tools_json.h"
#include "tools_lines.h"
#include "tools_text.h"

namespace oc {

namespace {

using namespace tools;

// Lifts a tool that cannot fail to the common tool signature.
template <std::string (*F)(std::string_view)>
Result<std::string> fn(std::string_view text) {
  // The string converts into a successful Result, so this wrapper never reports an error; an
  // exception from F, such as the Panic of nfc and nfd, passes straight through. F is a template
  // argument, which gives each tool its own plain function to put in the table.
  return F(text);
}

// Rows are filled by position, and the first four fields share one type: swapping the English and
// Vietnamese names, or the id and the group, still compiles. The views point at string literals,
// which live as long as the program, so the table itself owns no text.
struct Row {
  std::string_view id, group, name_en, name_vi;
  // Tools that can fail, such as json_format or hex_decode, stand here directly because they
  // already return a Result; the others go through fn.
  ToolFn run;
};

// The order is the palette's order; names are NFC UTF-8 as shown.
constexpr Row kTools[] = {
    {"sort_asc", "lines", "Sort lines A→Z", "Sắp xếp dòng A→Z", fn<sort_asc>},
    {"sort_desc", "lines", "Sort lines Z→A", "Sắp xếp dòng Z→A", fn<sort_desc>},
    {"sort_ci", "lines", "Sort lines (ignore case)", "Sắp xếp dòng (không phân biệt hoa/thường)",
     fn<sort_ci>},
    {"sort_num", "lines", "Sort lines as numbers", "Sắp xếp dòng theo số", fn<sort_num>},
    {"sort_len", "lines", "Sort lines by length", "Sắp xếp dòng theo độ dài", fn<sort_len>},
    {"reverse", "lines", "Reverse lines", "Đảo ngược thứ tự dòng", fn<reverse_lines>},
    {"dedupe", "lines", "Remove duplicate lines", "Xoá dòng trùng", fn<dedupe>},
    {"remove_empty", "lines", "Remove empty lines", "Xoá dòng trống", fn<remove_empty>},
    {"trim", "lines", "Trim lines", "Cắt khoảng trắng hai đầu dòng", fn<trim_lines>},
    {"trim_trailing", "lines", "Trim trailing spaces", "Xoá khoảng trắng cuối dòng",
     fn<trim_trailing>},
    {"join", "lines", "Join lines", "Nối các dòng", fn<join_lines>},
    {"count_dupes", "lines", "Count duplicate lines", "Đếm dòng trùng", fn<count_dupes>},
    {"to_sql_in", "lines", "Lines → SQL IN (…)", "Dòng → SQL IN (…)", fn<to_sql_in>},
    {"to_json_array", "lines", "Lines → JSON array", "Dòng → mảng JSON", fn<to_json_array>},
    {"number_lines", "lines", "Number lines", "Đánh số dòng", fn<number_lines>},
    {"upper", "case", "UPPERCASE", "CHỮ HOA", fn<to_upper>},
    {"lower", "case", "lowercase", "chữ thường", fn<to_lower>},
    {"title", "case", "Title Case", "Viết Hoa Đầu Từ", fn<title_case>},
    {"sentence", "case", "Sentence case", "Viết hoa đầu câu", fn<sentence_case>},
    {"invert", "case", "iNVERT cASE", "Đảo hoa/thường", fn<invert_case>},
    {"camel", "case", "camelCase", "camelCase", fn<camel_case>},
    {"pascal", "case", "PascalCase", "PascalCase", fn<pascal_case>},
    {"snake", "case", "snake_case", "snake_case", fn<snake_case>},
    {"kebab", "case", "kebab-case", "kebab-case", fn<kebab_case>},
    {"constant", "case", "CONSTANT_CASE", "CONSTANT_CASE", fn<constant_case>},
    {"base64_encode", "encode", "Base64 encode", "Mã hoá Base64", fn<b64_encode_tool>},
    {"base64_decode", "encode", "Base64 decode", "Giải mã Base64", b64_decode_tool},
    {"base64url_encode", "encode", "Base64URL encode", "Mã hoá Base64URL", fn<b64url_encode_tool>},
    {"base64url_decode", "encode", "Base64URL decode", "Giải mã Base64URL", b64url_decode_tool},
    {"url_encode", "encode", "URL encode", "Mã hoá URL", fn<url_encode>},
    {"url_decode", "encode", "URL decode", "Giải mã URL", fn<url_decode>},
    {"html_escape", "encode", "HTML escape", "Escape HTML", fn<html_escape>},
    {"html_unescape", "encode", "HTML unescape", "Unescape HTML", fn<html_unescape>},
    {"json_escape", "encode", "JSON string escape", "Escape chuỗi JSON", fn<json_escape>},
    {"json_unescape", "encode", "JSON string unescape", "Unescape chuỗi JSON", json_unescape},
    {"hex_encode", "encode", "Text → Hex", "Văn bản → Hex", fn<hex_encode>},
    {"hex_decode", "encode", "Hex → Text", "Hex → Văn bản", hex_decode},
    {"jwt_decode", "encode", "JWT decode", "Giải mã JWT", jwt_decode},
    {"json_format", "json", "JSON format", "Định dạng JSON", json_format},
    {"json_minify", "json", "JSON minify", "Thu gọn JSON", json_minify},
    {"json_sort_keys", "json", "JSON sort keys", "Sắp xếp khoá JSON", json_sort_keys},
    {"nfc", "unicode", "Unicode NFC (composed)", "Unicode dựng sẵn (NFC)", fn<nfc>},
    {"nfd", "unicode", "Unicode NFD (decomposed)", "Unicode tổ hợp (NFD)", fn<nfd>},
    {"strip_accents", "vietnamese", "Remove Vietnamese accents", "Bỏ dấu tiếng Việt",
     fn<strip_accents_tool>},
    {"slugify", "vietnamese", "Slugify", "Tạo slug", fn<slugify>},
    {"extract_emails", "extract", "Extract emails", "Trích email", fn<extract_emails>},
    {"extract_urls", "extract", "Extract URLs", "Trích URL", fn<extract_urls>},
    {"extract_ips", "extract", "Extract IP addresses", "Trích địa chỉ IP", fn<extract_ips>},
    {"extract_numbers", "extract", "Extract numbers", "Trích số", fn<extract_numbers>},
};

}  // namespace

// Copies the views into strings the caller owns, in table order. The runner stays behind, so a
// tool picked from this list is run by passing its id to run_text_tool.
std::vector<ToolInfo> text_tools() {
  std::vector<ToolInfo> out;
  // The size comes from the table, so a new row needs no change here.
  out.reserve(std::size(kTools));
  for (const Row &r : kTools)
    out.push_back(ToolInfo{std::string(r.id), std::string(r.group), std::string(r.name_en),
                           std::string(r.name_vi)});
  return out;
}

// Scans the table from the top and runs the first row that matches. Ids must therefore be unique:
// a second row with the same id would be listed by text_tools but could never run.
Result<std::string> run_text_tool(const std::string &id, const std::string &text) {
  for (const Row &r : kTools) {
    // The whole id is compared byte by byte, so "Upper" or "upper " does not find "upper".
    if (r.id != id) continue;
    // Declared outside the call so that it outlives the tool's run: the tool gets only a view,
    // which may not outlast the storage behind it. The result holds its own string, so scratch can
    // go on return.
    std::string scratch;
    // Every tool gets its input through valid_utf8, whichever row was chosen, and a tool's own
    // error is returned unchanged.
    return r.run(valid_utf8(text, scratch));
  }
  // Reached only when no row matched, an empty id included; the text has not been looked at by
  // then.
  return invalid("unknown tool " + id);
}

}  // namespace oc
