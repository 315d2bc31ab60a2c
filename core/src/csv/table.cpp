// Typed entries of the CSV operations.
#include "csv/csv.h"
#include "frame/table.h"

// Hands oc::parse_csv itself to run, with one named wrapper for each parameter in the function's
// own order. There is no default for max_rows here, unlike in the JSON method, so the caller has
// to choose a cap. The entry is noexcept: an exception that got out of run would end the process.
OC_EXPORT CoreBuffer olmaris_code_fn_func_parse_csv(CoreBuffer text, CoreBuffer delimiter,
                                                    uint32_t max_rows, CallStatus *st) noexcept {
  return oc::abi::run(st, oc::parse_csv, oc::abi::Str("text", text),
                      oc::abi::Str("delimiter", delimiter), oc::abi::U32("max_rows", max_rows));
}
OC_CHECKSUM_EXPORT(parse_csv)

OC_EXPORT CoreBuffer olmaris_code_fn_func_detect_csv_delimiter(CoreBuffer text,
                                                               CallStatus *st) noexcept {
  return oc::abi::run(st, oc::detect_csv_delimiter, oc::abi::Str("text", text));
}
OC_CHECKSUM_EXPORT(detect_csv_delimiter)

OC_EXPORT CoreBuffer olmaris_code_fn_func_csv_column_spans(CoreBuffer text, CoreBuffer delimiter,
                                                           CallStatus *st) noexcept {
  return oc::abi::run(st, oc::csv_column_spans, oc::abi::Str("text", text),
                      oc::abi::Str("delimiter", delimiter));
}
OC_CHECKSUM_EXPORT(csv_column_spans)

OC_EXPORT CoreBuffer olmaris_code_fn_func_convert_csv(CoreBuffer text, CoreBuffer delimiter,
                                                      CoreBuffer target, CallStatus *st) noexcept {
  // All three wrappers have the same type, so swapping two would still compile; keep them in the
  // order text, delimiter, target.
  return oc::abi::run(st, oc::convert_csv, oc::abi::Str("text", text),
                      oc::abi::Str("delimiter", delimiter), oc::abi::Str("target", target));
}
OC_CHECKSUM_EXPORT(convert_csv)
