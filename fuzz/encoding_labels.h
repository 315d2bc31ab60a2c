// The encodings the decode and encode targets pick from by one input byte:
// every offered name, then labels outside that list that still resolve (and
// so reach the coders through a file's detected encoding or a host's label).
#pragma once

#include <string>
#include <vector>

#include "encoding/encoding.h"

inline const std::vector<std::string> &fuzz_labels() {
  static const std::vector<std::string> labels = [] {
    std::vector<std::string> v = oc::supported_encodings();
    for (const char *extra :
         {"ISO-2022-JP", "x-user-defined", "csiso2022kr", "utf-16", "KOI8-U", "x-mac-cyrillic",
          "ISO-8859-8-I", "windows-874", "IBM866", "ISO-8859-16", " utf8 "})
      v.emplace_back(extra);
    return v;
  }();
  return labels;
}

// Encodings whose decoder and encoder are not inverse by the Standard's own
// tables: the Japanese encoders write U+00A5 and U+203E as the ASCII bytes of
// backslash and tilde, ISO-2022-JP writes halfwidth katakana as fullwidth, and
// windows-1258 reads back in composed form what it writes as base letter plus
// tone mark; gb18030 and GBK still write the private-use code points of the
// characters that GB18030-2022 moved out of that area, whose bytes now read
// as the new code points.
inline bool has_private_use(const std::string &text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    auto b = static_cast<unsigned char>(text[i]), c = static_cast<unsigned char>(text[i + 1]);
    if (b == 0xEE || (b == 0xEF && c <= 0xA3)) return true;
  }
  return false;
}

inline bool exact_roundtrip(const std::string &canonical, const std::string &text) {
  if (canonical == "gb18030" || canonical == "GBK") return !has_private_use(text);
  return canonical != "Shift_JIS" && canonical != "EUC-JP" && canonical != "ISO-2022-JP" &&
         canonical != "windows-1258";
}
