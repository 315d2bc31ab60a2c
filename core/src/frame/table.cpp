// Buffer operations, the interface check and the library root's entry.
#include "frame/table.h"

#include <cstring>

namespace oc::abi {

void check_buffer(const CoreBuffer &b) {
  if (!b.data && (b.len || b.capacity)) throw Panic("buffer with null data has a non-zero size");
  if (b.len > b.capacity) throw Panic("buffer length exceeds its capacity");
}

// Clearing b makes a second call do nothing, which Str and Enc rely on: take() releases the buffer
// and the destructor releases it again. When check_buffer throws in take(), the destructor still
// runs, and the length test keeps the refused pointer from free.
void release(CoreBuffer &b) noexcept {
  if (b.data && b.len <= b.capacity) std::free(b.data);
  b = CoreBuffer{0, 0, nullptr};
}

// Takes over error_buf. Without a status to carry it nobody else could free it, so it is released
// here.
void set_status(CallStatus *st, int8_t code, CoreBuffer error_buf) noexcept {
  if (!st) {
    release(error_buf);
    return;
  }
  st->code = code;
  st->error_buf = error_buf;
}

CoreBuffer string_buffer(std::string_view s) {
  // Empty text needs no allocation, and returning early keeps a null from malloc(0) from being
  // taken for a lack of memory.
  if (s.empty()) return CoreBuffer{0, 0, nullptr};
  auto *p = static_cast<uint8_t *>(std::malloc(s.size()));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, s.data(), s.size());
  return CoreBuffer{s.size(), s.size(), p};
}

namespace {
// Falls back to an empty message, so that the status code still reaches the caller when there is
// no memory for the text.
CoreBuffer message_buffer(std::string_view s) noexcept {
  try {
    return string_buffer(s);
  } catch (...) {
    return CoreBuffer{0, 0, nullptr};
  }
}
}  // namespace

void report_arg_error(CallStatus *st, const ArgError &e) noexcept {
  std::string msg;
  try {
    msg = std::string("Failed to convert arg '") + e.name + "':\n" + e.message;
  } catch (...) {
  }
  set_status(st, 2, message_buffer(msg));
}

void report_code_error(CallStatus *st, const CodeError &e) noexcept {
  CoreBuffer b{0, 0, nullptr};
  try {
    b = wire::lower(e);
  } catch (...) {
    // Status 1 promises an encoded CodeError in the buffer, so a failed encoding is reported as
    // status 2 with plain text instead.
    set_status(st, 2, message_buffer("failed to encode an error"));
    return;
  }
  set_status(st, 1, b);
}

void report_panic(CallStatus *st, const char *what) noexcept {
  set_status(st, 2, message_buffer(what ? what : "Unknown panic!"));
}

}  // namespace oc::abi

using namespace oc::abi;
namespace wire = oc::wire;

OC_EXPORT CoreBuffer olmaris_code_buffer_alloc(uint64_t size, CallStatus *st) noexcept {
  if (size == 0) return CoreBuffer{0, 0, nullptr};
  if (size > wire::kMaxLength) {
    report_panic(st, "buffer size exceeds the limit");
    return CoreBuffer{0, 0, nullptr};
  }
  void *p = std::calloc(1, static_cast<size_t>(size));
  if (!p) {
    report_panic(st, "out of memory");
    return CoreBuffer{0, 0, nullptr};
  }
  return CoreBuffer{size, size, static_cast<uint8_t *>(p)};
}

OC_EXPORT CoreBuffer olmaris_code_buffer_from_bytes(ByteView bytes, CallStatus *st) noexcept {
  // The sign is tested before the cast to size_t below, where -1 would become a huge length.
  if (bytes.len < 0 || (!bytes.data && bytes.len != 0)) {
    report_panic(st, "invalid byte view");
    return CoreBuffer{0, 0, nullptr};
  }
  try {
    return string_buffer(std::string_view(reinterpret_cast<const char *>(bytes.data),
                                          static_cast<size_t>(bytes.len)));
  } catch (...) {
    report_panic(st, "out of memory");
    return CoreBuffer{0, 0, nullptr};
  }
}

OC_EXPORT void olmaris_code_buffer_free(CoreBuffer buf, CallStatus *st) noexcept {
  try {
    check_buffer(buf);
  } catch (const std::exception &e) {
    report_panic(st, e.what());
    return;
  }
  release(buf);
}

OC_EXPORT CoreBuffer olmaris_code_buffer_reserve(CoreBuffer buf, uint64_t additional,
                                                 CallStatus *st) noexcept {
  try {
    check_buffer(buf);
  } catch (const std::exception &e) {
    report_panic(st, e.what());
    return CoreBuffer{0, 0, nullptr};
  }
  // additional is tested on its own first because the sum can wrap: length 10 plus 2^64 - 5 gives
  // 5, which would pass the second test.
  if (additional > wire::kMaxLength || buf.len + additional > wire::kMaxLength) {
    report_panic(st, "buffer size exceeds the limit");
    return CoreBuffer{0, 0, nullptr};
  }
  uint64_t want = buf.len + additional;
  // Length 10 and 20 more fit a capacity of 64, so that buffer comes back as it is. Past this
  // point realloc may move the block.
  if (want <= buf.capacity) return buf;
  void *p = std::realloc(buf.data, static_cast<size_t>(want ? want : 1));
  if (!p) {
    report_panic(st, "out of memory");
    return CoreBuffer{0, 0, nullptr};
  }
  return CoreBuffer{want ? want : 1, buf.len, static_cast<uint8_t *>(p)};
}

OC_EXPORT uint32_t olmaris_code_contract_version(void) noexcept { return kContractVersion; }

OC_EXPORT CoreBuffer olmaris_code_fn_func_core_version(CallStatus *st) noexcept {
  return run(st, oc::core_version);
}
OC_CHECKSUM_EXPORT(core_version)
