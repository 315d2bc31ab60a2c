// The find panel's tabs. One table holds each tab with its raw value, which
// is also its id and the string-table key of its label.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace oc::model {

enum class FindTab { find, replace, inFolder, mark };

namespace find_tab {

struct Entry {
  FindTab tab;
  const char16_t *raw;
};

inline constexpr std::array<Entry, 4> kTable{{
    {FindTab::find, u"find"},
    {FindTab::replace, u"replace"},
    {FindTab::inFolder, u"inFolder"},
    {FindTab::mark, u"mark"},
}};

// The four tabs in the panel's order.
inline constexpr std::array<FindTab, 4> allCases{FindTab::find, FindTab::replace, FindTab::inFolder,
                                                 FindTab::mark};

QString rawValue(FindTab tab);
inline QString id(FindTab tab) { return rawValue(tab); }
// In the interface language of the moment.
QString label(FindTab tab);
// Exact match of a raw value; anything else is none.
std::optional<FindTab> fromRaw(QStringView raw);

}  // namespace find_tab
}  // namespace oc::model
