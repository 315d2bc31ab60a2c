// Helpers for tests that call the core the way a host does: through the
// operation table's buffers or through oc_call.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

#include "frame/wire.h"
#include "olmaris_code.h"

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

// The unprivileged user that permission tests run as.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a child process as the unprivileged user when the tests run
// as root, so that permission checks apply; returns its exit status (98 when
// the child did not exit, 99 when it could not drop its rights).
inline int as_unprivileged(const std::function<int()> &body) {
  if (::geteuid() != 0) return body();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

}  // namespace oc_test
