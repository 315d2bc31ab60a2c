// run_text_tool with every tool of the catalogue on any text: a tool gives
// valid UTF-8 or, for the few that can, refuses with a message; the encode
// tools and their decoders are inverse. The JSON check and the number
// summary stand beside them.
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "frame/json.h"
#include "tools/tools.h"
#include "frame/util.h"

namespace {

const std::vector<oc::ToolInfo> &tools() {
  static const std::vector<oc::ToolInfo> t = oc::text_tools();
  return t;
}

bool may_fail(const std::string &id) {
  return id == "base64_decode" || id == "base64url_decode" || id == "hex_decode" ||
         id == "json_unescape" || id == "jwt_decode" || id == "json_format" ||
         id == "json_minify" || id == "json_sort_keys";
}

std::string run(const std::string &id, const std::string &text) {
  auto r = oc::run_text_tool(id, text);
  if (!r.ok()) {
    FUZZ_CHECK(may_fail(id));
    FUZZ_CHECK(!r.error().msg.empty());
    return {};
  }
  FUZZ_CHECK(oc::is_valid_utf8(r.value()));
  return r.value();
}

void check_inverse(const std::string &id, const std::string &text) {
  struct Pair {
    const char *enc, *dec;
    bool through_decode;  // the decoder reads its bytes as a file would be read
  };
  static const Pair pairs[] = {
      {"base64_encode", "base64_decode", true}, {"base64url_encode", "base64url_decode", true},
      {"hex_encode", "hex_decode", true},       {"url_encode", "url_decode", false},
      {"html_escape", "html_unescape", false},  {"json_escape", "json_unescape", false}};
  for (const Pair &p : pairs) {
    if (id != p.enc) continue;
    // Reading bytes as a file drops a leading mark and turns CR into LF.
    if (p.through_decode &&
        (text.find('\r') != std::string::npos || text.rfind("\xEF\xBB\xBF", 0) == 0))
      return;
    auto enc = oc::run_text_tool(p.enc, text);
    FUZZ_CHECK(enc.ok());
    auto dec = oc::run_text_tool(p.dec, enc.value());
    FUZZ_CHECK(dec.ok());
    FUZZ_CHECK(dec.value() == text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  // Tools get their text through the JSON reader or the value encoding, both UTF-8 checked.
  if (!oc::is_valid_utf8(text)) return 0;
  const auto &all = tools();
  size_t pick = data[0] % (all.size() + 2);
  if (pick < all.size()) {
    run(all[pick].id, text);
    check_inverse(all[pick].id, text);
  } else if (pick == all.size()) {
    oc::JsonCheck c = oc::validate_json(text);
    FUZZ_CHECK(c.ok == oc::json::parse(text).ok);
    FUZZ_CHECK(c.ok ? c.line == 0 && c.message.empty() : c.line >= 1 && !c.message.empty());
  } else {
    oc::NumberSummary s = oc::summarize_numbers(text);
    if (s.count == 0) FUZZ_CHECK(s.sum == 0);
    if (s.count == 0) FUZZ_CHECK(s.average == 0);
  }
  return 0;
}
