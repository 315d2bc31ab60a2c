// The page field's rule: a whole decimal number, an optional sign and ASCII
// digits only, within the signed 64-bit range; anything else is no number.
#pragma once

#include "model/number_text.h"
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace oc::viewers {

std::optional<std::int64_t> parsePageNumber(QStringView text);

// The 0-based page index for a typed 1-based number, clamped to the pages in
// 64 bits first, so no subtraction is made on an unchecked value. pageCount
// must be at least 1.
int pageIndexForNumber(std::int64_t number, int pageCount);

// A number as the reader shows it (page numbers, hit counts).
using oc::model::decimalText;

}  // namespace oc::viewers
