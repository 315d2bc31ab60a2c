// The csvx module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// The core function is named in full and handed to detail::call directly, with result type and
// failure mode as template arguments. The lambda delays the work: no argument is converted until
// it is run.
std::string convertCsv(std::string_view text, std::string_view delimiter, std::string_view target) {
  return detail::call<detail::TextResult, detail::kThrows>(olmaris_code_fn_func_convert_csv, [&] {
    return std::tuple{detail::text(text), detail::text(delimiter), detail::text(target)};
  });
}

// The spans come back as one encoded list: a four-byte count, then the elements in order.
std::vector<ColumnSpan> csvColumnSpans(std::string_view text, std::string_view delimiter) {
  return detail::call<std::vector<ColumnSpan>, detail::kStops>(
      olmaris_code_fn_func_csv_column_spans, [&] {
        return std::tuple{detail::text(text), detail::text(delimiter)};
      });
}

std::string detectCsvDelimiter(std::string_view text) {
  return detail::call<detail::TextResult, detail::kStops>(
      olmaris_code_fn_func_detect_csv_delimiter, [&] { return std::tuple{detail::text(text)}; });
}

// The tuple's order has to follow the core function's parameters.
CsvTable parseCsv(std::string_view text, std::string_view delimiter, uint32_t maxRows) {
  return detail::call<CsvTable, detail::kStops>(olmaris_code_fn_func_parse_csv, [&] {
    return std::tuple{detail::text(text), detail::text(delimiter), detail::u32(maxRows)};
  });
}

}  // namespace oc::client
