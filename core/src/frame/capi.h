// The JSON entry point's method registry. Each module registers its methods
// in its own capi_<module>.cpp:
//
//   OC_METHOD(list_dir) {
//     auto path = args.req<std::string>("path");
//     auto hidden = args.opt<bool>("show_hidden", false);
//     return oc::capi::reply(oc::list_dir(path, hidden));
//   }
//
// A method returns the JSON value for "ok" or throws MethodError for "err".
#pragma once

#include <functional>
#include <string>

#include "frame/json.h"
#include "frame/json_codec.h"
#include "frame/lib.h"

namespace oc::capi {

struct MethodError {
  std::string message;
};

class Args {
 public:
  explicit Args(const json::Value &v) : v_(v) {}

  // A missing member reads as null, so the reader reports a null found
  // where the type was expected.
  template <class T>
  T req(const char *name) const {
    try {
      return json::from_json<T>(member(name));
    } catch (const json::ReadError &e) {
      throw MethodError{std::string("argument `") + name + "`: " + e.what()};
    }
  }

  template <class T>
  T opt(const char *name, T fallback) const {
    const json::Value &m = member(name);
    if (m.is_null()) return fallback;
    return req<T>(name);
  }

 private:
  const json::Value &member(const char *name) const;
  const json::Value &v_;
};

using Method = json::Value (*)(const Args &);

bool add_method(const char *name, Method m);

template <class T>
json::Value reply(Result<T> r) {
  if (!r.ok()) throw MethodError{r.error().text()};
  return json::to_json(r.value());
}
inline json::Value reply(Status r) {
  if (!r.ok()) throw MethodError{r.error().text()};
  return json::Value{};
}
template <class T>
json::Value reply(const T &v) {
  return json::to_json(v);
}

}  // namespace oc::capi

#define OC_METHOD(name)                                                    \
  static ::oc::json::Value oc_method_##name(const ::oc::capi::Args &args); \
  [[maybe_unused]] static const bool oc_method_registered_##name =         \
      ::oc::capi::add_method(#name, oc_method_##name);                     \
  static ::oc::json::Value oc_method_##name([[maybe_unused]] const ::oc::capi::Args &args)
