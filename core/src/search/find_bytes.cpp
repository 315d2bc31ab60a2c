/*
 * Finds the first place at or after an offset where a needle occurs. On x86, needles of two or
 * more bytes are searched by two of their rarer bytes, many starts at a time, and memcmp confirms
 * each candidate. The AVX2 scan, the SSE2 scan and memmem run in that order, handing on `pos`,
 * below which no start can match.
 */
#include "search/find_bytes.h"

#include <string.h>

#include <cstring>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#define OC_FIND_BYTES_X86 1
#endif

namespace oc {

// Higher means rarer: blanks -1, 'e' 0, 'z' 25, 'E' 30, 'Z' 55. The rank only steers which bytes
// are scanned for, so changing it affects speed, not results.
int byte_rarity(unsigned char c) {
  static constexpr std::string_view kByFrequency = "etaoinshrdlcumwfgypbvkjxqz";
  if (c >= 'a' && c <= 'z') return static_cast<int>(kByFrequency.find(static_cast<char>(c)));
  if (c >= 'A' && c <= 'Z') return 30 + byte_rarity(static_cast<unsigned char>(c - 'A' + 'a'));
  if (c == ' ' || c == '\t' || c == '\n') return -1;
  if (c >= '0' && c <= '9') return 20;
  if (c >= 0x80) return 25;
  return 40;
}

namespace {

constexpr size_t npos = std::string_view::npos;

#if defined(OC_FIND_BYTES_X86)
// Candidates are starts whose bytes at `a` and `b` are the needle's; the
// scan stops where a block would read past the end and returns there (in
// `pos`) for the rest.
size_t scan_sse2(const char *p, size_t n, std::string_view needle, size_t a, size_t b,
                 size_t &pos) {
  const size_t m = needle.size();
  const __m128i va = _mm_set1_epi8(needle[a]), vb = _mm_set1_epi8(needle[b]);
  // The block's last start, pos + 15, needs m bytes, so this bound covers both loads and the
  // memcmp. With m = 4 and n = 20, starts 0 to 15 are scanned and 16 is left over.
  for (; pos + m + 15 <= n; pos += 16) {
    __m128i ha = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + pos + a));
    __m128i hb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + pos + b));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(ha, va), _mm_cmpeq_epi8(hb, vb))));
    // Clearing the lowest set bit visits candidates from left to right, so the first match is the
    // leftmost.
    for (; mask; mask &= mask - 1) {
      size_t at = pos + static_cast<size_t>(__builtin_ctz(mask));
      if (std::memcmp(p + at, needle.data(), m) == 0) return at;
    }
  }
  return npos;
}

// May run only when kHasAvx2 is true; the attribute lets the compiler use AVX2 instructions here
// alone.
__attribute__((target("avx2"))) size_t scan_avx2(const char *p, size_t n,
                                                 std::string_view needle, size_t a, size_t b,
                                                 size_t &pos) {
  const size_t m = needle.size();
  const __m256i va = _mm256_set1_epi8(needle[a]), vb = _mm256_set1_epi8(needle[b]);
  for (; pos + m + 31 <= n; pos += 32) {
    __m256i ha = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + pos + a));
    __m256i hb = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + pos + b));
    auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(ha, va), _mm256_cmpeq_epi8(hb, vb))));
    for (; mask; mask &= mask - 1) {
      size_t at = pos + static_cast<size_t>(__builtin_ctz(mask));
      if (std::memcmp(p + at, needle.data(), m) == 0) return at;
    }
  }
  return npos;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

size_t find_bytes(std::string_view hay, std::string_view needle, size_t from) {
  const size_t m = needle.size(), n = hay.size();
  // The order matters: n - from would wrap if from were past the end.
  if (from > n || m > n - from) return npos;
  if (m == 0) return from;
  const char *p = hay.data();
  if (m == 1) {
    const void *hit = std::memchr(p + from, needle[0], n - from);
    return hit ? static_cast<size_t>(static_cast<const char *>(hit) - p) : npos;
  }
#if defined(OC_FIND_BYTES_X86)
  // The rarest byte, ties to the later place (so that a common first pair
  // is not taken), and the rarest other byte.
  size_t a = 0;
  for (size_t i = 1; i < m; ++i)
    if (byte_rarity(static_cast<unsigned char>(needle[i])) >=
        byte_rarity(static_cast<unsigned char>(needle[a])))
      a = i;
  // Needs m of at least 2, which the returns above ensure. For "aaaa" a is 3 and b stays 0.
  size_t b = a == 0 ? 1 : 0;
  for (size_t i = 0; i < m; ++i)
    if (i != a && needle[i] != needle[a] &&
        byte_rarity(static_cast<unsigned char>(needle[i])) >
            byte_rarity(static_cast<unsigned char>(needle[b])))
      b = i;
  size_t pos = from;
  size_t at = kHasAvx2 ? scan_avx2(p, n, needle, a, b, pos) : npos;
  if (at == npos) at = scan_sse2(p, n, needle, a, b, pos);
  if (at != npos) return at;
  from = pos;
  // True only when every possible start has been scanned.
  if (m > n - from) return npos;
#endif
  const void *hit = ::memmem(p + from, n - from, needle.data(), m);
  return hit ? static_cast<size_t>(static_cast<const char *>(hit) - p) : npos;
}

}  // namespace oc
