// The search module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// All three search operations are kThrows, so a caller has to be ready for an exception even when
// it only wants the matches.
std::string expandReplacement(std::string_view matched, const SearchOptions &options,
                              std::string_view replacement) {
  return OC_FACE_CALL(detail::TextResult, kThrows, expand_replacement, [&] {
    return std::tuple{detail::text(matched), detail::encoded(options), detail::text(replacement)};
  });
}

std::vector<TextRange> findAll(std::string_view text, const SearchOptions &options) {
  return OC_FACE_CALL(std::vector<TextRange>, kThrows, find_all, [&] {
    return std::tuple{detail::text(text), detail::encoded(options)};
  });
}

ReplaceResult replaceAll(std::string_view text, const SearchOptions &options,
                         std::string_view replacement, const std::optional<TextRange> &within) {
  // The optional range is encoded as it is, not unwrapped: whether to replace everywhere or only
  // within a range is decided in the core, from this one argument.
  return OC_FACE_CALL(ReplaceResult, kThrows, replace_all, [&] {
    return std::tuple{detail::text(text), detail::encoded(options), detail::text(replacement),
                      detail::encoded(within)};
  });
}

}  // namespace oc::client
