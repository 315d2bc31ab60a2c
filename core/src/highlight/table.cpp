// Typed entries of the highlighting operations.
#include "highlight/highlight.h"
#include "frame/table.h"

// Each entry wraps its buffers together with their argument names and passes them to oc::abi::run
// along with the operation and the status. Because of noexcept, an exception that got past run
// would end the process instead of reaching the caller.
OC_EXPORT CoreBuffer olmaris_code_fn_func_highlight(CoreBuffer text, CoreBuffer language,
                                                    CallStatus *st) noexcept {
  return oc::abi::run(st, oc::highlight, oc::abi::Str("text", text),
                      oc::abi::Str("language", language));
}
OC_CHECKSUM_EXPORT(highlight)

OC_EXPORT CoreBuffer olmaris_code_fn_func_language_names(CallStatus *st) noexcept {
  // With no input to wrap, run gets only the status and the operation.
  return oc::abi::run(st, oc::language_names);
}
OC_CHECKSUM_EXPORT(language_names)

OC_EXPORT CoreBuffer olmaris_code_fn_func_language_for_first_line(CoreBuffer line,
                                                                  CallStatus *st) noexcept {
  return oc::abi::run(st, oc::language_for_first_line, oc::abi::Str("line", line));
}
OC_CHECKSUM_EXPORT(language_for_first_line)

OC_EXPORT CoreBuffer olmaris_code_fn_func_language_for_path(CoreBuffer path,
                                                            CallStatus *st) noexcept {
  return oc::abi::run(st, oc::language_for_path, oc::abi::Str("path", path));
}
OC_CHECKSUM_EXPORT(language_for_path)
