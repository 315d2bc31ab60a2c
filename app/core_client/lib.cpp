// The lib module's operations.
#include "client_call.h"
#include "core_client.h"
#include "oc_client_ops.h"

namespace oc::client {

#if OC_CLIENT_HAS_core_version
std::string coreVersion() {
  return detail::call<detail::TextResult, detail::kStops>(olmaris_code_fn_func_core_version,
                                                          [] { return std::tuple<>{}; });
}
#endif

}  // namespace oc::client
