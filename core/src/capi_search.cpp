// JSON methods of the search operations.
#include "capi.h"
#include "search.h"
#include "walker.h"

OC_METHOD(find_all) {
  auto text = args.req<std::string>("text");
  auto options = args.req<oc::SearchOptions>("options");
  return oc::capi::reply(oc::find_all(text, options));
}

OC_METHOD(replace_all) {
  auto text = args.req<std::string>("text");
  auto options = args.req<oc::SearchOptions>("options");
  auto replacement = args.req<std::string>("replacement");
  // A caller may leave this range out; std::nullopt then reaches oc::replace_all, which is not the
  // same as passing an empty range.
  auto within = args.opt<std::optional<oc::TextRange>>("within", std::nullopt);
  return oc::capi::reply(oc::replace_all(text, options, replacement, within));
}

OC_METHOD(expand_replacement) {
  auto matched = args.req<std::string>("matched");
  auto options = args.req<oc::SearchOptions>("options");
  auto replacement = args.req<std::string>("replacement");
  return oc::capi::reply(oc::expand_replacement(matched, options, replacement));
}

OC_METHOD(list_files) {
  auto root = args.req<std::string>("root");
  // The fallback of 50000 belongs to this JSON method; oc::list_files gets the number as an
  // explicit argument either way.
  auto limit = args.opt<uint32_t>("limit", 50000);
  return oc::capi::reply(oc::list_files(root, limit));
}

OC_METHOD(search_folder) {
  auto root = args.req<std::string>("root");
  auto options = args.req<oc::SearchOptions>("options");
  auto filter = args.req<oc::FolderFilter>("filter");
  return oc::capi::reply(oc::search_folder(root, options, filter));
}

// The filter is read with req, so there is no fallback for it as there is for the limit in
// list_files. Mind the order in the call: replacement goes before filter, and both folder methods
// take root and options first.
OC_METHOD(replace_in_folder) {
  auto root = args.req<std::string>("root");
  auto options = args.req<oc::SearchOptions>("options");
  auto replacement = args.req<std::string>("replacement");
  auto filter = args.req<oc::FolderFilter>("filter");
  return oc::capi::reply(oc::replace_in_folder(root, options, replacement, filter));
}
