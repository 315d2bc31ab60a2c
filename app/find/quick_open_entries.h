// The entries Go to File filters: every path of one listing, held once as
// QString for the rows and once as UTF-8 for the core's fuzzy filter, so a
// keystroke converts only the at most 200 rows it shows.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace oc::find {

class QuickOpenEntries {
 public:
  // Never more rows than this, filtered or not.
  static constexpr qsizetype kRowLimit = 200;

  void reset(QStringList entries);
  const QStringList &all() const { return all_; }

  // An empty query: the first 200 entries in listing order; otherwise the
  // fuzzy matches over every entry, best first, at most 200.
  QStringList rows(const QString &query) const;

 private:
  QStringList all_;
  std::vector<std::string> utf8_;
};

}  // namespace oc::find
