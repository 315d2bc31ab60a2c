/*
 * Checks the language catalogue against fixed expectations and against the grammars its rows name.
 * The tests walk the list held by Catalogue::instance(), or pick one entry by name and look into
 * its extensions. Grammar stems are then resolved through the Registry, so a change to a row and a
 * change to its grammar have to be made together.
 */
#include "highlight/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "highlight/highlight.h"
#include "highlight/grammar.h"

namespace {

using oc::hl::Catalogue;
using oc::hl::Language;

// The comparison is exact, case included. A nullptr result is an answer too: RequiredRows uses it
// to prove that a name is absent.
const Language *row(const std::string &name) {
  for (const Language &l : Catalogue::instance().languages())
    if (l.name == name) return &l;
  return nullptr;
}

bool lists(const Language &l, const std::string &ext) {
  for (const auto &e : l.extensions)
    if (e == ext) return true;
  return false;
}

TEST(Catalogue, NamesAreUniqueIgnoringCase) {
  std::set<std::string> seen;
  // insert() reports false in .second for a key already present, so two rows named "Foo" and "FOO"
  // would both become "foo" and the second would fail.
  for (const Language &l : Catalogue::instance().languages())
    EXPECT_TRUE(seen.insert(oc::hl::ascii_lower(l.name)).second) << l.name;
  // Without a lower bound, an empty catalogue would pass the loop above with nothing checked.
  EXPECT_GT(seen.size(), 200u);
}

TEST(Catalogue, RequiredRows) {
  struct Need {
    std::string name, grammar;
    std::vector<std::string> exts;
    bool hidden;
  };
  const Need needs[] = {
      {"Plain Text", "", {"txt"}, false},
      {"Markdown", "markdown", {"md", "mdown", "markdown", "markdn"}, false},
      {"HTML", "html", {"html", "htm", "shtml", "xhtml"}, false},
      {"Bourne Again Shell (bash)", "shellscript", {".bashrc", "sh"}, false},
      {"JSON (Terraform)", "json", {"tfstate"}, true},
      {"Separated Values", "csv", {"csv"}, false},
      {"Tab Separated Values", "tsv", {"tsv"}, false},
      {"CMake", "cmake", {"CMakeLists.txt"}, false},
  };
  for (const Need &n : needs) {
    const Language *l = row(n.name);
    // An ASSERT ends the test here, before the missing row is dereferenced below.
    ASSERT_NE(l, nullptr) << n.name;
    EXPECT_EQ(l->grammar, n.grammar) << n.name;
    EXPECT_EQ(l->hidden, n.hidden) << n.name;
    // A row may list further extensions; only these must be there. Whole file names such as
    // CMakeLists.txt count as extensions as well.
    for (const auto &e : n.exts) EXPECT_TRUE(lists(*l, e)) << n.name << " " << e;
  }
  EXPECT_FALSE(row("Bourne Again Shell (bash)")->first_line.empty());
  // The core's own table names are no grammar rows.
  EXPECT_EQ(row("CSV"), nullptr);
  EXPECT_EQ(row("TSV"), nullptr);
}

TEST(Catalogue, EveryGrammarLoadsWithItsScopeAndALicence) {
  for (const Language &l : Catalogue::instance().languages()) {
    EXPECT_FALSE(l.licence.empty()) << l.name;
    // The substring search also rejects LGPL and AGPL.
    EXPECT_EQ(l.licence.find("GPL"), std::string::npos) << l.name;
    EXPECT_EQ(l.licence.find("GNU"), std::string::npos) << l.name;
    // Rows such as Plain Text have no grammar to load, but the licence checks above still hold for
    // them.
    if (l.grammar.empty()) continue;
    const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(l.grammar);
    ASSERT_NE(g, nullptr) << l.grammar;
    EXPECT_EQ(g->scope_name(), l.scope) << l.grammar;
  }
}

TEST(Catalogue, FirstLinePatternsCompileAndSparePlainProse) {
  const char *prose[] = {
      "The quick brown fox jumps over the lazy dog.",
      "# Introduction",
      "Release notes for version 2.0",
      "<p>Hello</p>",
      "diff between the two files is small",
      "Tính năng mới của phiên bản này",
      "Hướng dẫn cài đặt: chạy lệnh sau",
      "Xin chào, đây là tệp văn bản thuần.",
      "// TODO: write the parser",
      "#!important note",
  };
  for (const Language &l : Catalogue::instance().languages()) {
    if (l.first_line.empty()) continue;
    EXPECT_NE(l.first_line_re, nullptr) << l.name << ": " << l.first_line;
  }
  // An empty string means that no language was recognised. Some samples come close on purpose:
  // "#!important note" starts like an interpreter line, and "diff between" like a diff header.
  for (const char *p : prose) EXPECT_EQ(oc::language_for_first_line(p), "") << p;
}

}  // namespace
