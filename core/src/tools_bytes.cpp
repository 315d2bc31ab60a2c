// TEMPORARY: stands in for decode_bytes of the encoding module until that
// lands; replace the body by `return decode_bytes(bytes).text;`.
#include "tools_text.h"
#include "util.h"

namespace oc::tools {

const bool kTextOfBytesIsStandIn = true;

std::string text_of_bytes(const Bytes &bytes) {
  std::string_view s(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  std::string text = utf8_lossy(s);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace oc::tools
