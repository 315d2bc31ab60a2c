// The session module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

Session loadSession(std::string_view path) {
  return detail::call<Session, detail::kStops>(olmaris_code_fn_func_load_session,
                                               [&] { return std::tuple{detail::text(path)}; });
}

void saveSession(std::string_view path, const Session &session) {
  detail::call<void, detail::kThrows>(olmaris_code_fn_func_save_session, [&] {
    return std::tuple{detail::text(path), detail::encoded(session)};
  });
}

}  // namespace oc::client
