/*
 * Converts tabs to raw strings and back by scanning kTable, and looks labels up by the same
 * string.
 */
#include "model/find_tab.h"

#include "model/string_table.h"

namespace oc::model::find_tab {

// Reordering kTable or allCases alone stops the build here.
static_assert([] {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (kTable[i].tab != allCases[i]) return false;
  return true;
}());

QString rawValue(FindTab tab) {
  for (const Entry &e : kTable)
    if (e.tab == tab) return QString::fromUtf16(e.raw);
  return {};
}

QString label(FindTab tab) { return L::t(rawValue(tab)); }

std::optional<FindTab> fromRaw(QStringView raw) {
  for (const Entry &e : kTable)
    if (raw == QStringView(e.raw)) return e.tab;
  return std::nullopt;
}

}  // namespace oc::model::find_tab
