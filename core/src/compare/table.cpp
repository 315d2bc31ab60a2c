// Operation-table entries of the compare module.
#include "compare/compare.h"
#include "frame/table.h"

OC_EXPORT CoreBuffer olmaris_code_fn_func_diff_files(CoreBuffer left, CoreBuffer right,
                                                     CallStatus *st) noexcept {
  // The function is noexcept, so an exception that got out of run would end the process through
  // std::terminate.
  return oc::abi::run(st, oc::diff_files, oc::abi::Str("left", left), oc::abi::Str("right", right));
}
OC_CHECKSUM_EXPORT(diff_files)

OC_EXPORT CoreBuffer olmaris_code_fn_func_compare_folders(CoreBuffer left, CoreBuffer right,
                                                          CoreBuffer filter,
                                                          CallStatus *st) noexcept {
  // The wrappers stand in the order of compare_folders' parameters; the filter is the one argument
  // that goes through Enc with a record type.
  return oc::abi::run(st, oc::compare_folders, oc::abi::Str("left", left),
                      oc::abi::Str("right", right),
                      oc::abi::Enc<oc::FolderFilter>("filter", filter));
}
OC_CHECKSUM_EXPORT(compare_folders)
