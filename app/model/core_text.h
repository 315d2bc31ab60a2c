// Crossing between the model's QString and the core's UTF-8 std::string.
// Positions need no conversion: the core counts UTF-16 code units, which are
// QString indices as they are. Converting costs about 1 ms per MB, so texts
// are converted only for a call, never kept in both forms.
#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "core_client.h"

namespace oc::model {

inline std::string toCore(const QString &text) { return text.toStdString(); }

inline QString fromCore(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::optional<std::string> optionalToCore(const std::optional<QString> &text) {
  if (!text) return std::nullopt;
  return toCore(*text);
}

inline std::optional<QString> optionalFromCore(const std::optional<std::string> &text) {
  if (!text) return std::nullopt;
  return fromCore(*text);
}

// The message a failure shows the user: the core's own message unchanged
// (no "I/O error" prefix), any other exception's description.
inline QString errorText(const std::exception &error) {
  if (auto *core = dynamic_cast<const oc::client::CodeError *>(&error))
    return fromCore(core->msg());
  return fromCore(error.what());
}

}  // namespace oc::model
