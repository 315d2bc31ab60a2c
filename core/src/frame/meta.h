// Field and case descriptors: every record lists its fields once, and the
// binary encoding, the JSON forms and equality all walk that one list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace oc {

// Describes record members and enum cases as compile-time data, so generic code can visit them
// without knowing the type. OC_RECORD gives a struct a fields() tuple of these descriptors, and
// OC_ENUM defines an enum and specialises EnumInfo for it; the Record and PlainEnum concepts
// detect the two. for_each_field and enum_name then read that data. The preprocessor macros at the
// end build the lists and handle at most 16 entries.
template <class Owner, class Member>
struct Field {
  std::string_view name;
  Member Owner::*ptr;
  using type = Member;
};

// Specialised by OC_ENUM for every plain enum of the interface.
template <class E>
struct EnumInfo {
  // Gives PlainEnum a false answer, not a compile error, for types that OC_ENUM did not define.
  static constexpr bool is_enum = false;
};

template <class T>
concept Record = requires {
  T::fields();
};

template <class T>
concept PlainEnum = EnumInfo<T>::is_enum;

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Returns an empty view for a value outside the cases. For LineEnding, 2 gives "Crlf", while 0 and
// 4 give an empty name.
template <PlainEnum E>
constexpr std::string_view enum_name(E e) {
  auto i = static_cast<int32_t>(e);
  const auto &cases = EnumInfo<E>::cases;
  if (i < 1 || i > static_cast<int32_t>(cases.size())) return {};
  return cases[static_cast<size_t>(i - 1)];
}

// The comma fold calls f once per descriptor, strictly in list order; callers that count fields
// alongside depend on this. Each descriptor has its own type, so f must be generic.
template <Record T, class F>
constexpr void for_each_field(F &&f) {
  std::apply([&](auto... field) { (f(field), ...); }, T::fields());
}

template <Record T>
constexpr size_t field_count() {
  return std::tuple_size_v<decltype(T::fields())>;
}

}  // namespace oc

// The ## operator pastes its operands unexpanded. The extra level in OC_PP_CAT lets OC_PP_NARGS
// become a number first.
#define OC_PP_CAT_(a, b) a##b
#define OC_PP_CAT(a, b) OC_PP_CAT_(a, b)
// Returns its 17th argument. With a, b, c in front of 16, 15, ... 1, the first 16 places take a,
// b, c and 16 to 4, so N is 3. A list of 17 would yield its own last entry instead of a count; a
// longer limit needs more placeholders, more numbers and further OC_FE_ macros.
#define OC_PP_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, \
                     ...)                                                                      \
  N
#define OC_PP_NARGS(...) \
  OC_PP_NARGS_(__VA_ARGS__, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1)

// Each OC_FE_ macro emits m(a, x) for the first entry and passes the rest to the next lower one;
// the commas between the calls make the result usable as an argument or initialiser list.
#define OC_FE_1(m, a, x) m(a, x)
#define OC_FE_2(m, a, x, ...) m(a, x), OC_FE_1(m, a, __VA_ARGS__)
#define OC_FE_3(m, a, x, ...) m(a, x), OC_FE_2(m, a, __VA_ARGS__)
#define OC_FE_4(m, a, x, ...) m(a, x), OC_FE_3(m, a, __VA_ARGS__)
#define OC_FE_5(m, a, x, ...) m(a, x), OC_FE_4(m, a, __VA_ARGS__)
#define OC_FE_6(m, a, x, ...) m(a, x), OC_FE_5(m, a, __VA_ARGS__)
#define OC_FE_7(m, a, x, ...) m(a, x), OC_FE_6(m, a, __VA_ARGS__)
#define OC_FE_8(m, a, x, ...) m(a, x), OC_FE_7(m, a, __VA_ARGS__)
#define OC_FE_9(m, a, x, ...) m(a, x), OC_FE_8(m, a, __VA_ARGS__)
#define OC_FE_10(m, a, x, ...) m(a, x), OC_FE_9(m, a, __VA_ARGS__)
#define OC_FE_11(m, a, x, ...) m(a, x), OC_FE_10(m, a, __VA_ARGS__)
#define OC_FE_12(m, a, x, ...) m(a, x), OC_FE_11(m, a, __VA_ARGS__)
#define OC_FE_13(m, a, x, ...) m(a, x), OC_FE_12(m, a, __VA_ARGS__)
#define OC_FE_14(m, a, x, ...) m(a, x), OC_FE_13(m, a, __VA_ARGS__)
#define OC_FE_15(m, a, x, ...) m(a, x), OC_FE_14(m, a, __VA_ARGS__)
#define OC_FE_16(m, a, x, ...) m(a, x), OC_FE_15(m, a, __VA_ARGS__)
#define OC_FOR_EACH(m, a, ...) OC_PP_CAT(OC_FE_, OC_PP_NARGS(__VA_ARGS__))(m, a, __VA_ARGS__)

#define OC_FIELD_(Owner, f) \
  ::oc::Field<Owner, decltype(Owner::f)> { #f, &Owner::f }
// Owner is unused but must be accepted, since OC_FOR_EACH passes it to every macro.
#define OC_CASE_NAME_(Owner, c) std::string_view(#c)

// Inside a struct: OC_RECORD(Name, field1, field2, ...) in declaration order.
#define OC_RECORD(Name, ...)                                           \
  static constexpr std::string_view record_name = #Name;               \
  static constexpr auto fields() {                                     \
    return std::make_tuple(OC_FOR_EACH(OC_FIELD_, Name, __VA_ARGS__)); \
  }                                                                    \
  bool operator==(const Name &) const = default

// At namespace oc scope: OC_ENUM(Name, First, Second, ...); positions count from 1.
#define OC_ENUM(Name, First, ...)                                                               \
  enum class Name : int32_t { First = 1, __VA_ARGS__ };                                         \
  template <>                                                                                   \
  struct EnumInfo<Name> {                                                                       \
    static constexpr bool is_enum = true;                                                       \
    static constexpr std::string_view name = #Name;                                             \
    static constexpr std::array cases = {OC_FOR_EACH(OC_CASE_NAME_, Name, First, __VA_ARGS__)}; \
  }
