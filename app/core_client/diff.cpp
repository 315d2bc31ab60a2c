// The diff module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

DiffResult diffTexts(std::string_view left, std::string_view right) {
  return OC_FACE_CALL(DiffResult, kStops, diff_texts, [&] {
    return std::tuple{detail::text(left), detail::text(right)};
  });
}

}  // namespace oc::client
