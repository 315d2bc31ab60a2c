// The operations of the table as constants read from signatures.def, and the
// compile-time checks that hold an entry, its implementation and the
// application's function to their signature. Shared by the core and the face.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "olmaris_code.h"

namespace oc::abi {

struct Operation {
  std::string_view module;
  std::string_view name;
  std::string_view signature;
};

inline constexpr Operation kOperations[] = {
#define OC_SIGNATURE(module, name, signature) Operation{#module, #name, signature},
#include "olmaris_code/signatures.def"
#undef OC_SIGNATURE
};
inline constexpr size_t kOperationCount = std::size(kOperations);

// op::<name>: the operation's position in kOperations.
namespace op {
enum Index : size_t {
#define OC_SIGNATURE(module, name, signature) name,
#include "olmaris_code/signatures.def"
#undef OC_SIGNATURE
};
}  // namespace op

// "name(a: T, b: U) -> R fails": fallible when the text ends in " fails".
constexpr bool fails(const Operation &o) { return o.signature.ends_with(" fails"); }

// One ':' per argument between the parentheses.
constexpr size_t arity(const Operation &o) {
  std::string_view s = o.signature;
  size_t n = 0;
  for (size_t i = s.find('('); i < s.size() && s[i] != ')'; ++i)
    if (s[i] == ':') ++n;
  return n;
}

// The result type's text: "nothing", "bool", "string", "DiffResult", ...
constexpr std::string_view result_text(const Operation &o) {
  std::string_view s = o.signature;
  size_t at = s.find("-> ") + 3;
  std::string_view r = s.substr(at);
  if (r.ends_with(" fails")) r.remove_suffix(6);
  return r;
}

template <class F>
struct function_traits;
template <class R, class... A>
struct function_traits<R(A...)> {
  using result = R;
  static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct function_traits<R(A...) noexcept> : function_traits<R(A...)> {};

// What an exported entry returns for a result: nothing, a bool as a signed
// byte, anything else in a buffer.
template <class Entry>
constexpr bool entry_fits(const Operation &o) {
  using T = function_traits<Entry>;
  using R = typename T::result;
  std::string_view r = result_text(o);
  bool result_ok = r == "nothing" ? std::is_void_v<R>
                   : r == "bool"  ? std::is_same_v<R, int8_t>
                                  : std::is_same_v<R, CoreBuffer>;
  // The CallStatus comes last, after one parameter per argument.
  return result_ok && T::arity == arity(o) + 1;
}

}  // namespace oc::abi
