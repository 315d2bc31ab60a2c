/*
 * Reads a typed page number strictly, then turns it into a valid page index.
 */
#include "viewers/pdf_page_number.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace oc::viewers {

std::optional<std::int64_t> parsePageNumber(QStringView text) {
  qsizetype start = 0;
  if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) start = 1;
  // Empty text and a lone sign both stop here, so text[0] below exists.
  if (text.size() == start) return std::nullopt;
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
  // from_chars takes a "-" but not a "+".
  std::string ascii = text.mid(text[0] == u'+' ? 1 : 0).toLatin1().toStdString();
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // Digits alone can still overflow 64 bits, which from_chars reports as an error.
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

int pageIndexForNumber(std::int64_t number, int pageCount) {
  // With 10 pages, -5 gives index 0 and 99 gives index 9.
  const std::int64_t clamped = std::clamp<std::int64_t>(number, 1, std::max(pageCount, 1));
  return static_cast<int>(clamped - 1);
}

}  // namespace oc::viewers
