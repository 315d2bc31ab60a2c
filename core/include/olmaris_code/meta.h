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

// Ties a member's name to a pointer to that member, so generic code can reach the value in any
// object `r` as `r.*field.ptr`. It holds no object itself. Each member yields its own
// instantiation by owner and member type, which is why a record's list is a tuple and not an
// array.
template <class Owner, class Member>
struct Field {
  // Views the string literal made by OC_FIELD_, so it stays valid for the whole program.
  std::string_view name;
  Member Owner::*ptr;
  using type = Member;
};

// Specialised by OC_ENUM for every plain enum of the interface.
template <class E>
struct EnumInfo {
  // The fallback for types without a specialisation. It lets PlainEnum be asked about any type,
  // such as std::string or int, and answer false instead of failing to compile.
  static constexpr bool is_enum = false;
};

// Satisfied by any type whose static `fields()` can be called without arguments. What it returns
// is not checked here; for_each_field and field_count need a tuple.
template <class T>
concept Record = requires {
  T::fields();
};

template <class T>
concept PlainEnum = EnumInfo<T>::is_enum;

// Tells vectors apart at compile time, whatever their allocator. The match is on the exact type:
// `const std::vector<T>` or a reference to one gives false, so strip cv and reference qualifiers
// first.
template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};
// The same test for std::optional, with the same need for an unqualified type.
template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// Maps a value to its case name by position: for LineEnding, Crlf has the value 2 and gives
// `cases[1]`, "Crlf".
template <PlainEnum E>
constexpr std::string_view enum_name(E e) {
  auto i = static_cast<int32_t>(e);
  const auto &cases = EnumInfo<E>::cases;
  // A value cast from an arbitrary integer may name no case. Such values, 0 included, give an
  // empty view, which callers can test for before trusting the enum.
  if (i < 1 || i > static_cast<int32_t>(cases.size())) return {};
  return cases[static_cast<size_t>(i - 1)];
}

template <Record T, class F>
constexpr void for_each_field(F &&f) {
  // The comma fold calls `f` from left to right, so fields arrive in the order listed in
  // OC_RECORD. Each descriptor has a different type, so `f` must accept them all, usually as a
  // generic lambda. Its results are dropped and the walk cannot stop early.
  std::apply([&](auto... field) { (f(field), ...); }, T::fields());
}

template <Record T>
constexpr size_t field_count() {
  // Only the type of `fields()` is inspected, so no tuple is built; TextRange gives 2.
  return std::tuple_size_v<decltype(T::fields())>;
}

}  // namespace oc

#define OC_PP_CAT_(a, b) a##b
// The extra level expands the arguments before `##` joins them. Pasting directly would glue on the
// text OC_PP_NARGS instead of the number it produces.
#define OC_PP_CAT(a, b) OC_PP_CAT_(a, b)
// Up to 64 fields or cases.
#define OC_PP_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, \
                     _18, _19, _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32,  \
                     _33, _34, _35, _36, _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47,  \
                     _48, _49, _50, _51, _52, _53, _54, _55, _56, _57, _58, _59, _60, _61, _62,  \
                     _63, _64, N, ...)                                                           \
  N
// The arguments push the countdown to the right, and the 65th position is the count: with three
// arguments, the 62nd number lands there, which is 3. An empty list still counts as 1, and with
// more than 64 arguments the result is one of the arguments, not a count.
#define OC_PP_NARGS(...)                                                                           \
  OC_PP_NARGS_(__VA_ARGS__, 64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48,    \
               47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, \
               26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5,  \
               4, 3, 2, 1)

