// The value encoding on the application's side, generic over the record and
// enum descriptors of records.h: writers append to a byte array, readers take
// one value from a buffer viewed in place. Reading is lenient where the core
// never writes anything else (any non-zero bool byte is true, invalid UTF-8
// becomes U+FFFD) and throws CoreInternalError where a value cannot be had.
// Writing repairs invalid UTF-8 in every text the same way, because the core
// refuses such a text and a function that cannot fail would stop the program
// over it. Internal to the face.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client_errors.h"
#include "olmaris_code.h"
#include "olmaris_code/meta.h"
#include "olmaris_code/records.h"

namespace oc::client {

using Bytes = std::vector<uint8_t>;

// The most a ByteView, a length or a count can carry.
inline constexpr uint64_t kMaxEncodedLength = 2147483647;

// Decodes UTF-8, replacing each maximal invalid subpart by U+FFFD.
std::string decode_utf8_lossy(const uint8_t *data, size_t len);
// Whether the bytes are well-formed UTF-8 (no surrogates, no overlong forms).
bool is_utf8(const uint8_t *data, size_t len) noexcept;

// The text as the core accepts it: itself when it is valid UTF-8, otherwise
// its repair, kept in `scratch`.
inline std::string_view valid_utf8(std::string_view text, std::string &scratch) {
  auto p = reinterpret_cast<const uint8_t *>(text.data());
  if (is_utf8(p, text.size())) return text;
  scratch = decode_utf8_lossy(p, text.size());
  return scratch;
}

// The buffer operations as every call uses them: both consult the interface
// check first; a failure reported by the core stops the program. make_buffer
// throws argumentTooLarge for more than kMaxEncodedLength bytes.
CoreBuffer make_buffer(const uint8_t *data, size_t len);
void release_buffer(const CoreBuffer &b) noexcept;

namespace values_detail {

template <class U>
inline void put_be(Bytes &out, U v) {
  for (size_t k = 0; k < sizeof(U); ++k)
    out.push_back(static_cast<uint8_t>(v >> (8 * (sizeof(U) - 1 - k))));
}

inline void put_length(Bytes &out, size_t n) {
  if (n > kMaxEncodedLength) throw CoreInternalError(CoreInternalError::Case::argumentTooLarge);
  put_be<uint32_t>(out, static_cast<uint32_t>(n));
}
// The fewest bytes one encoded value of T takes: what a count of Ts can
// claim of a buffer at most.
template <class T>
constexpr size_t min_wire_size() {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> || is_optional<T>::value) {
    return 1;
  } else if constexpr (std::is_same_v<T, uint32_t> || PlainEnum<T> || std::is_same_v<T, std::string> ||
                       std::is_same_v<T, Bytes> || is_vector<T>::value) {
    return 4;
  } else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, int64_t> ||
                       std::is_same_v<T, double>) {
    return 8;
  } else if constexpr (std::is_same_v<T, CodeError>) {
    return 8;
  } else {
    static_assert(Record<T>, "no encoding for this type");
    size_t n = 0;
    for_each_field<T>([&](auto f) { n += min_wire_size<typename decltype(f)::type>(); });
    return n ? n : 1;
  }
}
}  // namespace values_detail

template <class T>
void write_value(Bytes &out, const T &v) {
  using namespace values_detail;
  if constexpr (std::is_same_v<T, bool>) {
    out.push_back(v ? 1 : 0);
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    out.push_back(v);
  } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
    put_be<T>(out, v);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    put_be<uint64_t>(out, static_cast<uint64_t>(v));
  } else if constexpr (std::is_same_v<T, double>) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    put_be<uint64_t>(out, bits);
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::string scratch;
    std::string_view text = valid_utf8(v, scratch);
    put_length(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
  } else if constexpr (PlainEnum<T>) {
    put_be<uint32_t>(out, static_cast<uint32_t>(static_cast<int32_t>(v)));
  } else if constexpr (std::is_same_v<T, CodeError>) {
    put_be<uint32_t>(out, v.kind() == CodeError::Case::Io ? 1 : 2);
    write_value(out, v.msg());
  } else if constexpr (is_optional<T>::value) {
    out.push_back(v ? 1 : 0);
    if (v) write_value(out, *v);
  } else if constexpr (std::is_same_v<T, Bytes>) {
    put_length(out, v.size());
    out.insert(out.end(), v.begin(), v.end());
  } else if constexpr (is_vector<T>::value) {
    put_length(out, v.size());
    for (const auto &e : v) write_value(out, e);
  } else {
    static_assert(Record<T>, "no encoding for this type");
    for_each_field<T>([&](auto f) { write_value(out, v.*(f.ptr)); });
  }
}

// A cursor over bytes read in place.
class ValueReader {
 public:
  ValueReader(const uint8_t *data, size_t len) : data_(data), len_(data ? len : 0) {}
  size_t offset() const { return off_; }
  size_t remaining() const { return len_ - off_; }
  const uint8_t *take(size_t n) {
    if (n > len_ - off_) throw CoreInternalError(CoreInternalError::Case::bufferOverflow);
    const uint8_t *p = data_ + off_;
    off_ += n;
    return p;
  }
  template <class U>
  U get_be() {
    const uint8_t *b = take(sizeof(U));
    U v = 0;
    for (size_t k = 0; k < sizeof(U); ++k) v = static_cast<U>((v << 8) | b[k]);
    return v;
  }
  // A length or count. The core writes none above 2^31-1; a larger one (a
  // negative signed value) cannot fit in what is left and overflows.
  size_t get_length() { return get_be<uint32_t>(); }

