// Typed entries of the folder operations: listing, searching and replacing
// across a folder.
#include <cstdint>
#include <stdexcept>

#include "frame/table.h"
#include "walk/walker.h"
#include "walk/folder_search.h"

using namespace oc::abi;

// A root that cannot be opened is no failure of the listing: oc::list_files returns an empty list
// for it.
OC_EXPORT CoreBuffer olmaris_code_fn_func_list_files(CoreBuffer root, uint32_t limit,
                                                     CallStatus *st) noexcept {
  // The wrappers stand in the parameter order of the core function, and each carries its
  // parameter's name.
  return run(st, oc::list_files, Str("root", root), U32("limit", limit));
}
OC_CHECKSUM_EXPORT(list_files)

OC_EXPORT CoreBuffer olmaris_code_fn_func_search_folder(CoreBuffer root, CoreBuffer options,
                                                        CoreBuffer filter,
                                                        CallStatus *st) noexcept {
  return run(st, oc::search_folder, Str("root", root), Enc<oc::SearchOptions>("options", options),
             Enc<oc::FolderFilter>("filter", filter));
}
OC_CHECKSUM_EXPORT(search_folder)

OC_EXPORT CoreBuffer olmaris_code_fn_func_replace_in_folder(CoreBuffer root, CoreBuffer options,
                                                            CoreBuffer replacement,
                                                            CoreBuffer filter,
                                                            CallStatus *st) noexcept {
  // The replacement goes third, between options and filter, as oc::replace_in_folder expects.
  return run(st, oc::replace_in_folder, Str("root", root),
             Enc<oc::SearchOptions>("options", options), Str("replacement", replacement),
             Enc<oc::FolderFilter>("filter", filter));
}
OC_CHECKSUM_EXPORT(replace_in_folder)

namespace {

// The sink argument: each progress record in the value encoding, lent to
// the caller's function for the one call.
class Sink {
 public:
  using value_type = oc::FolderProgressSink;
  Sink(const char *name, FolderSearchSink s) : name_(name), s_(s) {}
  value_type take() {
    // A null function pointer is refused here, under the argument's name, before a callable that
    // would jump through it exists.
    if (!s_.progress) throw ArgError{name_, "no progress function"};
    // Captures a copy of the C struct rather than `this`, so the callable does not depend on this
    // Sink staying alive. The `user` pointer is copied as it is, so what it points to must last as
    // long as the calls.
    return [s = s_](const oc::FolderSearchProgress &p) {
      oc::wire::ByteSink bytes;
      oc::wire::write(bytes, p);
      // The view carries its length as an int32_t, so the size is checked before the narrowing
      // cast.
      if (bytes.size() > static_cast<size_t>(INT32_MAX))
        throw std::length_error("progress record over 2 GiB");
      // The view borrows the memory of the local `bytes`, which ends with this call; a callee that
      // wants to keep a record has to copy it.
      ByteView view{static_cast<int32_t>(bytes.size()), bytes.data()};
      // Turns the C result into a bool: 0 gives false, while 1, 2 or -1 gives true.
      return s.progress(s.user, view) != 0;
    };
  }

 private:
  const char *name_;
  FolderSearchSink s_;
};

}  // namespace

OC_EXPORT CoreBuffer olmaris_code_fn_func_search_folder_stream(CoreBuffer root, CoreBuffer options,
                                                               CoreBuffer filter,
                                                               FolderSearchSink sink,
                                                               CallStatus *st) noexcept {
  return run(st, oc::search_folder_stream, Str("root", root),
             Enc<oc::SearchOptions>("options", options), Enc<oc::FolderFilter>("filter", filter),
             Sink("sink", sink));
}
OC_CHECKSUM_EXPORT(search_folder_stream)
