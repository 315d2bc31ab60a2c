/*
 * Reduces a grammar scope to a token kind by a linear scan of a fixed table. kind_for_scope()
 * walks the rows in order and leaves each comparison to is_prefix(), which accepts a rule only
 * where it ends at a dot or at the end of the scope. The table is constant, so the result depends
 * on the scope alone.
 */
#include "highlight/rules.h"

#include <array>
#include <utility>

namespace oc::hl {
namespace {

using Row = std::pair<std::string_view, TokenKind>;

// Order matters: the first matching row decides, so narrower scopes come
// before the wider ones they would otherwise fall under.
const std::array<Row, 33> &rule_table() {
  // Built once, on the first call. A row added here needs the count raised in both array types, or
  // the code does not compile.
  static const std::array<Row, 33> rows = {{
      {"comment", TokenKind::Comment},
      {"string", TokenKind::String},
      {"constant.character.escape", TokenKind::Constant},
      {"constant.numeric", TokenKind::Number},
      {"constant", TokenKind::Constant},
      {"support.constant", TokenKind::Constant},
      {"keyword.operator", TokenKind::Operator},
      {"keyword", TokenKind::Keyword},
      {"storage", TokenKind::Keyword},
      {"entity.name.function", TokenKind::Function},
      {"support.function", TokenKind::Function},
      {"variable.function", TokenKind::Function},
      {"meta.function-call.identifier", TokenKind::Function},
      {"entity.name.type", TokenKind::Type},
      {"entity.name.class", TokenKind::Type},
      {"entity.name.struct", TokenKind::Type},
      {"entity.name.enum", TokenKind::Type},
      {"entity.other.inherited-class", TokenKind::Type},
      {"support.type", TokenKind::Type},
      {"support.class", TokenKind::Type},
      {"entity.name.tag", TokenKind::Tag},
      {"entity.other.attribute-name", TokenKind::Attribute},
      {"support.type.property-name", TokenKind::Attribute},
      {"variable.parameter", TokenKind::Variable},
      {"variable.language", TokenKind::Constant},
      {"markup.heading", TokenKind::Heading},
      {"entity.name.section", TokenKind::Heading},
      {"markup.bold", TokenKind::Emphasis},
      {"markup.italic", TokenKind::Emphasis},
      {"markup.underline.link", TokenKind::Link},
      {"markup.raw", TokenKind::String},
      {"markup.inserted", TokenKind::Inserted},
      {"markup.deleted", TokenKind::Deleted},
  }};
  return rows;
}

bool is_prefix(std::string_view rule, std::string_view scope) {
  if (scope.size() < rule.size() || scope.compare(0, rule.size(), rule) != 0) return false;
  // The size test runs first, so the index is in range. The dot keeps "string" from matching
  // "strings.x".
  return scope.size() == rule.size() || scope[rule.size()] == '.';
}

}  // namespace

std::optional<TokenKind> kind_for_scope(std::string_view scope) {
  // "constant.numeric.integer" stops at "constant.numeric" and gives Number; with "constant"
  // placed above that row it would give Constant.
  for (const Row &r : rule_table())
    if (is_prefix(r.first, scope)) return r.second;
  return std::nullopt;
}

}  // namespace oc::hl
