/*
 * Turns the tab-separated language list into rows and an index from lower-cased extension to row
 * number. parse fills the index only after the rows are complete, and by_extension folds its
 * argument with the same ascii_lower, so both sides must keep using one folding. instance parses
 * the embedded list once and shares the result.
 */
#include "highlight/catalogue.h"

#include "highlight/grammar.h"

namespace oc::hl {
namespace {

// Empty pieces are kept so that columns hold their positions: "a,,b" cut at commas gives "a", ""
// and "b".
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (;;) {
    size_t p = s.find(sep);
    out.push_back(s.substr(0, p));
    if (p == std::string_view::npos) return out;
    s.remove_prefix(p + 1);
  }
}

}  // namespace

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Catalogue Catalogue::parse(std::string_view text) {
  Catalogue c;
  for (std::string_view line : split(text, '\n')) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> f = split(line, '\t');
    if (f.size() < 7 || f[0].empty()) continue;
    Language lang;
    lang.name = std::string(f[0]);
    lang.grammar = std::string(f[1]);
    lang.scope = std::string(f[2]);
    for (std::string_view e : split(f[3], ' '))
      if (!e.empty()) lang.extensions.emplace_back(e);
    lang.first_line = std::string(f[4]);
    if (!lang.first_line.empty()) {
      // A pattern that does not compile leaves first_line_re null, yet the row stays.
      if (OnigRegex re = compile_pattern(lang.first_line))
        lang.first_line_re.reset(re, free_pattern);
    }
    lang.hidden = f[5] == "hidden";
    lang.licence = std::string(f[6]);
    c.rows_.push_back(std::move(lang));
  }
  // Later rows overwrite earlier ones: if rows 2 and 5 both list "h", ext_ maps it to 5.
  for (size_t i = 0; i < c.rows_.size(); ++i)
    for (const std::string &e : c.rows_[i].extensions) c.ext_[ascii_lower(e)] = i;
  return c;
}

const Catalogue &Catalogue::instance() {
  static const Catalogue c = parse(Registry::instance().data_file("languages.tsv"));
  return c;
}

size_t Catalogue::by_extension(std::string_view entry) const {
  if (entry.empty()) return std::string_view::npos;
  auto it = ext_.find(ascii_lower(entry));
  return it == ext_.end() ? std::string_view::npos : it->second;
}

}  // namespace oc::hl
