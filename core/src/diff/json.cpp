// JSON method of the diff module.
#include "frame/capi.h"
#include "diff/diff.h"

OC_METHOD(diff_texts) {
  auto left = args.req<std::string>("left");
  auto right = args.req<std::string>("right");
  return oc::capi::reply(oc::diff_texts(left, right));
}