// Ends the chain without a comma, so the expansion fits in a call or a braced list. Each length
// needs its own macro because a macro cannot expand itself again.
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
#define OC_FE_17(m, a, x, ...) m(a, x), OC_FE_16(m, a, __VA_ARGS__)
#define OC_FE_18(m, a, x, ...) m(a, x), OC_FE_17(m, a, __VA_ARGS__)
#define OC_FE_19(m, a, x, ...) m(a, x), OC_FE_18(m, a, __VA_ARGS__)
#define OC_FE_20(m, a, x, ...) m(a, x), OC_FE_19(m, a, __VA_ARGS__)
#define OC_FE_21(m, a, x, ...) m(a, x), OC_FE_20(m, a, __VA_ARGS__)
#define OC_FE_22(m, a, x, ...) m(a, x), OC_FE_21(m, a, __VA_ARGS__)
#define OC_FE_23(m, a, x, ...) m(a, x), OC_FE_22(m, a, __VA_ARGS__)
#define OC_FE_24(m, a, x, ...) m(a, x), OC_FE_23(m, a, __VA_ARGS__)
#define OC_FE_25(m, a, x, ...) m(a, x), OC_FE_24(m, a, __VA_ARGS__)
#define OC_FE_26(m, a, x, ...) m(a, x), OC_FE_25(m, a, __VA_ARGS__)
#define OC_FE_27(m, a, x, ...) m(a, x), OC_FE_26(m, a, __VA_ARGS__)
#define OC_FE_28(m, a, x, ...) m(a, x), OC_FE_27(m, a, __VA_ARGS__)
#define OC_FE_29(m, a, x, ...) m(a, x), OC_FE_28(m, a, __VA_ARGS__)
#define OC_FE_30(m, a, x, ...) m(a, x), OC_FE_29(m, a, __VA_ARGS__)
#define OC_FE_31(m, a, x, ...) m(a, x), OC_FE_30(m, a, __VA_ARGS__)
#define OC_FE_32(m, a, x, ...) m(a, x), OC_FE_31(m, a, __VA_ARGS__)
#define OC_FE_33(m, a, x, ...) m(a, x), OC_FE_32(m, a, __VA_ARGS__)
#define OC_FE_34(m, a, x, ...) m(a, x), OC_FE_33(m, a, __VA_ARGS__)
#define OC_FE_35(m, a, x, ...) m(a, x), OC_FE_34(m, a, __VA_ARGS__)
#define OC_FE_36(m, a, x, ...) m(a, x), OC_FE_35(m, a, __VA_ARGS__)
#define OC_FE_37(m, a, x, ...) m(a, x), OC_FE_36(m, a, __VA_ARGS__)
#define OC_FE_38(m, a, x, ...) m(a, x), OC_FE_37(m, a, __VA_ARGS__)
#define OC_FE_39(m, a, x, ...) m(a, x), OC_FE_38(m, a, __VA_ARGS__)
#define OC_FE_40(m, a, x, ...) m(a, x), OC_FE_39(m, a, __VA_ARGS__)
#define OC_FE_41(m, a, x, ...) m(a, x), OC_FE_40(m, a, __VA_ARGS__)
#define OC_FE_42(m, a, x, ...) m(a, x), OC_FE_41(m, a, __VA_ARGS__)
#define OC_FE_43(m, a, x, ...) m(a, x), OC_FE_42(m, a, __VA_ARGS__)
#define OC_FE_44(m, a, x, ...) m(a, x), OC_FE_43(m, a, __VA_ARGS__)
#define OC_FE_45(m, a, x, ...) m(a, x), OC_FE_44(m, a, __VA_ARGS__)
#define OC_FE_46(m, a, x, ...) m(a, x), OC_FE_45(m, a, __VA_ARGS__)
#define OC_FE_47(m, a, x, ...) m(a, x), OC_FE_46(m, a, __VA_ARGS__)
#define OC_FE_48(m, a, x, ...) m(a, x), OC_FE_47(m, a, __VA_ARGS__)
#define OC_FE_49(m, a, x, ...) m(a, x), OC_FE_48(m, a, __VA_ARGS__)
#define OC_FE_50(m, a, x, ...) m(a, x), OC_FE_49(m, a, __VA_ARGS__)
#define OC_FE_51(m, a, x, ...) m(a, x), OC_FE_50(m, a, __VA_ARGS__)
#define OC_FE_52(m, a, x, ...) m(a, x), OC_FE_51(m, a, __VA_ARGS__)
#define OC_FE_53(m, a, x, ...) m(a, x), OC_FE_52(m, a, __VA_ARGS__)
#define OC_FE_54(m, a, x, ...) m(a, x), OC_FE_53(m, a, __VA_ARGS__)
#define OC_FE_55(m, a, x, ...) m(a, x), OC_FE_54(m, a, __VA_ARGS__)
#define OC_FE_56(m, a, x, ...) m(a, x), OC_FE_55(m, a, __VA_ARGS__)
#define OC_FE_57(m, a, x, ...) m(a, x), OC_FE_56(m, a, __VA_ARGS__)
#define OC_FE_58(m, a, x, ...) m(a, x), OC_FE_57(m, a, __VA_ARGS__)
#define OC_FE_59(m, a, x, ...) m(a, x), OC_FE_58(m, a, __VA_ARGS__)
#define OC_FE_60(m, a, x, ...) m(a, x), OC_FE_59(m, a, __VA_ARGS__)
#define OC_FE_61(m, a, x, ...) m(a, x), OC_FE_60(m, a, __VA_ARGS__)
#define OC_FE_62(m, a, x, ...) m(a, x), OC_FE_61(m, a, __VA_ARGS__)
#define OC_FE_63(m, a, x, ...) m(a, x), OC_FE_62(m, a, __VA_ARGS__)
// The longest step. Raising the limit means extending this chain, the parameters of OC_PP_NARGS_
// and the countdown in OC_PP_NARGS together.
#define OC_FE_64(m, a, x, ...) m(a, x), OC_FE_63(m, a, __VA_ARGS__)
// Picks the step by argument count: `OC_FOR_EACH(OC_FIELD_, TextRange, start, end)` becomes
// OC_FE_2, then `OC_FIELD_(TextRange, start), OC_FIELD_(TextRange, end)`.
#define OC_FOR_EACH(m, a, ...) OC_PP_CAT(OC_FE_, OC_PP_NARGS(__VA_ARGS__))(m, a, __VA_ARGS__)

// The member's spelling becomes its `name`, so renaming a member also changes the name that
// walkers of the list see.
#define OC_FIELD_(Owner, f) \
  ::oc::Field<Owner, decltype(Owner::f)> { #f, &Owner::f }
// `Owner` is unused but keeps the two-argument shape OC_FOR_EACH calls. The explicit
// std::string_view makes `cases` deduce as an array of views; bare literals would deduce `const
// char *`.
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
