#include "frame/lib.h"

#include <cstring>

#include "frame/util.h"

namespace oc {

std::string CodeError::text() const {
  return (kind == Kind::Io ? "I/O error: " : "invalid input: ") + msg;
}

std::string os_error_text(int errnum) {
  char buf[256];
  // The GNU variant may return a static string instead of filling buf.
  const char *desc = strerror_r(errnum, buf, sizeof buf);
  return std::string(desc) + " (os error " + to_dec(static_cast<int64_t>(errnum)) + ")";
}

CodeError io_error(int errnum) { return CodeError::io(os_error_text(errnum)); }

std::string core_version() { return "0.1.0"; }

}  // namespace oc
