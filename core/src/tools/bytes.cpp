// Bytes from the decoding tools become text the way file contents do.
#include "encoding/encoding.h"
#include "tools/text.h"

namespace oc::tools {

std::string text_of_bytes(const Bytes &bytes) { return decode_bytes(bytes).text; }

}  // namespace oc::tools
