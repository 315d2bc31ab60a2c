// The compare module's operations.
#include "client_call.h"
#include "core_client.h"
#include "oc_client_ops.h"

namespace oc::client {

#if OC_CLIENT_HAS_compare_folders
FolderCompareReport compareFolders(std::string_view left, std::string_view right,
                                   const FolderFilter &filter) {
  return detail::call<FolderCompareReport, detail::kThrows>(
      olmaris_code_fn_func_compare_folders, [&] {
        return std::tuple{detail::text(left), detail::text(right), detail::encoded(filter)};
      });
}
#endif

#if OC_CLIENT_HAS_diff_files
DiffResult diffFiles(std::string_view left, std::string_view right) {
  return detail::call<DiffResult, detail::kThrows>(olmaris_code_fn_func_diff_files, [&] {
    return std::tuple{detail::text(left), detail::text(right)};
  });
}
#endif

}  // namespace oc::client
