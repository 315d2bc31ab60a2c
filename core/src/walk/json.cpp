// JSON methods of the folder operations.
#include "frame/capi.h"
#include "walk/walker.h"
#include "walk/folder_search.h"

// A root that cannot be opened is not reported as a failure: oc::list_files returns an empty list
// for it.
OC_METHOD(list_files) {
  auto root = args.req<std::string>("root");
  // Without a "limit" argument the list stops at 50000 paths.
  auto limit = args.opt<uint32_t>("limit", 50000);
  return oc::capi::reply(oc::list_files(root, limit));
}

OC_METHOD(search_folder) {
  auto root = args.req<std::string>("root");
  auto options = args.req<oc::SearchOptions>("options");
  auto filter = args.req<oc::FolderFilter>("filter");
  return oc::capi::reply(oc::search_folder(root, options, filter));
}

// The replacement is read as an argument of its own, and the core function takes it between the
// options and the filter.
OC_METHOD(replace_in_folder) {
  auto root = args.req<std::string>("root");
  auto options = args.req<oc::SearchOptions>("options");
  auto replacement = args.req<std::string>("replacement");
  auto filter = args.req<oc::FolderFilter>("filter");
  return oc::capi::reply(oc::replace_in_folder(root, options, replacement, filter));
}
