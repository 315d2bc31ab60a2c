// The folder search's include list for one folder of the open folder, as
// the sidebar's "In Folder" fills it.
#pragma once

#include <QString>
#include <optional>

namespace oc::model {

// relativePath + "/**" ("" for the open folder itself, which filters
// nothing), with what the core's list reads specially escaped by "\": the
// glob characters [ ] * ? { } and "\" itself, a leading "!" or "#" (a
// negation and a comment), and leading white space (the core trims list
// items). None for a path holding "," or ";": the list's separators have no
// escape, and a filter split there would search other folders.
std::optional<QString> includeForFolder(const QString &relativePath);

}  // namespace oc::model
