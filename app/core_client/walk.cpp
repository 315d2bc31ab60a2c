// The walk module's operations: the file list, folder search and folder replace.
#include <exception>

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
  // The tuple keeps the signature's order: root, options, replacement, filter. The two records
  // cross encoded, the two texts as texts.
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

namespace {

// The state behind one searchFolderStream call. It lives on that function's stack and refers to
// the caller's `progress`, so it is valid only until the core returns.
struct StreamSink {
  const std::function<bool(const FolderSearchProgress &)> &progress;
  std::exception_ptr fault;

  static int8_t call(void *user, ByteView encoded) noexcept {
    auto *self = static_cast<StreamSink *>(user);
    try {
      // The length is signed and must be checked before the cast, since -1 would become an
      // enormous size_t. A null pointer is accepted only with length 0.
      if (encoded.len < 0 || (encoded.len > 0 && !encoded.data))
        throw CoreInternalError(CoreInternalError::Case::incompleteData);
      auto p = read_whole<FolderSearchProgress>(encoded.data,
                                                static_cast<size_t>(encoded.len));
      return self->progress(p) ? 1 : 0;
    } catch (...) {
      // Nothing may unwind through the core: kept, and thrown after it returns.
      if (!self->fault) self->fault = std::current_exception();
      // The same answer as `progress` returning false, so a fault also asks the core to stop.
      return 0;
    }
  }
};

}  // namespace

FolderSearchReport searchFolderStream(
    std::string_view root, const SearchOptions &options, const FolderFilter &filter,
    const std::function<bool(const FolderSearchProgress &)> &progress) {
  StreamSink sink{progress, nullptr};
  FolderSearchReport r;
  try {
    r = OC_FACE_CALL(FolderSearchReport, kThrows, search_folder_stream, [&] {
      return std::tuple{detail::text(root), detail::encoded(options), detail::encoded(filter),
                        detail::Direct<FolderSearchSink>{FolderSearchSink{&sink, &StreamSink::call}}};
    });
  } catch (...) {
    // The exception kept from the callback wins over the one the call threw, which may be no more
    // than its consequence.
    if (sink.fault) std::rethrow_exception(sink.fault);
    throw;
  }
  // The core can also return normally after being told to stop; the report is then dropped in
  // favour of the kept exception.
  if (sink.fault) std::rethrow_exception(sink.fault);
  return r;
}

}  // namespace oc::client
