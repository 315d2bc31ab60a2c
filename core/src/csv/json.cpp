// JSON methods of the CSV operations.
#include "frame/capi.h"
#include "csv/csv.h"

OC_METHOD(parse_csv) {
  auto text = args.req<std::string>("text");
  auto delimiter = args.req<std::string>("delimiter");
  // The row cap is the one optional argument in these methods: a call that leaves it out gets
  // 5000, so a text of 8000 rows comes back cut at 5000.
  auto max_rows = args.opt<uint32_t>("max_rows", 5000);
  return oc::capi::reply(oc::parse_csv(text, delimiter, max_rows));
}

OC_METHOD(detect_csv_delimiter) {
  auto text = args.req<std::string>("text");
  return oc::capi::reply(oc::detect_csv_delimiter(text));
}

OC_METHOD(csv_column_spans) {
  auto text = args.req<std::string>("text");
  auto delimiter = args.req<std::string>("delimiter");
  return oc::capi::reply(oc::csv_column_spans(text, delimiter));
}

OC_METHOD(convert_csv) {
  auto text = args.req<std::string>("text");
  auto delimiter = args.req<std::string>("delimiter");
  auto target = args.req<std::string>("target");
  // Unlike the other three operations, this one returns a Result, so reply has to take both plain
  // values and Results.
  return oc::capi::reply(oc::convert_csv(text, delimiter, target));
}
