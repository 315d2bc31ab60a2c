/*
 * Sends method names and JSON arguments to the library's by-name entry point through the `call`
 * helper and checks the JSON text that comes back. A success is an object with the key `ok`, a
 * failure one with the key `err`. The table compares whole replies for the version method and for
 * names that must be refused. The last test then goes through a list of names, where it only
 * matters whether the name is known.
 */
#include <gtest/gtest.h>

#include "olmaris_code.h"
#include "support.h"

namespace {

using oc_test::call;

// A null method or null args is a legal input here, not a marker for a skipped check.
struct CallCase {
  const char *method;
  const char *args;
  const char *reply;
};
class OcCall : public testing::TestWithParam<CallCase> {};
TEST_P(OcCall, Envelope) { EXPECT_EQ(call(GetParam().method, GetParam().args), GetParam().reply); }
// The version reply is the same for null, for an unused key and for text that is not JSON, so bad
// arguments must not make this method fail. Names are matched by case, and a null name is reported
// just like an empty one, as an empty pair of backquotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, OcCall,
    testing::Values(
        CallCase{"core_version", nullptr, R"({"ok":")" OC_PROJECT_VERSION R"("})"},
        CallCase{"core_version", R"({"unused":[1,2]})", R"({"ok":")" OC_PROJECT_VERSION R"("})"},
        CallCase{"core_version", "not json", R"({"ok":")" OC_PROJECT_VERSION R"("})"},
        CallCase{"Core_Version", nullptr, "{\"err\":\"unknown method `Core_Version`\"}"},
        CallCase{nullptr, nullptr, "{\"err\":\"unknown method ``\"}"},
        CallCase{"", "{}", "{\"err\":\"unknown method ``\"}"},
        CallCase{"encode_text", "{}", "{\"err\":\"unknown method `encode_text`\"}"},
        CallCase{"decode_bytes", "{}", "{\"err\":\"unknown method `decode_bytes`\"}"},
        CallCase{"language_for_first_line", "{}",
                 "{\"err\":\"unknown method `language_for_first_line`\"}"}));

TEST(OcCall, FreeOfNullDoesNothing) { oc_free(nullptr); }

// Every method of the entry point answers by name (with no arguments an
// argument error, never "unknown method"); the raw-bytes operations and the
// first-line lookup are not offered.
TEST(OcCall, AnswersAllThirtyNineMethods) {
  const char *methods[] = {"list_dir",
                           "list_files",
                           "create_file",
                           "create_folder",
                           "rename_path",
                           "text_stats",
                           "language_for_path",
                           "fuzzy_filter",
                           "strip_accents",
                           "accent_insensitive_contains",
                           "find_all",
                           "replace_all",
                           "expand_replacement",
                           "search_folder",
                           "replace_in_folder",
                           "diff_files",
                           "compare_folders",
                           "diff_texts",
                           "parse_csv",
                           "detect_csv_delimiter",
                           "csv_column_spans",
                           "convert_csv",
                           "markdown_outline",
                           "markdown_to_html",
                           "markdown_preview_page",
                           "markdown_reader_page",
                           "highlight",
                           "language_names",
                           "open_text_file",
                           "open_text_file_as",
                           "supported_encodings",
                           "save_text_file",
                           "load_session",
                           "save_session",
                           "text_tools",
                           "run_text_tool",
                           "validate_json",
                           "summarize_numbers",
                           "core_version"};
  // Adding or dropping a name without changing 39 stops the build. The count covers this list
  // alone, so a method added to the library but not here goes unnoticed.
  static_assert(sizeof methods / sizeof methods[0] == 39);
  for (const char *m : methods) {
    // An empty object is valid JSON, so a method that needs arguments gets as far as missing its
    // first one.
    std::string reply = call(m, "{}");
    EXPECT_EQ(reply.find("unknown method"), std::string::npos) << m << ": " << reply;
  }
  // Here the whole reply is compared, so the refused name must also be echoed unchanged.
  for (const char *m : {"decode_bytes", "decode_bytes_as", "detect_encoding", "encode_text",
                        "language_for_first_line"})
    EXPECT_EQ(call(m, "{}"), std::string("{\"err\":\"unknown method `") + m + "`\"}");
}

}  // namespace
