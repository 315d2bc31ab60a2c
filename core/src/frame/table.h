// The call frame of the operation table. Each exported entry is one line:
//
//   OC_EXPORT CoreBuffer olmaris_code_fn_func_list_dir(CoreBuffer path, int8_t show_hidden,
//                                                      CallStatus *st) noexcept {
//     return oc::abi::run(st, oc::list_dir, oc::abi::Str("path", path),
//                         oc::abi::Flag("show_hidden", show_hidden));
//   }
//   OC_CHECKSUM_EXPORT(list_dir)
//
// run() reads the arguments in order (stopping at the first unreadable one,
// which becomes status 2 "Failed to convert arg '{}':\n{}"), calls the
// operation, and writes its result, its CodeError (status 1) or a caught
// exception (status 2). Argument buffers are released on every path.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "olmaris_code.h"
#include "frame/checksum.h"
#include "frame/lib.h"
#include "frame/wire.h"

#define OC_EXPORT extern "C" __attribute__((visibility("default")))

namespace oc::abi {

// kContractVersion, checksum() and the signature texts sig::<name>: checksum.h.

// Throws for a buffer that cannot be ours (null data with a size, len > capacity).
void check_buffer(const CoreBuffer &b);
void release(CoreBuffer &b) noexcept;
void set_status(CallStatus *st, int8_t code, CoreBuffer error_buf) noexcept;
// A whole-string result: the text's bytes and nothing else.
CoreBuffer string_buffer(std::string_view s);

struct ArgError {
  const char *name;
  std::string message;
};

// A whole-string argument: the bytes as they stand, without a UTF-8 check.
class Str {
 public:
  using value_type = std::string;
  // The name is unused: a whole string cannot be unreadable.
  Str(const char *, CoreBuffer b) : buf_(b) {}
  Str(const Str &) = delete;
  ~Str() { release(buf_); }
  std::string take() {
    check_buffer(buf_);
    std::string s(reinterpret_cast<const char *>(buf_.data), static_cast<size_t>(buf_.len));
    release(buf_);
    return s;
  }

 private:
  CoreBuffer buf_;
};

// An argument in the value encoding; the whole buffer must be consumed.
template <class T>
class Enc {
 public:
  using value_type = T;
  Enc(const char *name, CoreBuffer b) : name_(name), buf_(b) {}
  Enc(const Enc &) = delete;
  ~Enc() { release(buf_); }
  T take() {
    check_buffer(buf_);
    try {
      T v = wire::lift_bytes<T>(buf_.data, static_cast<size_t>(buf_.len));
      release(buf_);
      return v;
    } catch (const wire::WireError &e) {
      throw ArgError{name_, e.what()};
    }
  }

 private:
  const char *name_;
  CoreBuffer buf_;
};

// A bool passed directly as a signed byte: 0 or 1, anything else is unreadable.
class Flag {
 public:
  using value_type = bool;
  Flag(const char *name, int8_t v) : name_(name), v_(v) {}
  bool take() {
    if (v_ != 0 && v_ != 1) throw ArgError{name_, "unexpected byte for Boolean"};
    return v_ == 1;
  }

 private:
  const char *name_;
  int8_t v_;
};

template <class T>
class Direct {
 public:
  using value_type = T;
  Direct(const char *, T v) : v_(v) {}
  T take() { return v_; }

 private:
  T v_;
};
using U32 = Direct<uint32_t>;
using F32 = Direct<float>;

template <class R>
struct unwrap {
  using type = R;
  static constexpr bool fallible = false;
};
template <class R>
struct unwrap<Result<R>> {
  using type = R;
  static constexpr bool fallible = true;
};

template <class U>
using exported_t =
    std::conditional_t<std::is_void_v<U>, void,
                       std::conditional_t<std::is_same_v<U, bool>, int8_t, CoreBuffer>>;

template <class U>
exported_t<U> zero() {
  if constexpr (std::is_void_v<U>)
    return;
  else if constexpr (std::is_same_v<U, bool>)
    return 0;
  else
    return CoreBuffer{0, 0, nullptr};
}

template <class U>
exported_t<U> out(U &&v) {
  using D = std::decay_t<U>;
  if constexpr (std::is_same_v<D, bool>)
    return v ? 1 : 0;
  else if constexpr (std::is_same_v<D, std::string>)
    return string_buffer(v);
  else
    return wire::lower(v);
}

void report_arg_error(CallStatus *st, const ArgError &e) noexcept;
void report_code_error(CallStatus *st, const CodeError &e) noexcept;
void report_panic(CallStatus *st, const char *what) noexcept;

template <class Fn, class... H>
auto run(CallStatus *st, Fn &&fn, H &&...holders) noexcept {
  using R = std::invoke_result_t<Fn, typename std::decay_t<H>::value_type...>;
  using U = typename unwrap<R>::type;
  try {
    // Braced initialisation reads the arguments strictly left to right.
    std::tuple<typename std::decay_t<H>::value_type...> args{holders.take()...};
    if constexpr (unwrap<R>::fallible) {
      R r = std::apply(fn, std::move(args));
      if (!r.ok()) {
        report_code_error(st, r.error());
        return zero<U>();
      }
      if constexpr (std::is_void_v<U>)
        return;
      else
        return out<U>(std::move(r).value());
    } else if constexpr (std::is_void_v<U>) {
      std::apply(fn, std::move(args));
      return;
    } else {
      return out<U>(std::apply(fn, std::move(args)));
    }
  } catch (const ArgError &e) {
    report_arg_error(st, e);
  } catch (const std::exception &e) {
    report_panic(st, e.what());
  } catch (...) {
    report_panic(st, nullptr);
  }
  return zero<U>();
}

}  // namespace oc::abi

#define OC_CHECKSUM_EXPORT(name)                                      \
  OC_EXPORT uint16_t olmaris_code_checksum_##name(void) noexcept {    \
    constexpr uint16_t c = ::oc::abi::checksum(::oc::abi::sig::name); \
    return c;                                                         \
  }
