// oc_call with any method name and any argument text: the reply is always
// one JSON object with exactly one member, "ok" or "err".
#include <set>
#include <string>

#include "frame/json.h"
#include "fuzz_check.h"
#include "olmaris_code.h"

namespace {

// Only methods known to be pure are called: one that reads or changes the
// file system would act on the machine itself with fuzzed paths (CI runs as
// root), and a method added later stays out until someone lists it here.
const std::set<std::string> kPure = {"accent_insensitive_contains",
                                     "convert_csv",
                                     "csv_column_spans",
                                     "detect_csv_delimiter",
                                     "diff_texts",
                                     "expand_replacement",
                                     "find_all",
                                     "fuzzy_filter",
                                     "highlight",
                                     "language_for_path",
                                     "language_names",
                                     "markdown_outline",
                                     "markdown_preview_page",
                                     "markdown_reader_page",
                                     "markdown_to_html",
                                     "parse_csv",
                                     "replace_all",
                                     "run_text_tool",
                                     "strip_accents",
                                     "summarize_numbers",
                                     "supported_encodings",
                                     "text_stats",
                                     "text_tools",
                                     "validate_json",
                                     "core_version"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string in(reinterpret_cast<const char *>(data), size);
  // Method name up to the first NUL, arguments after it.
  size_t cut = in.find('\0');
  std::string method = in.substr(0, cut);
  // Any other name still exercises the lookup, as a name no method has.
  if (!kPure.count(method)) method.insert(0, "?");
  std::string args = cut == std::string::npos ? std::string() : in.substr(cut + 1);
  char *reply = oc_call(method.c_str(), cut == std::string::npos ? nullptr : args.c_str());
  FUZZ_CHECK(reply != nullptr);
  auto r = oc::json::parse(reply);
  FUZZ_CHECK(r.ok);
  FUZZ_CHECK(r.value.is_object());
  const auto &o = r.value.as_object();
  FUZZ_CHECK(o.size() == 1);
  FUZZ_CHECK(o[0].first == "ok" || o[0].first == "err");
  oc_free(reply);
  return 0;
}
