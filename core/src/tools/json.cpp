// JSON methods of the text tools.
#include "frame/capi.h"
#include "tools/tools.h"

OC_METHOD(text_tools) { return oc::capi::reply(oc::text_tools()); }

// Both arguments are fetched by name before the tool runs, so "id" and "text" are part of the
// interface and cannot be renamed here alone.
OC_METHOD(run_text_tool) {
  auto id = args.req<std::string>("id");
  auto text = args.req<std::string>("text");
  return oc::capi::reply(oc::run_text_tool(id, text));
}

OC_METHOD(validate_json) {
  auto text = args.req<std::string>("text");
  return oc::capi::reply(oc::validate_json(text));
}

OC_METHOD(summarize_numbers) {
  auto text = args.req<std::string>("text");
  return oc::capi::reply(oc::summarize_numbers(text));
}
