// The session module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// Loading is kStops but saving is kThrows, so only saveSession needs a handler. Its call has a
// void result, and returning without an exception is the sign of success.
Session loadSession(std::string_view path) {
  return OC_FACE_CALL(Session, kStops, load_session,
                      [&] { return std::tuple{detail::text(path)}; });
}

void saveSession(std::string_view path, const Session &session) {
  OC_FACE_CALL(void, kThrows, save_session, [&] {
    return std::tuple{detail::text(path), detail::encoded(session)};
  });
}

}  // namespace oc::client
