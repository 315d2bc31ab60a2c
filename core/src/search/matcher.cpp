#include "search/matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <time.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "frame/util.h"
#include "search/find_bytes.h"

namespace oc {

namespace {

constexpr size_t kJitStackMax = 8 * 1024 * 1024;

// The engine's limit for one start position, as PCRE2 ships it.
constexpr uint64_t kStartWork = 10000000;
// A search is handed to the engine a window of start positions at a time, so
// that the clock is looked at between windows. Each window may spend about
// kWindowWork of the engine's steps, shared out among its start positions.
// One that runs out of steps is searched again in windows a sixteenth as wide,
// down to single positions that have the engine's full limit each; a window
// without a match doubles the next, up to Matcher::kWidestWindow.
constexpr uint64_t kWindowWork = uint64_t{1} << 26;
constexpr uint64_t kLeastStartWork = 64;
// The whole operation may take one second and 200 ns per byte of its subject,
// where a realistic pattern needs under 10 ns a byte.
constexpr int64_t kBaseAllowance = 1000000000;
constexpr int64_t kAllowancePerByte = 200;

// The coarse clock costs a few nanoseconds; its few milliseconds of grain are
// nothing against an allowance of a second.
int64_t now_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string pcre2_message(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  if (n < 0) return "regular expression error " + to_dec(static_cast<int64_t>(code));
  return std::string(reinterpret_cast<const char *>(buf), static_cast<size_t>(n));
}

// Where `text` last begins in `subject`, or SIZE_MAX: a backward scan for its
// rarest byte, checked against the whole text at each hit.
size_t last_place(std::string_view subject, std::string_view text) {
  size_t n = text.size();
  if (n == 0 || subject.size() < n) return SIZE_MAX;
  size_t k = 0;
  for (size_t i = 1; i < n; ++i)
    if (byte_rarity(static_cast<unsigned char>(text[i])) >
        byte_rarity(static_cast<unsigned char>(text[k])))
      k = i;
  // Places of byte k that leave room for the whole text lie in [k, hi).
  size_t hi = subject.size() - n + k + 1;
  while (hi > k) {
    const void *hit = ::memrchr(subject.data() + k, text[k], hi - k);
    if (!hit) return SIZE_MAX;
    size_t at = static_cast<size_t>(static_cast<const char *>(hit) - subject.data());
    if (std::memcmp(subject.data() + at - k, text.data(), n) == 0) return at - k;
    hi = at;
  }
  return SIZE_MAX;
}

}  // namespace

Regex::Regex(pcre2_real_code_8 *code) : code_(code) {}

Regex::Regex(Regex &&o) noexcept
    : code_(o.code_), literal_(std::move(o.literal_)), required_(std::move(o.required_)) {
  o.code_ = nullptr;
}

Regex &Regex::operator=(Regex &&o) noexcept {
  if (this != &o) {
    if (code_) pcre2_code_free(code_);
    code_ = o.code_;
    literal_ = std::move(o.literal_);
    required_ = std::move(o.required_);
    o.code_ = nullptr;
  }
  return *this;
}

Regex::~Regex() {
  if (code_) pcre2_code_free(code_);
}

uint32_t Regex::group_count() const {
  uint32_t n = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &n);
  return n;
}

int Regex::group_number(std::string_view name) const {
  std::string z(name);
  if (z.find('\0') != std::string::npos) return -1;
  int n = pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(z.c_str()));
  return n > 0 ? n : -1;
}

Matcher::Matcher(const Regex &re) : re_(re) {
  md_ = pcre2_match_data_create_from_pattern(re.code(), nullptr);
  mc_ = pcre2_match_context_create(nullptr);
  jit_ = pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr);
  if (!md_ || !mc_) {
    pcre2_match_data_free(md_);
    pcre2_match_context_free(mc_);
    pcre2_jit_stack_free(jit_);
    throw Panic("out of memory for the match state");
  }
  if (jit_) pcre2_jit_stack_assign(mc_, nullptr, jit_);
  ovector_ = pcre2_get_ovector_pointer(md_);
}

