// Typed entries of the folder, file, text-count, folding and matching operations.
#include "fsops/fold.h"
#include "fsops/fsops.h"
#include "fsops/fuzzy.h"
#include "frame/table.h"

using namespace oc::abi;

// Gives the same oc operations one exported entry each, with typed parameters instead of named
// JSON ones. An entry wraps each parameter together with its name and hands these, the oc function
// and st to run. Being noexcept, an entry would end the process if an exception left it, so
// failures have to be dealt with inside run.
OC_EXPORT CoreBuffer olmaris_code_fn_func_list_dir(CoreBuffer path, int8_t show_hidden,
                                                   CallStatus *st) noexcept {
  return run(st, oc::list_dir, Str("path", path), Flag("show_hidden", show_hidden));
}
OC_CHECKSUM_EXPORT(list_dir)

OC_EXPORT void olmaris_code_fn_func_create_file(CoreBuffer path, CallStatus *st) noexcept {
  return run(st, oc::create_file, Str("path", path));
}
OC_CHECKSUM_EXPORT(create_file)

OC_EXPORT void olmaris_code_fn_func_create_folder(CoreBuffer path, CallStatus *st) noexcept {
  return run(st, oc::create_folder, Str("path", path));
}
OC_CHECKSUM_EXPORT(create_folder)

OC_EXPORT void olmaris_code_fn_func_rename_path(CoreBuffer from, CoreBuffer to,
                                                CallStatus *st) noexcept {
  // Both paths have the same type, so swapping them would still compile; the order has to stay
  // that of rename_path(from, to).
  return run(st, oc::rename_path, Str("from", from), Str("to", to));
}
OC_CHECKSUM_EXPORT(rename_path)

OC_EXPORT CoreBuffer olmaris_code_fn_func_text_stats(CoreBuffer text, CallStatus *st) noexcept {
  return run(st, oc::text_stats, Str("text", text));
}
OC_CHECKSUM_EXPORT(text_stats)

OC_EXPORT CoreBuffer olmaris_code_fn_func_strip_accents(CoreBuffer text, CallStatus *st) noexcept {
  return run(st, oc::strip_accents, Str("text", text));
}
OC_CHECKSUM_EXPORT(strip_accents)

OC_EXPORT int8_t olmaris_code_fn_func_accent_insensitive_contains(CoreBuffer name, CoreBuffer query,
                                                                  CallStatus *st) noexcept {
  return run(st, oc::accent_insensitive_contains, Str("name", name), Str("query", query));
}
OC_CHECKSUM_EXPORT(accent_insensitive_contains)

OC_EXPORT CoreBuffer olmaris_code_fn_func_fuzzy_filter(CoreBuffer items, CoreBuffer query,
                                                       uint32_t limit, CallStatus *st) noexcept {
  // Unlike the JSON method, limit has no fallback of 100 here: a caller passing 0 gets an empty
  // list, since fuzzy_filter keeps min(size, limit) items.
  return run(st, oc::fuzzy_filter, Enc<std::vector<std::string>>("items", items),
             Str("query", query), U32("limit", limit));
}
OC_CHECKSUM_EXPORT(fuzzy_filter)
