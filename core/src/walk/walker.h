// The folder walk behind folder search, folder replace, folder comparison and
// the file list: include/exclude globs first, then ignore files (".ignore"
// over ".gitignore" over the repository's exclude file over the user's global
// excludes file, the deepest folder winning), then hidden names. Symbolic
// links are never followed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "walk/glob.h"
#include "frame/lib.h"
#include "frame/records.h"

namespace oc {

std::vector<std::string> split_list(std::string_view text);

enum class EntryType { File, Dir, Symlink, Other };

struct WalkEntry {
  std::string path;  // the root joined with `rel`, as bytes
  std::string rel;   // relative to the root, "/" between components
  EntryType type = EntryType::Other;
};

struct WalkSettings {
  bool skip_hidden = true;
  bool ignore_files = true;  // ".gitignore", ".ignore" and the repository's exclude file
  bool global_ignore = true;
  bool parents = true;  // ignore files of the folders above the root
  // Folder names dropped with everything below them, whatever else decides.
  std::vector<std::string> skip_dirs;
};

class Walk {
 public:
  Walk(std::string root, WalkSettings settings, RuleList overrides);
  // Visits every entry below the root in walk order (each folder's entries in
  // the platform's order, a folder's contents right after it). `visit`
  // returns false to end the walk. Unreadable folders are passed over.
  void run(const std::function<bool(const WalkEntry &)> &visit) const;

 private:
  std::string root_;
  WalkSettings settings_;
  RuleList overrides_;
};

// The walk of a folder search: `include` globs admit, `exclude` names and
// globs reject, ignore files as `respect_gitignore` says, hidden entries as
// `include_hidden` says, and ".git" folders never. A bad glob fails with
// Invalid naming it.
Result<Walk> walker(const std::string &root, const FolderFilter &filter);

// Every regular file under `root` (relative paths, sorted by bytes) that the
// standard ignore rules leave, stopping once `limit` paths are collected
// (at least one).
std::vector<std::string> list_files(const std::string &root, uint32_t limit);

// The user's global git excludes file: core.excludesFile of the git
// configuration, else $XDG_CONFIG_HOME/git/ignore or ~/.config/git/ignore.
std::string global_excludes_path();

}  // namespace oc
