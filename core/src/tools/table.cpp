// Typed entries of the text tools.
#include "frame/table.h"
#include "tools/tools.h"

// Since the entry is noexcept, an exception that got out of run would end the process and not
// unwind into the caller.
OC_EXPORT CoreBuffer olmaris_code_fn_func_text_tools(CallStatus *st) noexcept {
  return oc::abi::run(st, oc::text_tools);
}
// Takes the bare name that also ends the entry above; rename both together.
OC_CHECKSUM_EXPORT(text_tools)

OC_EXPORT CoreBuffer olmaris_code_fn_func_run_text_tool(CoreBuffer id, CoreBuffer text,
                                                        CallStatus *st) noexcept {
  // The wrapped arguments follow the parameter order of run_text_tool, id before text.
  return oc::abi::run(st, oc::run_text_tool, oc::abi::Str("id", id), oc::abi::Str("text", text));
}
OC_CHECKSUM_EXPORT(run_text_tool)

OC_EXPORT CoreBuffer olmaris_code_fn_func_validate_json(CoreBuffer text, CallStatus *st) noexcept {
  return oc::abi::run(st, oc::validate_json, oc::abi::Str("text", text));
}
OC_CHECKSUM_EXPORT(validate_json)

OC_EXPORT CoreBuffer olmaris_code_fn_func_summarize_numbers(CoreBuffer text,
                                                            CallStatus *st) noexcept {
  return oc::abi::run(st, oc::summarize_numbers, oc::abi::Str("text", text));
}
OC_CHECKSUM_EXPORT(summarize_numbers)
