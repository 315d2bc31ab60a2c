// The compare module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// The filter crosses as one encoded value, the two sides as texts. left and right share a type, so
// swapping them in the tuple would still compile.
FolderCompareReport compareFolders(std::string_view left, std::string_view right,
                                   const FolderFilter &filter) {
  return OC_FACE_CALL(FolderCompareReport, kThrows, compare_folders, [&] {
    return std::tuple{detail::text(left), detail::text(right), detail::encoded(filter)};
  });
}

// Marked kThrows, whereas diffTexts with the same two arguments is kStops.
DiffResult diffFiles(std::string_view left, std::string_view right) {
  return OC_FACE_CALL(DiffResult, kThrows, diff_files, [&] {
    return std::tuple{detail::text(left), detail::text(right)};
  });
}

}  // namespace oc::client
