// The folder walks of compare_folders.
#include "compare/compare.h"
#include "fsops/fsops.h"
#include "walk/walker.h"

namespace oc {
namespace compare_detail {

Result<Listing> collect(const std::string &root, const FolderFilter &filter) {
  Result<Walk> walk = walker(root, filter);
  if (!walk.ok()) return walk.take_error();
  Listing listing;
  auto fd = open_root_folder(root);
  if (!fd.ok()) return listing;  // an unreadable folder lists nothing
  // The listing owns the descriptor, since the walk below and later the content reads in
  // compare_listings both start from this open folder.
  listing.root = std::move(fd).value();
  std::string name;
  walk.value().run_at(listing.root.get(), [&](const WalkEntry &e) {
    // The test comes before the add, so a tree of exactly kMaxEntries is not marked truncated; the
    // mark is set when the walk offers one more entry.
    if (listing.entries.size() >= kMaxEntries) {
      listing.truncated = true;
      return false;
    }
    // add_entry passes the name on as a C string, so it needs a std::string; one buffer serves all
    // entries.
    name.assign(e.name);
    add_entry(listing, root, e.path, e.rel, e.dirfd, name);
    return true;
  });
  return listing;
}

}  // namespace compare_detail

Result<FolderCompareReport> compare_folders(const std::string &left, const std::string &right,
                                            const FolderFilter &filter) {
  // A NUL would cut a root short and walk another folder.
  for (const std::string *root : {&left, &right})
    if (auto e = path_error(*root)) return std::move(*e);
  Result<compare_detail::Listing> l = compare_detail::collect(left, filter);
  if (!l.ok()) return l.take_error();
  Result<compare_detail::Listing> r = compare_detail::collect(right, filter);
  if (!r.ok()) return r.take_error();
  // Both listings must outlive this call, because their root descriptors are used to read file
  // contents.
  return compare_detail::compare_listings(l.value(), r.value());
}

}  // namespace oc
