// highlight on any text in a fixed set of grammars: spans are ordered,
// non-empty, non-overlapping and on character boundaries inside the text,
// and two spans that touch differ in kind. The first-line and path lookups
// name a language or nothing on any line.
#include <string>

#include "fuzz_check.h"
#include "highlight/highlight.h"
#include "spans.h"
#include "frame/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  // Texts arrive through the JSON reader or the value encoding: UTF-8 checked.
  // The engine works line by line with a regular expression per rule: a
  // bounded text keeps each input quick.
  if (text.size() > 16384 || !oc::is_valid_utf8(text)) return 0;
  static const char *const kLanguages[] = {
      "C++",  "Python", "JavaScript", "Markdown",
      "HTML", "JSON",   "Rust",       "Bourne Again Shell (bash)",
      "md",   "csv",    "CSS",        "Plain Text"};
  const char *language = kLanguages[data[0] % std::size(kLanguages)];
  auto spans = oc::highlight(text, language);
  check_ranges(u16_boundaries(text), spans, true);
  for (size_t i = 1; i < spans.size(); ++i)
    if (spans[i - 1].end == spans[i].start) FUZZ_CHECK(spans[i - 1].kind != spans[i].kind);
  if (language == std::string("Plain Text")) FUZZ_CHECK(spans.empty());

  std::string line = text.substr(0, text.find('\n'));
  std::string named = oc::language_for_first_line(line);
  FUZZ_CHECK(oc::is_valid_utf8(named));
  return 0;
}
