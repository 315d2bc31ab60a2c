// JSON forms of the interface's records and enums, driven by their field lists.
// Writers never fail; readers throw ReadError with the message the JSON
// entry point passes on ("missing field `tabs`", "invalid type: ...").
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "frame/json.h"
#include "frame/meta.h"
#include "frame/util.h"

namespace oc::json {

// Converts C++ values to json::Value trees and back, with the branch chosen at compile time from
// the static type. Both directions recurse: a record is walked through for_each_field and each
// member goes through the same conversion again, so a vector of records inside a record needs no
// code of its own. Reading enters at from_json, which passes unsigned integers, enum names and
// records to helpers; the first mismatch throws and the partly built result is dropped. A new leaf
// type needs a branch in to_json, from_json and expected_name.
struct ReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using oc::is_optional;
using oc::is_vector;

// ---- writing

template <class T>
Value to_json(const T &x) {
  // bool has to come before the integer branches: it is an unsigned integral type too and would be
  // written there as 0 or 1.
  if constexpr (std::is_same_v<T, bool>) {
    return Value{x};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Value{x};
  } else if constexpr (std::is_same_v<T, double>) {
    // JSON has no NaN or infinity, so both become null. A plain double does not accept null when
    // read back; an optional one does.
    return std::isfinite(x) ? Value{x} : Value{};
  } else if constexpr (std::is_same_v<T, float>) {
    return std::isfinite(x) ? Value{static_cast<double>(x)} : Value{};
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    return Value{static_cast<uint64_t>(x)};
  } else if constexpr (std::is_integral_v<T>) {
    // The int64_t constructor of Value stores 5 as u64 and -5 as i64, which is why the i64 reader
    // looks at both alternatives.
    return Value{static_cast<int64_t>(x)};
  } else if constexpr (PlainEnum<T>) {
    // A value outside the listed cases has an empty name and is written as "".
    return Value{std::string(enum_name(x))};
  } else if constexpr (is_optional<T>::value) {
    return x ? to_json(*x) : Value{};
  } else if constexpr (is_vector<T>::value) {
    Array a;
    a.reserve(x.size());
    for (const auto &e : x) a.push_back(to_json(e));
    return Value{std::move(a)};
  } else {
    // The condition depends on T, so it fires only for a type that none of the branches above
    // took.
    static_assert(Record<T>, "no JSON form for this type");
    Object o;
    o.reserve(field_count<T>());
    for_each_field<T>([&](auto f) { o.emplace_back(std::string(f.name), to_json(x.*(f.ptr))); });
    return Value{std::move(o)};
  }
}

// ---- reading

[[noreturn]] inline void invalid_type(const Value &v, const std::string &expected) {
  throw ReadError("invalid type: " + describe(v) + ", expected " + expected);
}

template <class T>
std::string expected_name() {
  if constexpr (std::is_same_v<T, bool>) {
    return "a boolean";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "a string";
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return "u8";
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return "u32";
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    return "u64";
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return "i64";
  } else if constexpr (std::is_same_v<T, double>) {
    return "f64";
  } else if constexpr (std::is_same_v<T, float>) {
    return "f32";
  } else if constexpr (PlainEnum<T>) {
    return "string or map";
  } else if constexpr (is_optional<T>::value) {
    // Null is accepted before the inner type is read, so an error names only the inner type.
    return expected_name<typename T::value_type>();
  } else if constexpr (is_vector<T>::value) {
    return "a sequence";
  } else {
    return "struct " + std::string(T::record_name);
  }
}

template <class T>
T from_json(const Value &v);

// Range-checks before narrowing: 300 read as uint8_t gives "invalid value: integer `300`, expected
// u8" instead of wrapping to 44.
template <class T>
T unsigned_from_json(const Value &v) {
  if (auto *u = std::get_if<uint64_t>(&v.v)) {
    if (*u > std::numeric_limits<T>::max())
      throw ReadError("invalid value: integer `" + to_dec(*u) + "`, expected " +
                      expected_name<T>());
    return static_cast<T>(*u);
  }
  // Non-negative integers are held as u64, so one found here is negative and fits no unsigned
  // type.
  if (auto *i = std::get_if<int64_t>(&v.v))
    throw ReadError("invalid value: integer `" + to_dec(*i) + "`, expected " + expected_name<T>());
  invalid_type(v, expected_name<T>());
}

// Matches the exact, case-sensitive name. Enum values count from 1, so index k becomes k + 1:
// "Cr", at index 2 of LineEnding, gives 3.
template <PlainEnum E>
E enum_from_name(const std::string &name) {
  const auto &cases = EnumInfo<E>::cases;
  for (size_t k = 0; k < cases.size(); ++k)
    if (cases[k] == name) return static_cast<E>(static_cast<int32_t>(k + 1));
  // Appended piece by piece: GCC 12 misreports operator+ chains here (-Wrestrict).
  std::string msg = "unknown variant `";
  msg += name;
  msg += "`, expected one of ";
  for (size_t k = 0; k < cases.size(); ++k) {
    if (k) msg += ", ";
    msg += '`';
    msg += cases[k];
    msg += '`';
  }
  throw ReadError(msg);
}

// Accepts a record as an array in field order or as an object in any member order. Unknown object
// members are ignored, without their values being read.
template <Record T>
T record_from_json(const Value &v) {
  T out{};
  if (v.is_array()) {
    const auto &a = v.as_array();
    constexpr size_t n = field_count<T>();
    size_t k = 0;
    for_each_field<T>([&](auto f) {
      // The array form needs an element for every field, optional ones included. For TextStats,
      // [1, 2] fails at the third field with "invalid length 2, expected struct TextStats with 3
      // elements".
      if (k >= a.size())
        throw ReadError("invalid length " + to_dec(uint64_t(a.size())) + ", expected struct " +
                        std::string(T::record_name) + " with " + to_dec(uint64_t(n)) +
                        (n == 1 ? " element" : " elements"));
      out.*(f.ptr) = from_json<typename decltype(f)::type>(a[k]);
      ++k;
    });
    if (a.size() > n)
      throw ReadError("invalid length " + to_dec(uint64_t(a.size())) +
                      ", expected fewer elements in array");
    return out;
  }
  if (!v.is_object()) invalid_type(v, expected_name<T>());
  const auto &o = v.as_object();
  constexpr size_t n = field_count<T>();
  // One flag per field in list order. The size is kept above zero because C++ has no zero-length
  // arrays.
  bool seen[n > 0 ? n : 1] = {};
  for (const auto &m : o) {
    size_t k = 0;
    for_each_field<T>([&](auto f) {
      if (f.name == m.first) {
        if (seen[k]) throw ReadError("duplicate field `" + m.first + "`");
        seen[k] = true;
        out.*(f.ptr) = from_json<typename decltype(f)::type>(m.second);
      }
      // Advances for matching and other fields alike, so that k stays the index of the current
      // field in seen.
      ++k;
    });
  }
  size_t k = 0;
  for_each_field<T>([&](auto f) {
    using FT = typename decltype(f)::type;
    // Runs after all members are read, so a wrong type or duplicate is reported before a missing
    // field. An absent optional keeps its empty value from out{}; any other field is required even
    // if its struct gives it a default.
    if (!seen[k] && !is_optional<FT>::value)
      throw ReadError("missing field `" + std::string(f.name) + "`");
    ++k;
  });
  return out;
}

template <class T>
T from_json(const Value &v) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_bool()) invalid_type(v, expected_name<T>());
    return std::get<bool>(v.v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) invalid_type(v, expected_name<T>());
    return v.as_string();
  } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>) {
    // Floating-point targets also take integers, so 3 is as good as 3.0; very large integers are
    // rounded to the nearest representable value.
    if (auto *u = std::get_if<uint64_t>(&v.v)) return static_cast<T>(*u);
    if (auto *i = std::get_if<int64_t>(&v.v)) return static_cast<T>(*i);
    if (auto *d = std::get_if<double>(&v.v)) return static_cast<T>(*d);
    invalid_type(v, expected_name<T>());
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    return unsigned_from_json<T>(v);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    if (auto *u = std::get_if<uint64_t>(&v.v)) {
      if (*u > uint64_t(INT64_MAX))
        throw ReadError("invalid value: integer `" + to_dec(*u) + "`, expected i64");
      return static_cast<int64_t>(*u);
    }
    if (auto *i = std::get_if<int64_t>(&v.v)) return *i;
    invalid_type(v, expected_name<T>());
  } else if constexpr (PlainEnum<T>) {
    if (v.is_string()) return enum_from_name<T>(v.as_string());
    if (v.is_object()) {
      const auto &o = v.as_object();
      // The map form of an enum is one name with a null payload: {"Crlf": null} reads the same as
      // "Crlf".
      if (o.size() != 1) throw ReadError("invalid value: map, expected map with a single key");
      T e = enum_from_name<T>(o[0].first);
      if (!o[0].second.is_null()) invalid_type(o[0].second, "unit variant");
      return e;
    }
    invalid_type(v, expected_name<T>());
  } else if constexpr (is_optional<T>::value) {
    if (v.is_null()) return std::nullopt;
    return from_json<typename T::value_type>(v);
  } else if constexpr (is_vector<T>::value) {
    if (!v.is_array()) invalid_type(v, expected_name<T>());
    T out;
    out.reserve(v.as_array().size());
    for (const auto &e : v.as_array()) out.push_back(from_json<typename T::value_type>(e));
    return out;
  } else {
    return record_from_json<T>(v);
  }
}

}  // namespace oc::json
