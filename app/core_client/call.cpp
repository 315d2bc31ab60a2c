// The interface check, the buffer operations and the reading of a call's
// status, shared by every function of the face.
#include <charconv>
#include <cstring>

#include "client_call.h"
#include "frame/checksum.h"

namespace oc::client {

namespace {

struct ChecksumEntry {
  std::string_view op;
  uint16_t (*read)() noexcept;
  uint16_t expected;
};

// Module order, as signatures.def lists the operations.
#define OC_SIGNATURE(module, name, text) \
  ChecksumEntry{#name, &olmaris_code_checksum_##name, ::oc::abi::checksum(text)},
constexpr ChecksumEntry kChecksums[] = {
#include "olmaris_code/signatures.def"
};
#undef OC_SIGNATURE
static_assert(std::size(kChecksums) == abi::kOperationCount);

enum class CheckState { compatible, contractDiffers, checksumDiffers };

struct CheckOutcome {
  CheckState state = CheckState::compatible;
  uint32_t core_contract = 0;
  std::string_view op;
};

CheckOutcome run_check() noexcept {
  CheckOutcome o;
  o.core_contract = olmaris_code_contract_version();
  if (o.core_contract != abi::kContractVersion) {
    o.state = CheckState::contractDiffers;
    return o;
  }
  for (const ChecksumEntry &e : kChecksums) {
    if (e.read() != e.expected) {
      o.state = CheckState::checksumDiffers;
      o.op = e.op;
      return o;
    }
  }
  return o;
}

std::string dec(uint32_t v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

[[noreturn]] void stop_mismatch(const CheckOutcome &o) noexcept {
  if (o.state == CheckState::contractDiffers) {
    fatalStop("The interface contract version of the core library (" + dec(o.core_contract) +
              ") does not match the one this program was built with (" +
              dec(abi::kContractVersion) +
              "). The program and the core come from different builds: clean the project and "
              "rebuild it.");
  }
  fatalStop("The interface checksum of the core operation " + std::string(o.op) +
            " does not match the one this program was built with. The program and the core "
            "come from different builds: clean the project and rebuild it.");
}

// Frees without looking at the outcome: only for the error buffer of a
// failed release, when the program is about to stop anyway.
void release_quietly(const CoreBuffer &b) noexcept {
  if (!b.data) return;
  CallStatus st{0, CoreBuffer{0, 0, nullptr}};
  olmaris_code_buffer_free(b, &st);
}

CoreInternalError panic_of(const CallStatus &st) {
  const CoreBuffer &b = st.error_buf;
  if (b.len == 0) return CoreInternalError::corePanic(std::string(kCorePanicText));
  return CoreInternalError::corePanic(b.data ? decode_utf8_lossy(b.data, static_cast<size_t>(b.len))
                                             : std::string());
}

}  // namespace

void release_buffer(const CoreBuffer &b) noexcept {
  if (!b.data) return;  // owns nothing
  detail::ensure_compatible();
  CallStatus st{0, CoreBuffer{0, 0, nullptr}};
  olmaris_code_buffer_free(b, &st);
  if (st.code == 0) return;
  switch (static_cast<uint8_t>(st.code)) {
    case 1:
      release_quietly(st.error_buf);
      detail::stop_unexpected(CoreInternalError(CoreInternalError::Case::unexpectedCallError));
    case 2: {
      CoreInternalError e = panic_of(st);
      release_quietly(st.error_buf);
      detail::stop_unexpected(e);
    }
    case 3:
      fatalStop("Cancellation not supported yet");
    default:
      detail::stop_unexpected(CoreInternalError(CoreInternalError::Case::unexpectedCallStatusCode));
  }
}

CoreBuffer make_buffer(const uint8_t *data, size_t len) {
  detail::ensure_compatible();
  if (len > kMaxEncodedLength) throw CoreInternalError(CoreInternalError::Case::argumentTooLarge);
  CallStatus st{0, CoreBuffer{0, 0, nullptr}};
  CoreBuffer b = olmaris_code_buffer_from_bytes(
      ByteView{static_cast<int32_t>(len), len ? data : nullptr}, &st);
  if (st.code != 0) {
    release_buffer(b);
    detail::handle_status<false>(st);
  }
  return b;
}

namespace {

// How many continuation bytes a lead byte of well-formed UTF-8 asks for (0 when it cannot
// start a sequence), and the range the first of them must lie in: that range is what rules
// out overlong forms, surrogates and code points past U+10FFFF.
size_t utf8_lead(uint8_t b, uint8_t &lo, uint8_t &hi) noexcept {
  lo = 0x80;
  hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) return 1;
  if (b >= 0xE0 && b <= 0xEF) {
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
    return 2;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
    return 3;
  }
  return 0;
}

// Every text that crosses the face is checked or decoded here, most of it ASCII:
// such runs go eight bytes at a time.
bool eight_ascii(const uint8_t *p, size_t n, size_t i) noexcept {
  if (n - i < 8) return false;
  uint64_t w;
  std::memcpy(&w, p + i, 8);
  return (w & 0x8080808080808080ull) == 0;
}

}  // namespace

bool is_utf8(const uint8_t *p, size_t n) noexcept {
  size_t i = 0;
  while (i < n) {
    if (eight_ascii(p, n, i)) {
      i += 8;
      continue;
    }
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    uint8_t lo, hi;
    size_t need = utf8_lead(b, lo, hi);
    if (!need) return false;
    if (n - i <= need) return false;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t j = 2; j <= need; ++j)
      if (p[i + j] < 0x80 || p[i + j] > 0xBF) return false;
    i += need + 1;
  }
  return true;
}

std::string decode_utf8_lossy(const uint8_t *p, size_t n) {
  if (!p) return std::string();
  std::string out;
  out.reserve(n);
  size_t i = 0;
  size_t run = 0;  // start of the pending run of valid bytes
  auto flush = [&](size_t end) { out.append(reinterpret_cast<const char *>(p) + run, end - run); };
  while (i < n) {
    if (eight_ascii(p, n, i)) {
      i += 8;
      continue;
    }
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    uint8_t lo, hi;
    size_t need = utf8_lead(b, lo, hi);
    // Length of the valid prefix of this sequence, the lead byte included.
    size_t k = 1;
    if (need) {
      for (size_t j = 0; j < need; ++j) {
        if (i + k >= n) break;
        uint8_t c = p[i + k];
        uint8_t l = j == 0 ? lo : 0x80, h = j == 0 ? hi : 0xBF;
        if (c < l || c > h) break;
        ++k;
      }
    }
    if (need && k == need + 1) {
      i += k;
      continue;
    }
    flush(i);
    out += "\xEF\xBF\xBD";
    i += k;
    run = i;
  }
  flush(n);
  return out;
}

namespace detail {

void ensure_compatible() {
  static const CheckOutcome outcome = run_check();
  if (outcome.state != CheckState::compatible) stop_mismatch(outcome);
}

void stop_unexpected(const CoreInternalError &e) noexcept {
  fatalStop("Unexpected error from the core: CoreInternalError." + std::string(e.caseName()) +
            ": " + e.localizedDescription());
}

template <bool Throws>
void handle_status(CallStatus &st) {
  switch (static_cast<uint8_t>(st.code)) {
    case 0:
      return;
    case 1:
      if constexpr (Throws) {
        throw lift<CodeError>(st.error_buf);
      } else {
        release_buffer(st.error_buf);
        stop_unexpected(CoreInternalError(CoreInternalError::Case::unexpectedCallError));
      }
    case 2: {
      CoreInternalError e = panic_of(st);
      release_buffer(st.error_buf);
      if constexpr (Throws) throw e;
      stop_unexpected(e);
    }
    case 3:
      fatalStop("Cancellation not supported yet");
    default: {
      // The error buffer of an unknown status is left as it is.
      CoreInternalError e(CoreInternalError::Case::unexpectedCallStatusCode);
      if constexpr (Throws) throw e;
      stop_unexpected(e);
    }
  }
}

template void handle_status<true>(CallStatus &);
template void handle_status<false>(CallStatus &);

}  // namespace detail

}  // namespace oc::client
