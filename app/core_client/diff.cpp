// The diff module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

DiffResult diffTexts(std::string_view left, std::string_view right) {
  return detail::call<DiffResult, detail::kStops>(olmaris_code_fn_func_diff_texts, [&] {
    return std::tuple{detail::text(left), detail::text(right)};
  });
}

}  // namespace oc::client