Matcher::~Matcher() {
  pcre2_match_data_free(md_);
  pcre2_match_context_free(mc_);
  pcre2_jit_stack_free(jit_);
}

Result<bool> Matcher::find(std::string_view subject, size_t from) {
  if (const auto &lit = re_.literal()) {
    if (from > subject.size()) return false;
    const size_t at = find_bytes(subject, *lit, from);
    if (at == std::string_view::npos) return false;
    start_ = at;
    end_ = start_ + lit->size();
    return true;
  }
  if (from > subject.size()) return false;
  if (const auto &req = re_.required()) {
    // A match that starts at `from` or later holds the text at `from` or
    // later, so one look for its last place answers every search of the
    // subject. A search from the start looks again: the same buffer may hold
    // another text by then.
    bool fresh = from == 0 || subject.data() != required_in_ || subject.size() != required_in_size_;
    if (fresh) {
      required_in_ = subject.data();
      required_in_size_ = subject.size();
      required_last_ = last_place(subject, *req);
    }
    if (required_last_ == SIZE_MAX || required_last_ < from) {
      // Past the last place, or none; an answer from an earlier look is made
      // sure of before it is given.
      if (fresh || find_bytes(subject, *req, from) == std::string_view::npos) return false;
      required_last_ = last_place(subject, *req);
    }
  }
  if (deadline_ == 0) {
    int64_t allowance = kBaseAllowance;
    if (subject.size() < static_cast<size_t>(INT64_MAX / 4 / kAllowancePerByte))
      allowance += static_cast<int64_t>(subject.size()) * kAllowancePerByte;
    else
      allowance = INT64_MAX / 4;
    deadline_ = now_ns() + allowance;
  }
  size_t &window = window_;
  size_t pos = from;
  for (;;) {
    if (now_ns() > deadline_) return invalid("pattern too complex");
    size_t span = std::min(window, subject.size() - pos);
    bool last = span == subject.size() - pos;
    size_t limit = last ? PCRE2_UNSET : pos + window;
    // A power of two near the even share: no division on every call.
    uint64_t per_start = std::clamp(kWindowWork >> (std::bit_width(std::max<size_t>(span, 1)) - 1),
                                    kLeastStartWork, kStartWork);
    pcre2_set_offset_limit(mc_, limit);
    pcre2_set_match_limit(mc_, static_cast<uint32_t>(per_start));
    int rc = pcre2_match(re_.code(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                         pos, PCRE2_NO_UTF_CHECK, md_, mc_);
    // The window stays as it is for the next search, which starts where this
    // match ends: narrow where positions are costly, wide where they are not.
    if (rc >= 0) {
      start_ = ovector_[0];
      end_ = ovector_[1];
      return true;
    }
    if (rc == PCRE2_ERROR_MATCHLIMIT && per_start < kStartWork) {
      window = std::max<size_t>(1, span / 16);
      continue;
    }
    if (rc != PCRE2_ERROR_NOMATCH) {
      if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
          rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT ||
          rc == PCRE2_ERROR_NOMEMORY)
        return invalid("pattern too complex");
      return invalid(pcre2_message(rc));
    }
    if (last) return false;
    // No match starts at or before `limit`: go on from the next character.
    pos = limit + 1;
    while (pos < subject.size() && (static_cast<uint8_t>(subject[pos]) & 0xC0) == 0x80) ++pos;
    window = std::min(window * 2, kWidestWindow);
  }
}

std::optional<std::pair<size_t, size_t>> Matcher::group(uint32_t i) const {
  if (re_.literal()) {
    if (i == 0) return std::make_pair(start_, end_);
    return std::nullopt;
  }
  if (i >= pcre2_get_ovector_count(md_)) return std::nullopt;
  const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(md_);
  if (ov[2 * i] == PCRE2_UNSET) return std::nullopt;
  return std::make_pair(static_cast<size_t>(ov[2 * i]), static_cast<size_t>(ov[2 * i + 1]));
}

}  // namespace oc
