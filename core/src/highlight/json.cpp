// JSON methods of the highlighting operations.
#include "frame/capi.h"
#include "highlight/highlight.h"

// An unknown language or a line that fails is no error here: the reply simply holds fewer spans,
// or none.
OC_METHOD(highlight) {
  auto text = args.req<std::string>("text");
  auto language = args.req<std::string>("language");
  return oc::capi::reply(oc::highlight(text, language));
}

OC_METHOD(language_names) { return oc::capi::reply(oc::language_names()); }

OC_METHOD(language_for_path) {
  auto path = args.req<std::string>("path");
  return oc::capi::reply(oc::language_for_path(path));
}
