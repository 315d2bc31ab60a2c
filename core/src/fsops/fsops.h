// The direct view of the disk for the file tree: one level of a folder,
// creation and renaming, and the status bar's text counts.
//
// File names that are not valid UTF-8 are listed lossily (U+FFFD). Such a
// listed path no longer names its file; an operation given one fails rather
// than act on a file whose name happens to be the lossy text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc {

// Why `path` must not be handed to the system: it holds a NUL (Io), or it
// may be the lossy text of a listed name that is not UTF-8 (Invalid). Every
// operation here checks its paths with it; others that act on listed paths
// can do the same.
std::optional<CodeError> path_error(const std::string &path);

// One level of `path`, folders first, then by lower-cased name (stable).
Result<std::vector<DirEntry>> list_dir(const std::string &path, bool show_hidden);
// An empty file; Invalid "already exists" when anything (even a dangling link) stands there.
Status create_file(const std::string &path);
// The folder and every missing one above it; an existing folder is success.
Status create_folder(const std::string &path);
// Never replaces: Invalid "already exists" when `to` is taken.
Status rename_path(const std::string &from, const std::string &to);
// Lines ("\n" count + 1), words (non-blank runs holding a letter or digit), characters.
TextStats text_stats(std::string_view text);

namespace detail {
// rename_path's way on file systems that refuse RENAME_NOREPLACE: test, then rename.
Status rename_after_test(const std::string &from, const std::string &to);
}  // namespace detail

}  // namespace oc
