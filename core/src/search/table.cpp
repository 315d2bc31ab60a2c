// Typed entries of the search operations.
#include "search/search.h"
#include "frame/table.h"

using namespace oc::abi;

// Each entry passes run the status pointer, one oc function and one wrapped argument per
// parameter, in the order search.h declares them. As the entry is noexcept, an exception that got
// past run would end the process.
OC_EXPORT CoreBuffer olmaris_code_fn_func_find_all(CoreBuffer text, CoreBuffer options,
                                                   CallStatus *st) noexcept {
  return run(st, oc::find_all, Str("text", text), Enc<oc::SearchOptions>("options", options));
}
OC_CHECKSUM_EXPORT(find_all)

OC_EXPORT CoreBuffer olmaris_code_fn_func_replace_all(CoreBuffer text, CoreBuffer options,
                                                      CoreBuffer replacement, CoreBuffer within,
                                                      CallStatus *st) noexcept {
  // The range is typed as optional, like the parameter of oc::replace_all, so having no range is a
  // value of its own.
  return run(st, oc::replace_all, Str("text", text), Enc<oc::SearchOptions>("options", options),
             Str("replacement", replacement), Enc<std::optional<oc::TextRange>>("within", within));
}
OC_CHECKSUM_EXPORT(replace_all)

OC_EXPORT CoreBuffer olmaris_code_fn_func_expand_replacement(CoreBuffer matched, CoreBuffer options,
                                                             CoreBuffer replacement,
                                                             CallStatus *st) noexcept {
  // matched and replacement have the same wrapper type, so swapping them would still compile.
  return run(st, oc::expand_replacement, Str("matched", matched),
             Enc<oc::SearchOptions>("options", options), Str("replacement", replacement));
}
OC_CHECKSUM_EXPORT(expand_replacement)
