// oc_call with any method name and any argument text: the reply is always
// one JSON object with exactly one member, "ok" or "err".
#include <set>
#include <string>

#include "fuzz_check.h"
#include "frame/json.h"
#include "olmaris_code.h"

namespace {

// Methods that read or change the file system are left out: with fuzzed
// paths they would act on the machine itself (CI runs as root) or walk it.
const std::set<std::string> kTouchesFiles = {
    "list_dir",          "list_files",        "create_file",  "create_folder",   "rename_path",
    "search_folder",     "replace_in_folder", "diff_files",   "compare_folders", "open_text_file",
    "open_text_file_as", "save_text_file",    "load_session", "save_session"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string in(reinterpret_cast<const char *>(data), size);
  // Method name up to the first NUL, arguments after it.
  size_t cut = in.find('\0');
  std::string method = in.substr(0, cut);
  if (kTouchesFiles.count(method)) return 0;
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
