// oc_call/oc_free: method name and JSON arguments in, one compact JSON
// envelope {"ok": value} or {"err": message} out. Nothing escapes the boundary.
#include "frame/capi.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "frame/table.h"
#include "frame/util.h"

namespace oc::capi {

namespace {

// Filled by static registrations while the library loads, read-only afterwards.
std::map<std::string, Method, std::less<>> &registry() {
  static std::map<std::string, Method, std::less<>> r;
  return r;
}

const json::Value kNull{};

}  // namespace

bool add_method(const char *name, Method m) {
  registry()[name] = m;
  return true;
}

const json::Value &Args::member(const char *name) const {
  if (!v_.is_object()) return kNull;
  // With a repeated member the last one counts, as for any map of arguments.
  const json::Value *found = &kNull;
  for (const auto &m : v_.as_object())
    if (m.first == name) found = &m.second;
  return *found;
}

std::string call(std::string_view method, std::string_view args_text, bool args_given) {
  json::Value args;
  if (args_given && is_valid_utf8(args_text)) {
    auto parsed = json::parse(args_text);
    if (parsed.ok) args = std::move(parsed.value);
  }
  json::Object reply;
  try {
    auto it = registry().find(method);
    if (it == registry().end()) {
      reply.emplace_back("err", json::Value{"unknown method `" + std::string(method) + "`"});
    } else {
      try {
        reply.emplace_back("ok", it->second(Args(args)));
      } catch (const MethodError &e) {
        reply.emplace_back("err", json::Value{e.message});
      }
    }
  } catch (...) {
    reply.clear();
    reply.emplace_back("err", json::Value{"panic in olmaris_code"});
  }
  return json::write(json::Value{std::move(reply)});
}

}  // namespace oc::capi

OC_EXPORT char *oc_call(const char *method, const char *args_json) noexcept {
  std::string text;
  try {
    std::string_view name = method ? std::string_view(method) : std::string_view();
    if (!oc::is_valid_utf8(name)) name = {};
    std::string_view args = args_json ? std::string_view(args_json) : std::string_view();
    text = oc::capi::call(name, args, args_json != nullptr);
  } catch (...) {
    text = "{\"err\":\"panic in olmaris_code\"}";
  }
  if (text.find('\0') != std::string::npos) text.clear();
  char *out = static_cast<char *>(std::malloc(text.size() + 1));
  if (!out) std::abort();  // nothing sensible can be returned without memory
  std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

OC_EXPORT void oc_free(char *text) noexcept { std::free(text); }

OC_METHOD(core_version) { return oc::capi::reply(oc::core_version()); }
