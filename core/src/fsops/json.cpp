// JSON methods of the folder, file, text-count, folding and matching operations.
#include "frame/capi.h"
#include "fsops/fold.h"
#include "fsops/fsops.h"
#include "fsops/fuzzy.h"

using oc::capi::reply;

// Exposes the oc operations to callers that pass arguments by name. Each method reads its
// arguments from args, calls the oc function of the same name and hands the result to reply,
// keeping no state between calls. A call that leaves out show_hidden lists a folder without asking
// for hidden entries.
OC_METHOD(list_dir) {
  auto path = args.req<std::string>("path");
  auto show_hidden = args.opt<bool>("show_hidden", false);
  return reply(oc::list_dir(path, show_hidden));
}

OC_METHOD(create_file) { return reply(oc::create_file(args.req<std::string>("path"))); }

OC_METHOD(create_folder) { return reply(oc::create_folder(args.req<std::string>("path"))); }

OC_METHOD(rename_path) {
  auto from = args.req<std::string>("from");
  auto to = args.req<std::string>("to");
  return reply(oc::rename_path(from, to));
}

OC_METHOD(text_stats) { return reply(oc::text_stats(args.req<std::string>("text"))); }

OC_METHOD(strip_accents) { return reply(oc::strip_accents(args.req<std::string>("text"))); }

OC_METHOD(accent_insensitive_contains) {
  auto name = args.req<std::string>("name");
  auto query = args.req<std::string>("query");
  return reply(oc::accent_insensitive_contains(name, query));
}

OC_METHOD(fuzzy_filter) {
  auto items = args.req<std::vector<std::string>>("items");
  auto query = args.req<std::string>("query");
  // Without a limit, 100 items at most come back, also for a blank query, which yields the first
  // 100 unranked.
  auto limit = args.opt<uint32_t>("limit", 100);
  return reply(oc::fuzzy_filter(items, query, limit));
}
