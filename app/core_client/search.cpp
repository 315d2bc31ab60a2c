// The search module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

std::string expandReplacement(std::string_view matched, const SearchOptions &options,
                              std::string_view replacement) {
  return detail::call<detail::TextResult,
                      detail::kThrows>(olmaris_code_fn_func_expand_replacement, [&] {
    return std::tuple{detail::text(matched), detail::encoded(options), detail::text(replacement)};
  });
}

std::vector<TextRange> findAll(std::string_view text, const SearchOptions &options) {
  return detail::call<std::vector<TextRange>, detail::kThrows>(olmaris_code_fn_func_find_all, [&] {
    return std::tuple{detail::text(text), detail::encoded(options)};
  });
}

ReplaceResult replaceAll(std::string_view text, const SearchOptions &options,
                         std::string_view replacement, const std::optional<TextRange> &within) {
  return detail::call<ReplaceResult, detail::kThrows>(olmaris_code_fn_func_replace_all, [&] {
    return std::tuple{detail::text(text), detail::encoded(options), detail::text(replacement),
                      detail::encoded(within)};
  });
}

FolderReplaceReport replaceInFolder(std::string_view root, const SearchOptions &options,
                                    std::string_view replacement, const FolderFilter &filter) {
  return detail::call<FolderReplaceReport, detail::kThrows>(
      olmaris_code_fn_func_replace_in_folder, [&] {
        return std::tuple{detail::text(root), detail::encoded(options), detail::text(replacement),
                          detail::encoded(filter)};
      });
}

FolderSearchReport searchFolder(std::string_view root, const SearchOptions &options,
                                const FolderFilter &filter) {
  return detail::call<FolderSearchReport, detail::kThrows>(olmaris_code_fn_func_search_folder, [&] {
    return std::tuple{detail::text(root), detail::encoded(options), detail::encoded(filter)};
  });
}

}  // namespace oc::client
