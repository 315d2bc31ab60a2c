// The library root's operation.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

std::string coreVersion() {
  return OC_FACE_CALL(detail::TextResult, kStops, core_version, [] { return std::tuple<>{}; });
}

}  // namespace oc::client
