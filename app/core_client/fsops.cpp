// The fsops module's operations.
#include "client_call.h"
#include "core_client.h"

namespace oc::client {

// Argument order matters: the name is searched, the query is what is looked for, and both have the
// same type.
bool accentInsensitiveContains(std::string_view name, std::string_view query) {
  return OC_FACE_CALL(bool, kStops, accent_insensitive_contains, [&] {
    return std::tuple{detail::text(name), detail::text(query)};
  });
}

// Nothing is returned, so a normal return is the only sign of success.
void createFile(std::string_view path) {
  OC_FACE_CALL(void, kThrows, create_file, [&] { return std::tuple{detail::text(path)}; });
}

void createFolder(std::string_view path) {
  OC_FACE_CALL(void, kThrows, create_folder, [&] { return std::tuple{detail::text(path)}; });
}

// The list is encoded as a count and then each string with its own length: "ab" and "c" take 4 +
// (4 + 2) + (4 + 1) = 15 bytes. The query goes separately as a plain text.
std::vector<std::string> fuzzyFilter(const std::vector<std::string> &items, std::string_view query,
                                     uint32_t limit) {
  return OC_FACE_CALL(std::vector<std::string>, kStops, fuzzy_filter, [&] {
    return std::tuple{detail::encoded(items), detail::text(query), detail::u32(limit)};
  });
}

// A failure throws, so an empty vector is a real result and not an error sign.
std::vector<DirEntry> listDir(std::string_view path, bool showHidden) {
  return OC_FACE_CALL(std::vector<DirEntry>, kThrows, list_dir, [&] {
    return std::tuple{detail::text(path), detail::flag(showHidden)};
  });
}

// Both paths have the same type; exchanging them in the tuple would compile and ask for the
// reverse rename.
void renamePath(std::string_view from, std::string_view to) {
  OC_FACE_CALL(void, kThrows, rename_path, [&] {
    return std::tuple{detail::text(from), detail::text(to)};
  });
}

std::string stripAccents(std::string_view text) {
  return OC_FACE_CALL(detail::TextResult, kStops, strip_accents,
                      [&] { return std::tuple{detail::text(text)}; });
}

// kStops, like the other operations here that work only on values passed in; those given a path
// are kThrows.
TextStats textStats(std::string_view text) {
  return OC_FACE_CALL(TextStats, kStops, text_stats,
                      [&] { return std::tuple{detail::text(text)}; });
}

}  // namespace oc::client
