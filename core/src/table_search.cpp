// Typed entries of the search operations.
#include "search.h"
#include "table.h"
#include "walker.h"

using namespace oc::abi;

// The exported symbol ends in the same operation name that the checksum macro below takes, so the
// two have to be renamed together.
OC_EXPORT CoreBuffer olmaris_code_fn_func_find_all(CoreBuffer text, CoreBuffer options,
                                                   CallStatus *st) noexcept {
  return run(st, oc::find_all, Str("text", text), Enc<oc::SearchOptions>("options", options));
}
OC_CHECKSUM_EXPORT(find_all)

OC_EXPORT CoreBuffer olmaris_code_fn_func_replace_all(CoreBuffer text, CoreBuffer options,
                                                      CoreBuffer replacement, CoreBuffer within,
                                                      CallStatus *st) noexcept {
  // The arguments follow the parameter order of oc::replace_all. The optional type lets the caller
  // pass no range at all.
  return run(st, oc::replace_all, Str("text", text), Enc<oc::SearchOptions>("options", options),
             Str("replacement", replacement), Enc<std::optional<oc::TextRange>>("within", within));
}
OC_CHECKSUM_EXPORT(replace_all)

OC_EXPORT CoreBuffer olmaris_code_fn_func_expand_replacement(CoreBuffer matched, CoreBuffer options,
                                                             CoreBuffer replacement,
                                                             CallStatus *st) noexcept {
  // Each tag string repeats the name of the buffer beside it; keep the two in step when a
  // parameter is renamed.
  return run(st, oc::expand_replacement, Str("matched", matched),
             Enc<oc::SearchOptions>("options", options), Str("replacement", replacement));
}
OC_CHECKSUM_EXPORT(expand_replacement)

OC_EXPORT CoreBuffer olmaris_code_fn_func_list_files(CoreBuffer root, uint32_t limit,
                                                     CallStatus *st) noexcept {
  // limit arrives as a plain integer and not in a buffer, hence the U32 wrapper in place of Str or
  // Enc.
  return run(st, oc::list_files, Str("root", root), U32("limit", limit));
}
OC_CHECKSUM_EXPORT(list_files)

OC_EXPORT CoreBuffer olmaris_code_fn_func_search_folder(CoreBuffer root, CoreBuffer options,
                                                        CoreBuffer filter,
                                                        CallStatus *st) noexcept {
  // options and filter are both bare CoreBuffer values in the signature, and the Enc type is what
  // tells them apart. Exchanging the two buffers here would still compile but decode each as the
  // wrong record.
  return run(st, oc::search_folder, Str("root", root), Enc<oc::SearchOptions>("options", options),
             Enc<oc::FolderFilter>("filter", filter));
}
OC_CHECKSUM_EXPORT(search_folder)

OC_EXPORT CoreBuffer olmaris_code_fn_func_replace_in_folder(CoreBuffer root, CoreBuffer options,
                                                            CoreBuffer replacement,
                                                            CoreBuffer filter,
                                                            CallStatus *st) noexcept {
  // The replacement sits between options and filter, unlike in search_folder, which has none.
  return run(st, oc::replace_in_folder, Str("root", root),
             Enc<oc::SearchOptions>("options", options), Str("replacement", replacement),
             Enc<oc::FolderFilter>("filter", filter));
}
OC_CHECKSUM_EXPORT(replace_in_folder)
