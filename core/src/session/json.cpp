// JSON methods of the session module.
#include "frame/capi.h"
#include "session/session.h"

OC_METHOD(load_session) {
  auto path = args.req<std::string>("path");
  return oc::capi::reply(oc::load_session(path));
}

OC_METHOD(save_session) {
  auto path = args.req<std::string>("path");
  // Both arguments are fetched before save_session is called, so no file is written until both are
  // in hand.
  auto session = args.req<oc::Session>("session");
  return oc::capi::reply(oc::save_session(path, session));
}
