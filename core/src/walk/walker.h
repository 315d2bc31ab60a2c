// The folder walk behind folder search, folder replace, folder comparison and
// the file list: include/exclude globs first, then ignore files (".ignore"
// over ".gitignore" over the repository's exclude file over the user's global
// excludes file, the deepest folder winning), then hidden names. Symbolic
// links are never followed: every folder is opened relative to its parent's
// descriptor without following a link, so a folder swapped for a link while
// the walk runs is never entered, and whoever acts on an entry later reaches
// it the same way (open_folder_below).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/fileio.h"
#include "frame/lib.h"
#include "olmaris_code/records.h"
#include "walk/glob.h"

namespace oc {

std::vector<std::string> split_list(std::string_view text);

// Opens a folder to walk or act in: `root` itself as given (a link the user
// names is followed).
Result<fileio::Fd> open_root_folder(const std::string &root);
// Opens the folder `rel` ("a/b", "" for `rootfd` itself; a leading "/" starts
// at the file system's root) one component at a time, each relative to the
// one before and never through a link: a link anywhere on the way fails with
// the system's text (ELOOP or ENOTDIR).
Result<fileio::Fd> open_folder_below(int rootfd, std::string_view rel);
// Opens folders below one root as open_folder_below does, keeping the open
// chain from the root to the last folder opened: the next folder, most often
// the same, a sibling or a child, costs one openat or none.
class FolderCursor {
 public:
  explicit FolderCursor(int rootfd) : root_(rootfd) {}
  // The open folder `rel` ("" for the root itself), or -1 with error().
  int open(std::string_view rel);
  const CodeError &error() const { return error_; }

 private:
  struct Open {
    std::string rel;
    fileio::Fd fd;
  };
  int root_;
  std::vector<Open> chain_;
  fileio::Fd other_;  // a folder named from the file system's root
  CodeError error_ = CodeError::io("");
};

// The folder part of a relative path ("a/b" of "a/b/c.txt", "" of "c.txt")
// and its last component.
std::string_view folder_of(std::string_view rel);
std::string_view name_of(std::string_view rel);

enum class EntryType { File, Dir, Symlink, Other };

struct WalkEntry {
  std::string path;  // the root joined with `rel`, as bytes
  std::string rel;   // relative to the root, "/" between components
  EntryType type = EntryType::Other;
  // The open folder that holds the entry (valid only during the visit) and
  // the entry's name within it.
  int dirfd = -1;
  std::string_view name;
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
  // The same below an already opened root folder (the root itself may be a
  // link the user chose; nothing below it is).
  void run_at(int rootfd, const std::function<bool(const WalkEntry &)> &visit) const;
  const std::string &root() const { return root_; }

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
