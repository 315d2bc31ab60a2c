#include "model/csv_sort.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

#include "model/core_text.h"

namespace oc::model {
namespace {

locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return c;
}

bool isSpaceOrNul(char c) {
  return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool csvNumber(std::string_view field, double &value) {
  if (field.empty() || isSpaceOrNul(field.front())) return false;
  const std::string text(field);  // strtod_l needs the terminating NUL
  char *end = nullptr;
  value = strtod_l(text.c_str(), &end, cLocale());
  // An embedded NUL stops the read short, so such a field is text.
  return end == text.c_str() + text.size();
}

std::vector<uint32_t> sortCsvRows(const oc::CsvTable &table, std::vector<uint32_t> rows,
                                  std::size_t column, bool ascending) {
  // Each field is read once: its number and its collation key (a number
  // against text collates by its own text).
  struct Key {
    bool number = false;
    double value = 0;
    std::optional<QCollatorSortKey> text;
  };
  // Qt's C locale collates by code point, ignoring numeric mode and case;
  // a process without a locale gets the neutral order instead.
  QLocale locale;
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator collator(locale);
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<Key> keys(table.rows.size());
  for (const uint32_t r : rows) {
    if (r >= table.rows.size()) continue;
    const auto &fields = table.rows[r];
    const std::string_view field = column < fields.size() ? std::string_view(fields[column]) : "";
    Key &key = keys[r];
    key.number = csvNumber(field, key.value);
    key.text = collator.sortKey(fromCore(field));
  }
  const auto before = [&](uint32_t a, uint32_t b) {
    if (a >= keys.size() || b >= keys.size() || !keys[a].text || !keys[b].text) return false;
    const Key &ka = keys[a], &kb = keys[b];
    if (ka.number && kb.number) return ascending ? ka.value < kb.value : ka.value > kb.value;
    const int order = ka.text->compare(*kb.text);
    return ascending ? order < 0 : order > 0;
  };
  stableMergeSort(rows, before);
  return rows;
}

}  // namespace oc::model
