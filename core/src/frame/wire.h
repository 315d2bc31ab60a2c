// The value encoding of the operation table, core side: big-endian scalars,
// length-prefixed strings and sequences, one-byte option tags, enums as their
// 1-based position. Writers append to a ByteSink that becomes the result
// buffer without a copy; readers throw WireError with the texts the frame
// reports ("not enough bytes remaining in buffer (3 < 10)").
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "olmaris_code.h"
#include "frame/lib.h"
#include "frame/meta.h"
#include "frame/util.h"

namespace oc::wire {

// Marks bytes that cannot be read. Enc::take() turns it into an ArgError, so its text ends up in
// the status 2 message after the argument's name.
struct WireError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The largest int32_t, 2^31 - 1, since get_length() reads a length as signed and refuses a
// negative one.
constexpr uint64_t kMaxLength = 2147483647;

// A growable byte array on the core's allocator (malloc), handed over as a CoreBuffer.
class ByteSink {
 public:
  ByteSink() = default;
  ByteSink(const ByteSink &) = delete;
  ByteSink &operator=(const ByteSink &) = delete;
  // Frees what release() has not handed over, such as a half-written value after a throw in
  // write().
  ~ByteSink() { std::free(data_); }

  void append(const void *p, size_t n) {
    // An empty vector may give a null p, and data_ may still be null too; memcpy must not get
    // either, even for zero bytes.
    if (n == 0) return;
    grow(n);
    std::memcpy(data_ + len_, p, n);
    len_ += n;
  }
  void put(uint8_t b) { append(&b, 1); }
  size_t size() const { return len_; }
  const uint8_t *data() const { return data_; }

  // Passes ownership to the caller and leaves the sink empty, so the destructor has nothing to
  // free. Capacity may exceed length: a lone bool gives length 1 and capacity 64.
  CoreBuffer release() {
    CoreBuffer b{cap_, len_, data_};
    if (!data_) b = CoreBuffer{0, 0, nullptr};
    data_ = nullptr;
    len_ = cap_ = 0;
    return b;
  }

 private:
  void grow(size_t n) {
    if (cap_ - len_ >= n) return;
    // Doubling keeps repeated small appends cheap, and a large one gets just what it needs: with
    // 60 of 64 bytes used, 10 more give 128 and 200 more give 260.
    size_t want = std::max(len_ + n, cap_ ? cap_ * 2 : size_t{64});
    auto *p = static_cast<uint8_t *>(std::realloc(data_, want));
    if (!p) throw std::bad_alloc();
    // Set only after the check: a failed realloc leaves the old block alive, and data_ must still
    // point to it for the destructor.
    data_ = p;
    cap_ = want;
  }
  uint8_t *data_ = nullptr;
  size_t len_ = 0;
  size_t cap_ = 0;
};

using oc::is_optional;
using oc::is_vector;

template <class U>
inline void put_be(ByteSink &s, U v) {
  uint8_t b[sizeof(U)];
  // Shifting puts the highest byte first whatever the host's byte order: 0x01020304 becomes 01 02
  // 03 04.
  for (size_t k = 0; k < sizeof(U); ++k)
    b[k] = static_cast<uint8_t>(v >> (8 * (sizeof(U) - 1 - k)));
  s.append(b, sizeof b);
}

inline void put_length(ByteSink &s, size_t n) {
  if (n > kMaxLength) throw Panic("length " + to_dec(uint64_t(n)) + " cannot be encoded");
  put_be<uint32_t>(s, static_cast<uint32_t>(n));
}

template <class T>
void write(ByteSink &s, const T &x) {
  if constexpr (std::is_same_v<T, bool>) {
    s.put(x ? 1 : 0);
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    s.put(x);
  } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
    put_be<T>(s, x);
  } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, int32_t>) {
    put_be<std::make_unsigned_t<T>>(s, static_cast<std::make_unsigned_t<T>>(x));
  } else if constexpr (std::is_same_v<T, double>) {
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    put_be<uint64_t>(s, bits);
  } else if constexpr (std::is_same_v<T, std::string>) {
    put_length(s, x.size());
    s.append(x.data(), x.size());
  } else if constexpr (PlainEnum<T>) {
    // The enumerator's own value goes out, and read() accepts 1 up to the number of cases, so
    // enumerators must be numbered from 1 without gaps.
    put_be<uint32_t>(s, static_cast<uint32_t>(static_cast<int32_t>(x)));
  } else if constexpr (std::is_same_v<T, CodeError>) {
    put_be<uint32_t>(s, static_cast<uint32_t>(x.kind));
    write(s, x.msg);
  } else if constexpr (is_optional<T>::value) {
    if (x) {
      s.put(1);
      write(s, *x);
    } else {
      s.put(0);
    }
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    // Same bytes as the general vector branch would give, but copied in one append.
    put_length(s, x.size());
    s.append(x.data(), x.size());
  } else if constexpr (is_vector<T>::value) {
    put_length(s, x.size());
    for (const auto &e : x) write(s, e);
  } else {
    static_assert(Record<T>, "no encoding for this type");
    // Fields follow one another without names or a count, so their order and types are the format;
    // read() walks the same list.
    for_each_field<T>([&](auto f) { write(s, x.*(f.ptr)); });
  }
}

