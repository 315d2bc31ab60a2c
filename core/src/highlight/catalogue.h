// The language catalogue: the project's own list of languages (core/data/
// languages.tsv, embedded at build time), in the order every lookup relies on.
// Built once on first use, also when calls race, and read-only afterwards.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/regex.h"

namespace oc::hl {

struct Language {
  std::string name;
  std::string grammar;  // file stem in the package; empty for Plain Text
  std::string scope;
  std::vector<std::string> extensions;               // also whole file names ("Makefile")
  std::string first_line;                            // pattern source; empty for none
  std::shared_ptr<re_pattern_buffer> first_line_re;  // compiled pattern, null for none
  bool hidden = false;
  std::string licence;
};

class Catalogue {
 public:
  static const Catalogue &instance();
  // Parses the catalogue's text; rows that cannot be read are skipped.
  static Catalogue parse(std::string_view text);

  const std::vector<Language> &languages() const { return rows_; }
  // The last row listing `entry` among its extensions ignoring ASCII case, or npos.
  size_t by_extension(std::string_view entry) const;

 private:
  std::vector<Language> rows_;
  std::map<std::string, size_t, std::less<>> ext_;  // ASCII-lowered entry -> last row
};

std::string ascii_lower(std::string_view s);

}  // namespace oc::hl
