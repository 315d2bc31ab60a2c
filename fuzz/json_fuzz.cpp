// The JSON reader on any text: it either refuses with a position inside the
// text or reads a value that writes back to text reading as the same value.
#include <string_view>

#include "fuzz_check.h"
#include "frame/json.h"
#include "frame/json_codec.h"
#include "frame/records.h"
#include "frame/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  if (!oc::is_valid_utf8(text)) return 0;
  auto r = oc::json::parse(text);
  if (!r.ok) {
    FUZZ_CHECK(r.error.line >= 1);
    FUZZ_CHECK(!r.error.what.empty());
    return 0;
  }
  for (const std::string &out : {oc::json::write(r.value), oc::json::write_pretty(r.value)}) {
    auto again = oc::json::parse(out);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(oc::json::write(again.value) == oc::json::write(r.value));
  }
  // The record readers refuse or read; they never crash.
  try {
    auto s = oc::json::from_json<oc::Session>(r.value);
    FUZZ_CHECK(oc::json::from_json<oc::Session>(oc::json::to_json(s)) == s);
  } catch (const oc::json::ReadError &) {
  }
  try {
    oc::json::from_json<oc::SearchOptions>(r.value);
  } catch (const oc::json::ReadError &) {
  }
  return 0;
}
