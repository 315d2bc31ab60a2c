// The walk module's operations: the file list, folder search and folder replace.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

std::vector<std::string> listFiles(std::string_view root, uint32_t limit) {
  return OC_FACE_CALL(std::vector<std::string>, kStops, list_files, [&] {
    return std::tuple{detail::text(root), detail::u32(limit)};
  });
}

FolderReplaceReport replaceInFolder(std::string_view root, const SearchOptions &options,
                                    std::string_view replacement, const FolderFilter &filter) {
  return OC_FACE_CALL(FolderReplaceReport, kThrows, replace_in_folder, [&] {
    return std::tuple{detail::text(root), detail::encoded(options), detail::text(replacement),
                      detail::encoded(filter)};
  });
}

FolderSearchReport searchFolder(std::string_view root, const SearchOptions &options,
                                const FolderFilter &filter) {
  return OC_FACE_CALL(FolderSearchReport, kThrows, search_folder, [&] {
    return std::tuple{detail::text(root), detail::encoded(options), detail::encoded(filter)};
  });
}

}  // namespace oc::client
