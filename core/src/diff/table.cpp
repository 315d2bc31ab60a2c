// Operation-table entry of the diff module.
#include "diff/diff.h"
#include "frame/table.h"

// Exposes oc::diff_texts as a C-callable export, handing both buffers to oc::abi::run as string
// arguments named left and right.
OC_EXPORT CoreBuffer olmaris_code_fn_func_diff_texts(CoreBuffer left, CoreBuffer right,
                                                     CallStatus *st) noexcept {
  return oc::abi::run(st, oc::diff_texts, oc::abi::Str("left", left), oc::abi::Str("right", right));
}
OC_CHECKSUM_EXPORT(diff_texts)
