// The session file: the open folder, the tabs with their unsaved text and
// the recent folders, kept as indented JSON of a Session.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc {

// The stored session, or the empty one when there is no readable file. A
// file that is read but refused is first copied aside ("{path}.refused",
// or with "-1", "-2", ... appended when that name is taken), so that the
// next save cannot destroy the unsaved texts it may still hold.
Session load_session(const std::string &path);
// Creates the missing parent folders, then replaces the file atomically.
Status save_session(const std::string &path, const Session &session);

namespace session_detail {

// The file's bytes for a session: two-space indentation, no final line break.
std::string session_text(const Session &session);
// The session held by a file's bytes, or nothing when they are refused.
std::optional<Session> parse_session(std::string_view bytes);
// Copies a refused file to a fresh name beside it; returns that name, or
// nothing when no copy could be made.
std::optional<std::string> keep_refused(const std::string &path, std::string_view bytes);
// Creates `dir` and every missing ancestor.
Status create_folders(const std::string &dir);

}  // namespace session_detail
}  // namespace oc
