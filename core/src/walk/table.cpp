// Typed entries of the folder operations: listing, searching and replacing
// across a folder.
#include "frame/table.h"
#include "walk/walker.h"
#include "walk/folder_search.h"

using namespace oc::abi;

OC_EXPORT CoreBuffer olmaris_code_fn_func_list_files(CoreBuffer root, uint32_t limit,
                                                     CallStatus *st) noexcept {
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
  return run(st, oc::replace_in_folder, Str("root", root),
             Enc<oc::SearchOptions>("options", options), Str("replacement", replacement),
             Enc<oc::FolderFilter>("filter", filter));
}
OC_CHECKSUM_EXPORT(replace_in_folder)
