// The fsops module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

void createFile(std::string_view path) {
  detail::call<void, detail::kThrows>(olmaris_code_fn_func_create_file,
                                      [&] { return std::tuple{detail::text(path)}; });
}

void createFolder(std::string_view path) {
  detail::call<void, detail::kThrows>(olmaris_code_fn_func_create_folder,
                                      [&] { return std::tuple{detail::text(path)}; });
}

std::vector<std::string> fuzzyFilter(const std::vector<std::string> &items, std::string_view query,
                                     uint32_t limit) {
  return detail::call<std::vector<std::string>, detail::kStops>(
      olmaris_code_fn_func_fuzzy_filter, [&] {
        return std::tuple{detail::encoded(items), detail::text(query), detail::u32(limit)};
      });
}

std::string languageForPath(std::string_view path) {
  return detail::call<detail::TextResult, detail::kStops>(
      olmaris_code_fn_func_language_for_path, [&] { return std::tuple{detail::text(path)}; });
}

std::vector<DirEntry> listDir(std::string_view path, bool showHidden) {
  return detail::call<std::vector<DirEntry>, detail::kThrows>(olmaris_code_fn_func_list_dir, [&] {
    return std::tuple{detail::text(path), detail::flag(showHidden)};
  });
}

std::vector<std::string> listFiles(std::string_view root, uint32_t limit) {
  return detail::call<std::vector<std::string>, detail::kStops>(
      olmaris_code_fn_func_list_files, [&] {
        return std::tuple{detail::text(root), detail::u32(limit)};
      });
}

void renamePath(std::string_view from, std::string_view to) {
  detail::call<void, detail::kThrows>(olmaris_code_fn_func_rename_path, [&] {
    return std::tuple{detail::text(from), detail::text(to)};
  });
}

TextStats textStats(std::string_view text) {
  return detail::call<TextStats, detail::kStops>(olmaris_code_fn_func_text_stats,
                                                 [&] { return std::tuple{detail::text(text)}; });
}

}  // namespace oc::client
