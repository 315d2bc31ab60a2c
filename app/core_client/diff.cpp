// The diff module's operations.
#include "client_call.h"
#include "core_client.h"
#include "oc_client_ops.h"

namespace oc::client {

#if OC_CLIENT_HAS_diff_texts
DiffResult diffTexts(std::string_view left, std::string_view right) {
  return detail::call<DiffResult, detail::kStops>(olmaris_code_fn_func_diff_texts, [&] {
    return std::tuple{detail::text(left), detail::text(right)};
  });
}
#endif

}  // namespace oc::client
