// Helpers for tests that call the core the way a host does: through the
// operation table's buffers or through oc_call.
#pragma once

#include <string>
#include <string_view>

#include "olmaris_code.h"
#include "frame/wire.h"

namespace oc_test {

// A whole-string argument buffer holding the text's bytes.
inline CoreBuffer buf(std::string_view s) {
  CallStatus st{};
  ByteView v{static_cast<int32_t>(s.size()), reinterpret_cast<const uint8_t *>(s.data())};
  return olmaris_code_buffer_from_bytes(v, &st);
}

// A whole-string result, released.
inline std::string take(CoreBuffer b) {
  std::string s(reinterpret_cast<const char *>(b.data), static_cast<size_t>(b.len));
  CallStatus st{};
  olmaris_code_buffer_free(b, &st);
  return s;
}

// An encoded result, lifted whole and released.
template <class T>
T lift(CoreBuffer b) {
  T v = oc::wire::lift_bytes<T>(b.data, static_cast<size_t>(b.len));
  CallStatus st{};
  olmaris_code_buffer_free(b, &st);
  return v;
}

// The reply text of one oc_call.
inline std::string call(const char *method, const char *args) {
  char *r = oc_call(method, args);
  std::string s = r ? r : "";
  oc_free(r);
  return s;
}
inline std::string call(const char *method, const std::string &args) {
  return call(method, args.c_str());
}

}  // namespace oc_test
