// JSON methods of the search operations.
#include "frame/capi.h"
#include "search/search.h"

OC_METHOD(find_all) {
  auto text = args.req<std::string>("text");
  auto options = args.req<oc::SearchOptions>("options");
  return oc::capi::reply(oc::find_all(text, options));
}

OC_METHOD(replace_all) {
  auto text = args.req<std::string>("text");
  auto options = args.req<oc::SearchOptions>("options");
  auto replacement = args.req<std::string>("replacement");
  // Left out, this is nullopt and the whole text is searched; a given range confines both the
  // matching and the edits, while the text around it is still part of the reply.
  auto within = args.opt<std::optional<oc::TextRange>>("within", std::nullopt);
  return oc::capi::reply(oc::replace_all(text, options, replacement, within));
}

// Searches only the string in matched, so groups are filled from that string alone.
OC_METHOD(expand_replacement) {
  auto matched = args.req<std::string>("matched");
  auto options = args.req<oc::SearchOptions>("options");
  auto replacement = args.req<std::string>("replacement");
  return oc::capi::reply(oc::expand_replacement(matched, options, replacement));
}
