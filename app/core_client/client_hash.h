// Hashing of the interface's records, enums and CodeError, consistent with
// their equality: every field is fed in declaration order, so equal values
// hash alike. Strings hash byte for byte, as they compare. Hash values serve
// sets and dictionaries within one run and are never stored or sent.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "client_errors.h"
#include "frame/meta.h"
#include "frame/records.h"

namespace oc::client {

class Hasher {
 public:
  void add_u64(uint64_t v) {
    h_ ^= v;
    h_ *= 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  void add_bytes(const void *p, size_t n) {
    const auto *b = static_cast<const unsigned char *>(p);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
      uint64_t w;
      std::memcpy(&w, b + k, 8);
      add_u64(w);
    }
    uint64_t tail = 0;
    for (size_t s = 0; k < n; ++k, s += 8) tail |= uint64_t(b[k]) << s;
    add_u64(tail ^ (uint64_t(n) << 56));
  }
  size_t finish() const {
    uint64_t h = h_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
  }

 private:
  uint64_t h_ = 0x243F6A8885A308D3ull;
};

template <class T>
void hash_append(Hasher &h, const T &v);

template <class T>
void hash_append(Hasher &h, const T &v) {
  if constexpr (std::is_same_v<T, bool>) {
    h.add_u64(v ? 1 : 0);
  } else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint32_t> ||
                       std::is_same_v<T, uint64_t>) {
    h.add_u64(v);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    h.add_u64(static_cast<uint64_t>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    // Both zeros compare equal, so both feed 0.
    h.add_u64(v == 0 ? 0 : std::bit_cast<uint64_t>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    h.add_bytes(v.data(), v.size());
  } else if constexpr (PlainEnum<T>) {
    // The case number counted from 0, not the encoding's position from 1.
    h.add_u64(static_cast<uint64_t>(static_cast<int32_t>(v) - 1));
  } else if constexpr (std::is_same_v<T, CodeError>) {
    h.add_u64(v.kind() == CodeError::Case::Io ? 0 : 1);
    hash_append(h, v.msg());
  } else if constexpr (is_optional<T>::value) {
    h.add_u64(v ? 1 : 0);
    if (v) hash_append(h, *v);
  } else if constexpr (is_vector<T>::value) {
    h.add_u64(v.size());
    for (const auto &e : v) hash_append(h, e);
  } else {
    static_assert(Record<T>, "no hashing for this type");
    for_each_field<T>([&](auto f) { hash_append(h, v.*(f.ptr)); });
  }
}

template <class T>
size_t hash_value(const T &v) {
  Hasher h;
  hash_append(h, v);
  return h.finish();
}

}  // namespace oc::client

template <class T>
requires oc::Record<T> || oc::PlainEnum<T>
struct std::hash<T> {
  size_t operator()(const T &v) const noexcept { return oc::client::hash_value(v); }
};

template <>
struct std::hash<oc::client::CodeError> {
  size_t operator()(const oc::client::CodeError &v) const noexcept {
    return oc::client::hash_value(v);
  }
};
