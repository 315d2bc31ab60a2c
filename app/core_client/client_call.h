// The road of one call through the operation table, shared by every
// function of the face: check the interface once, lower the arguments left
// to right into core buffers, call the entry, read the status, lift the
// result, release every buffer received. Internal to the library.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "client_errors.h"
#include "client_values.h"
#include "frame/operations.h"
#include "olmaris_code.h"

namespace oc::client::detail {

// Runs the interface check on the first call of the process (once, also when
// threads race) and stops the program on a mismatch.
void ensure_compatible();

// Stops the program for an error that a function which cannot fail met.
[[noreturn]] void stop_unexpected(const CoreInternalError &e) noexcept;

// An argument buffer: owned until it is passed to the entry.
class ArgBuffer {
 public:
  explicit ArgBuffer(CoreBuffer b) : b_(b) {}
  ArgBuffer(ArgBuffer &&o) noexcept : b_(o.b_), owned_(o.owned_) { o.owned_ = false; }
  ArgBuffer(const ArgBuffer &) = delete;
  ~ArgBuffer() {
    if (owned_) release_buffer(b_);
  }
  CoreBuffer pass() {
    owned_ = false;
    return b_;
  }

 private:
  CoreBuffer b_;
  bool owned_ = true;
};

template <class T>
struct Direct {
  T v;
  T pass() const { return v; }
};

inline ArgBuffer text(std::string_view s) { return ArgBuffer(lower_text(s)); }
template <class T>
ArgBuffer encoded(const T &v) {
  return ArgBuffer(lower(v));
}
inline ArgBuffer encoded_bytes(std::span<const uint8_t> b) {
  Bytes out;
  out.reserve(b.size() + 4);
  values_detail::put_length(out, b.size());
  out.insert(out.end(), b.begin(), b.end());
  return ArgBuffer(make_buffer(out.data(), out.size()));
}
inline Direct<int8_t> flag(bool b) { return {static_cast<int8_t>(b ? 1 : 0)}; }
inline Direct<uint32_t> u32(uint32_t v) { return {v}; }
inline Direct<float> f32(float v) { return {v}; }

// What the status says, for a function that throws (Throws) or stops.
template <bool Throws>
void handle_status(CallStatus &st);

struct TextResult {};

// Lifts the entry's result of kind R: void, bool, TextResult (a whole
// string) or any encoded type.
template <class R>
using value_of = std::conditional_t<std::is_same_v<R, TextResult>, std::string, R>;

template <class R, bool Throws, class Entry, class... H>
value_of<R> call_entry(Entry entry, std::tuple<H...> &args) {
  CallStatus st{0, CoreBuffer{0, 0, nullptr}};
  auto invoke = [&] {
    return std::apply([&](auto &...h) { return entry(h.pass()..., &st); }, args);
  };
  if constexpr (std::is_void_v<R>) {
    invoke();
    handle_status<Throws>(st);
  } else if constexpr (std::is_same_v<R, bool>) {
    int8_t v = invoke();
    handle_status<Throws>(st);
    return v != 0;
  } else {
    CoreBuffer result = invoke();
    if (st.code != 0) {
      // Meaningless when the call failed; empty from a sound core.
      release_buffer(result);
      handle_status<Throws>(st);
    }
    if constexpr (std::is_same_v<R, TextResult>)
      return lift_text(result);
    else
      return lift<R>(result);
  }
}

// Whether the lifted result R fits the signature's result.
template <class R>
constexpr bool result_fits(const abi::Operation &o) {
  std::string_view r = abi::result_text(o);
  if (r == "nothing") return std::is_void_v<R>;
  if (r == "bool") return std::is_same_v<R, bool>;
  if (r == "string") return std::is_same_v<R, TextResult>;
  return !std::is_void_v<R> && !std::is_same_v<R, bool> && !std::is_same_v<R, TextResult>;
}

// `make_args` lowers the arguments left to right with a braced list:
//   OC_FACE_CALL(TextStats, kStops, text_stats, [&] { return std::tuple{text(t)}; });
// It runs after the interface check, so nothing is lowered for a core of
// another build. The operation's line in signatures.def decides, at compile
// time, whether the function may throw and how many arguments it passes.
template <class R, bool Throws, size_t Op, class Entry, class MakeArgs>
value_of<R> call(Entry entry, MakeArgs &&make_args) {
  constexpr const abi::Operation &o = abi::kOperations[Op];
  static_assert(abi::fails(o) == Throws,
                "a function throws exactly when its operation fails in signatures.def");
  static_assert(std::tuple_size_v<std::invoke_result_t<MakeArgs &>> == abi::arity(o),
                "a function passes one argument per argument of its signature");
  static_assert(abi::entry_fits<std::remove_pointer_t<Entry>>(o),
                "the entry does not fit the operation's signature");
  static_assert(result_fits<R>(o), "the lifted result does not fit the signature's result");
  ensure_compatible();
  if constexpr (Throws) {
    auto args = make_args();
    return call_entry<R, Throws>(entry, args);
  } else {
    try {
      auto args = make_args();
      return call_entry<R, Throws>(entry, args);
    } catch (const CoreInternalError &e) {
      stop_unexpected(e);
    }
  }
}

inline constexpr bool kThrows = true;
inline constexpr bool kStops = false;

}  // namespace oc::client::detail

// One function's call: its result kind, kThrows or kStops, the operation's
// name and the lambda that lowers the arguments.
#define OC_FACE_CALL(R, throws, name, ...)                                          \
  ::oc::client::detail::call<R, ::oc::client::detail::throws, ::oc::abi::op::name>( \
      olmaris_code_fn_func_##name, __VA_ARGS__)
