// Whole numbers as text for labels and titles: always ASCII digits, whatever
// the user's locale, and never through printf.
#pragma once

#include <QString>
#include <charconv>

namespace oc::model {

inline QString decimalText(long long number) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  return QString::fromLatin1(digits, end - digits);
}

}  // namespace oc::model
