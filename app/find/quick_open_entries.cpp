/*
 * Keeps a file listing in two parallel encodings and answers queries from them, so reset has to
 * run before rows can return anything.
 */
#include "find/quick_open_entries.h"

#include "core_client.h"
#include "model/core_text.h"

namespace oc::find {

void QuickOpenEntries::reset(QStringList entries) {
  all_ = std::move(entries);
  utf8_.clear();
  utf8_.reserve(size_t(all_.size()));
  for (const QString &entry : all_) utf8_.push_back(oc::model::toCore(entry));
}

QStringList QuickOpenEntries::rows(const QString &query) const {
  // The min is needed: first() requires a count no larger than the list.
  if (query.isEmpty()) return all_.first(std::min(all_.size(), kRowLimit));
  const std::vector<std::string> found =
      oc::client::fuzzyFilter(utf8_, oc::model::toCore(query), uint32_t(kRowLimit));
  QStringList out;
  out.reserve(qsizetype(found.size()));
  for (const std::string &entry : found) out.append(oc::model::fromCore(entry));
  return out;
}

}  // namespace oc::find
