// The lib module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

std::string coreVersion() {
  return detail::call<detail::TextResult, detail::kStops>(olmaris_code_fn_func_core_version,
                                                          [] { return std::tuple<>{}; });
}

}  // namespace oc::client