 private:
  const uint8_t *data_;
  size_t len_;
  size_t off_ = 0;
};

template <class T>
T read_value(ValueReader &r) {
  using namespace values_detail;
  if constexpr (std::is_same_v<T, bool>) {
    return *r.take(1) != 0;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return *r.take(1);
  } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
    return r.get_be<T>();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return static_cast<int64_t>(r.get_be<uint64_t>());
  } else if constexpr (std::is_same_v<T, double>) {
    uint64_t bits = r.get_be<uint64_t>();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  } else if constexpr (std::is_same_v<T, std::string>) {
    size_t n = r.get_length();
    return decode_utf8_lossy(r.take(n), n);
  } else if constexpr (PlainEnum<T>) {
    auto v = static_cast<int32_t>(r.get_be<uint32_t>());
    if (v < 1 || v > static_cast<int32_t>(EnumInfo<T>::cases.size()))
      throw CoreInternalError(CoreInternalError::Case::unexpectedEnumCase);
    return static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, CodeError>) {
    auto v = static_cast<int32_t>(r.get_be<uint32_t>());
    if (v != 1 && v != 2) throw CoreInternalError(CoreInternalError::Case::unexpectedEnumCase);
    std::string msg = read_value<std::string>(r);
    return v == 1 ? CodeError::Io(std::move(msg)) : CodeError::Invalid(std::move(msg));
  } else if constexpr (is_optional<T>::value) {
    uint8_t tag = *r.take(1);
    if (tag == 0) return T{};
    if (tag != 1) throw CoreInternalError(CoreInternalError::Case::unexpectedOptionalTag);
    return T{read_value<typename T::value_type>(r)};
  } else if constexpr (std::is_same_v<T, Bytes>) {
    size_t n = r.get_length();
    const uint8_t *b = r.take(n);
    return Bytes(b, b + n);
  } else if constexpr (is_vector<T>::value) {
    using E = typename T::value_type;
    size_t n = r.get_length();
    T out;
    // Reserved only for as many elements as the bytes left could hold, so a
    // count that lies costs no more memory than the buffer itself would give.
    out.reserve(std::min(n, r.remaining() / values_detail::min_wire_size<E>()));
    for (size_t k = 0; k < n; ++k) out.push_back(read_value<E>(r));
    return out;
  } else {
    static_assert(Record<T>, "no encoding for this type");
    T out{};
    for_each_field<T>([&](auto f) { out.*(f.ptr) = read_value<typename decltype(f)::type>(r); });
    return out;
  }
}

// Reads one whole value from bytes; leftover bytes throw incompleteData.
template <class T>
T read_whole(const uint8_t *data, size_t len) {
  ValueReader r(data, len);
  T v = read_value<T>(r);
  if (r.remaining()) throw CoreInternalError(CoreInternalError::Case::incompleteData);
  return v;
}

template <class T>
Bytes encode_value(const T &v) {
  Bytes out;
  // Room from the start: GCC 12 at -O2 otherwise misreads the first ranged
  // insert into an empty vector as an overflow (-Wstringop-overflow).
  out.reserve(64);
  write_value(out, v);
  return out;
}

// Owns a buffer received from the core until it goes out of scope.
class ReceivedBuffer {
 public:
  explicit ReceivedBuffer(CoreBuffer b) : b_(b) {}
  ReceivedBuffer(const ReceivedBuffer &) = delete;
  ReceivedBuffer &operator=(const ReceivedBuffer &) = delete;
  ~ReceivedBuffer() { release_buffer(b_); }
  const uint8_t *data() const { return b_.data; }
  size_t size() const { return b_.data ? static_cast<size_t>(b_.len) : 0; }

 private:
  CoreBuffer b_;
};

// Lift: takes over a buffer the core handed out, reads exactly one value
// from it and releases it, also when the read fails.
template <class T>
T lift(CoreBuffer b) {
  ReceivedBuffer owned(b);
  return read_whole<T>(owned.data(), owned.size());
}

// A whole-string result: its bytes alone; no data reads as the empty text.
inline std::string lift_text(CoreBuffer b) {
  ReceivedBuffer owned(b);
  return decode_utf8_lossy(owned.data(), owned.size());
}

// Lower: a new core buffer holding exactly the value's encoding.
template <class T>
CoreBuffer lower(const T &v) {
  Bytes bytes = encode_value(v);
  return make_buffer(bytes.data(), bytes.size());
}

// A whole-string argument: the text's UTF-8 bytes (repaired), neither
// terminator nor length.
inline CoreBuffer lower_text(std::string_view text) {
  std::string scratch;
  std::string_view valid = valid_utf8(text, scratch);
  return make_buffer(reinterpret_cast<const uint8_t *>(valid.data()), valid.size());
}

}  // namespace oc::client
