// Globs in gitignore syntax and the rule lists built from them: ignore files
// and the include/exclude lists of a folder search.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/lib.h"

namespace oc {

// One glob matched against a whole relative path with "/" separators. "*" and
// "?" never match "/"; "**/" at the start, "/**" at the end and "/**/" between
// components cross folders; "[...]" (negated by "!" or "^"), "{a,b}" and "\"
// escapes as in ripgrep's globs. Matching simulates every way through the
// glob at once, one character of the path at a time: its cost is the path's
// length times the glob's, whatever the glob, and it never gives up.
struct GlobProgram;
class Glob {
 public:
  // Fails with the reason alone ("unclosed character class; missing ']'").
  static Result<Glob> compile(std::string_view glob);
  bool matches(std::string_view path) const;

 private:
  enum class Kind { Exact, Basename, BasenameSuffix, Everything, Pattern };
  Kind kind_ = Kind::Pattern;
  std::string literal_;
  std::shared_ptr<const GlobProgram> code_;  // the compiled pattern of Kind::Pattern
};

enum class Verdict { None, Ignore, Whitelist };

// The lines of one ignore file (or of an include/exclude list), matched against
// paths relative to the folder they belong to; the last matching line decides.
class RuleList {
 public:
  // Adds one line: blank lines and "#" comments are nothing; a glob that does
  // not compile fails with "error parsing glob '{line}': {why}".
  Status add_line(std::string_view line);
  // Adds every line of an ignore file, skipping lines that do not compile or
  // are not UTF-8. A missing or unreadable file adds nothing.
  void add_file(const std::string &path);
  // The same for the text of such a file.
  void add_text(std::string_view text);

  Verdict match(std::string_view rel, bool is_dir) const;
  bool empty() const { return rules_.empty(); }
  // Lines without a leading "!".
  size_t plain_count() const { return plain_; }

 private:
  struct Rule {
    Glob glob;
    bool negated = false;
    bool dir_only = false;
  };
  std::vector<Rule> rules_;
  size_t plain_ = 0;
};

}  // namespace oc
