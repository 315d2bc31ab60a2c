// The csv module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// The one operation here marked kThrows; the others are kStops. All three arguments are string
// views, so only their order in the tuple tells them apart.
std::string convertCsv(std::string_view text, std::string_view delimiter, std::string_view target) {
  return OC_FACE_CALL(detail::TextResult, kThrows, convert_csv, [&] {
    return std::tuple{detail::text(text), detail::text(delimiter), detail::text(target)};
  });
}

std::vector<ColumnSpan> csvColumnSpans(std::string_view text, std::string_view delimiter) {
  return OC_FACE_CALL(std::vector<ColumnSpan>, kStops, csv_column_spans, [&] {
    return std::tuple{detail::text(text), detail::text(delimiter)};
  });
}

// TextResult asks for a whole text, which is bare bytes; a string read by read_value has four
// length bytes in front.
std::string detectCsvDelimiter(std::string_view text) {
  return OC_FACE_CALL(detail::TextResult, kStops, detect_csv_delimiter,
                      [&] { return std::tuple{detail::text(text)}; });
}

CsvTable parseCsv(std::string_view text, std::string_view delimiter, uint32_t maxRows) {
  return OC_FACE_CALL(CsvTable, kStops, parse_csv, [&] {
    // maxRows is passed on as given, with no bound applied here.
    return std::tuple{detail::text(text), detail::text(delimiter), detail::u32(maxRows)};
  });
}

}  // namespace oc::client
