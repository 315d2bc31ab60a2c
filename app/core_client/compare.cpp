// The compare module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

FolderCompareReport compareFolders(std::string_view left, std::string_view right,
                                   const FolderFilter &filter) {
  return detail::call<FolderCompareReport, detail::kThrows>(
      olmaris_code_fn_func_compare_folders, [&] {
        return std::tuple{detail::text(left), detail::text(right), detail::encoded(filter)};
      });
}

DiffResult diffFiles(std::string_view left, std::string_view right) {
  return detail::call<DiffResult, detail::kThrows>(olmaris_code_fn_func_diff_files, [&] {
    return std::tuple{detail::text(left), detail::text(right)};
  });
}

}  // namespace oc::client