// Reading cursor over the not yet read bytes of one argument.
class Cursor {
 public:
  Cursor(const uint8_t *p, size_t n) : p_(p), n_(n) {}
  size_t remaining() const { return n_; }

  const uint8_t *take(size_t k) {
    if (n_ < k)
      throw WireError("not enough bytes remaining in buffer (" + to_dec(uint64_t(n_)) + " < " +
                      to_dec(uint64_t(k)) + ")");
    // Points into the argument's buffer, which the cursor does not own, so read() copies the bytes
    // before Enc releases it.
    const uint8_t *q = p_;
    p_ += k;
    n_ -= k;
    return q;
  }
  template <class U>
  U get_be() {
    const uint8_t *b = take(sizeof(U));
    U v = 0;
    for (size_t k = 0; k < sizeof(U); ++k) v = static_cast<U>((v << 8) | b[k]);
    return v;
  }
  size_t get_length() {
    // A length with the top bit set, such as 80 00 00 00, turns negative here and is refused.
    auto v = static_cast<int32_t>(get_be<uint32_t>());
    if (v < 0) throw WireError("out of range integral type conversion attempted");
    return static_cast<size_t>(v);
  }

 private:
  const uint8_t *p_;
  size_t n_;
};

template <class T>
T read(Cursor &c) {
  if constexpr (std::is_same_v<T, bool>) {
    uint8_t b = *c.take(1);
    if (b > 1) throw WireError("unexpected byte for Boolean");
    return b == 1;
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    return *c.take(1);
  } else if constexpr (std::is_same_v<T, uint32_t> || std::is_same_v<T, uint64_t>) {
    return c.get_be<T>();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return static_cast<int64_t>(c.get_be<uint64_t>());
  } else if constexpr (std::is_same_v<T, double>) {
    uint64_t bits = c.get_be<uint64_t>();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  } else if constexpr (std::is_same_v<T, std::string>) {
    size_t n = c.get_length();
    // Taken before the string is built, so a length of 10 with 3 bytes left fails without
    // allocating room for the text.
    const uint8_t *b = c.take(n);
    std::string_view sv(reinterpret_cast<const char *>(b), n);
    if (!is_valid_utf8(sv)) throw WireError(utf8_error_text(sv));
    return std::string(sv);
  } else if constexpr (PlainEnum<T>) {
    auto v = static_cast<int32_t>(c.get_be<uint32_t>());
    if (v < 1 || v > static_cast<int32_t>(EnumInfo<T>::cases.size()))
      throw WireError("Invalid " + std::string(EnumInfo<T>::name) + " enum value: " + to_dec(v));
    return static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, CodeError>) {
    auto kind = static_cast<int32_t>(c.get_be<uint32_t>());
    if (kind != 1 && kind != 2) throw WireError("Invalid CodeError enum value: " + to_dec(kind));
    return CodeError{static_cast<CodeError::Kind>(kind), read<std::string>(c)};
  } else if constexpr (is_optional<T>::value) {
    uint8_t tag = *c.take(1);
    if (tag == 0) return std::nullopt;
    if (tag != 1) throw WireError("unexpected tag byte for Option");
    return read<typename T::value_type>(c);
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    size_t n = c.get_length();
    // Element-wise reading would stop at the first byte past the end.
    if (c.remaining() < n) {
      // Reports the shortage the way a loop over single bytes would: with 10 announced and 3 left,
      // the three are skipped and take(1) throws with (0 < 1), not (3 < 10).
      c.take(c.remaining());
      c.take(1);
    }
    const uint8_t *b = c.take(n);
    return std::vector<uint8_t>(b, b + n);
  } else if constexpr (is_vector<T>::value) {
    size_t n = c.get_length();
    T out;  // never reserved from the untrusted count
    for (size_t k = 0; k < n; ++k) out.push_back(read<typename T::value_type>(c));
    return out;
  } else {
    static_assert(Record<T>, "no encoding for this type");
    T out{};
    for_each_field<T>([&](auto f) { out.*(f.ptr) = read<typename decltype(f)::type>(c); });
    return out;
  }
}

// Reads one whole value from bytes; leftover bytes are refused.
template <class T>
T lift_bytes(const uint8_t *p, size_t n) {
  Cursor c(p, n);
  T v = read<T>(c);
  // A uint32_t read from 6 bytes gives count 2 here.
  if (c.remaining())
    throw WireError(
        "junk data left in buffer after lifting (count: " + to_dec(uint64_t(c.remaining())) + ")");
  return v;
}

template <class T>
CoreBuffer lower(const T &v) {
  ByteSink s;
  write(s, v);
  return s.release();
}

}  // namespace oc::wire
