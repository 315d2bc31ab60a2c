// JSON methods of the compare module.
#include "frame/capi.h"
#include "compare/compare.h"

OC_METHOD(diff_files) {
  auto left = args.req<std::string>("left");
  auto right = args.req<std::string>("right");
  return oc::capi::reply(oc::diff_files(left, right));
}

// The one filter goes to both trees, so a path the filter leaves out is left out on either side.
OC_METHOD(compare_folders) {
  auto left = args.req<std::string>("left");
  auto right = args.req<std::string>("right");
  auto filter = args.req<oc::FolderFilter>("filter");
  return oc::capi::reply(oc::compare_folders(left, right, filter));
}
