// The files the build embeds for highlighting: the language catalogue, the
// injection list and every grammar they name (see core/cmake/highlight.cmake).
#pragma once

#include <string_view>
#include <vector>

namespace oc::hl {

struct EmbeddedFile {
  std::string_view name;       // "languages.tsv", "injections.tsv" or a grammar's file stem
  std::string_view scope;      // the grammar's scope name; empty for the data files
  std::string_view inject_to;  // scopes the grammar is injected into, space-separated
  std::string_view bytes;
};

std::vector<EmbeddedFile> embedded_files();

}  // namespace oc::hl
