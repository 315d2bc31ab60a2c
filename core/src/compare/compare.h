// File and folder comparison for the compare views: a line diff of two text
// files each decoded in its own encoding, and a path-by-path classification
// of two folder trees walked with the folder search's filter.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "frame/fileio.h"
#include "frame/lib.h"
#include "olmaris_code/records.h"
#include "walk/walker.h"

namespace oc {

Result<DiffResult> diff_files(const std::string &left, const std::string &right);
Result<FolderCompareReport> compare_folders(const std::string &left, const std::string &right,
                                            const FolderFilter &filter);

namespace compare_detail {

constexpr size_t kChunk = 65536;
constexpr size_t kMaxEntries = 50000;

enum class Kind { Folder, File, Link, Special };

// What is known of one path on one side.
struct Info {
  Kind kind = Kind::File;
  uint64_t size = 0;  // 0 for a folder
  int64_t modified = 0;
  std::string rel;  // the walked path below the root, as bytes
};

struct Listing {
  std::map<std::string, Info> entries;  // keyed by the path relative to the root
  bool truncated = false;
  fileio::Fd root;  // the root folder as walked; contents are read below it
};

// Whether `rel_a` below the folder of `dir_a` and `rel_b` below `dir_b`
// hold the same content: the bytes of two regular files, the text of two
// symbolic links. Each is reached one folder at a time without following a
// link, and a file is read up to the size it had when opened. Anything that
// cannot be reached or read, or is of another kind, counts as different.
bool same_content(FolderCursor &dir_a, const std::string &rel_a, FolderCursor &dir_b,
                  const std::string &rel_b, Kind kind);

// The key of a walked path below `root`: the path after root's components,
// with invalid UTF-8 replaced. Empty when the path is the root or outside it.
std::string relative_key(const std::string &root, const std::string &path);

// Records one walked path, `name` inside the open folder `dirfd`; an entry
// whose own metadata cannot be read is left out.
void add_entry(Listing &listing, const std::string &root, const std::string &path,
               const std::string &rel, int dirfd, const std::string &name);

Result<Listing> collect(const std::string &root, const FolderFilter &filter);

FolderCompareReport compare_listings(const Listing &left, const Listing &right);

}  // namespace compare_detail
}  // namespace oc
