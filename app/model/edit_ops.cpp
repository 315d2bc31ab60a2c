/*
 * Turns an editing command, a text and a selection into one TextEdit: the range to replace, its
 * replacement and the selection afterwards. The text itself is not changed. The entry point, edit,
 * clamps the selection, widens it to whole lines with lineBlock and passes both to the function
 * for the command; a result of nullopt means there is nothing to do. The helpers work on views
 * into the caller's text, which must stay alive during the call. Much of the code deals with a
 * last line that has no line break, which must not run into its neighbour.
 */
#include "model/edit_ops.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "model/line_range.h"
#include "model/string_table.h"
#include "model/word.h"

namespace oc::model {
namespace {

// One row per case, in declaration order: the case and its raw value.
constexpr std::array<std::pair<EditOp, QStringView>, 11> opTable = {{
    {EditOp::toggleComment, u"toggleComment"},
    {EditOp::duplicateLine, u"duplicateLine"},
    {EditOp::deleteLine, u"deleteLine"},
    {EditOp::moveLineUp, u"moveLineUp"},
    {EditOp::moveLineDown, u"moveLineDown"},
    {EditOp::indent, u"indent"},
    {EditOp::outdent, u"outdent"},
    {EditOp::joinLines, u"joinLines"},
    {EditOp::upperCase, u"upperCase"},
    {EditOp::lowerCase, u"lowerCase"},
    {EditOp::selectLine, u"selectLine"},
}};

// rawValue and label use a case's number as the index into opTable, so a row out of order would
// give a command another one's name; this stops the build instead.
constexpr bool tableInOrder() {
  for (std::size_t i = 0; i < opTable.size(); ++i)
    if (std::size_t(opTable[i].first) != i) return false;
  return true;
}
static_assert(tableInOrder(), "one row per case, in declaration order");

// Whitespace other than line breaks: space separators and the tab.
// (QString::trimmed() would also take \n, \r, \v, \f and the Unicode breaks.)
bool isSpace(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

// The second loop stops at b, so a string of spaces alone gives an empty view.
QStringView trimSpaces(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.sliced(b, e - b);
}

// Leading spaces and tabs only, the indentation a line comment lines up on.
qsizetype indentWidth(QStringView s) {
  qsizetype n = 0;
  while (n < s.size() && (s[n] == u' ' || s[n] == u'\t')) ++n;
  return n;
}

// Empty after trimming whitespace and line breaks.
bool isBlank(QStringView line) {
  return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

bool isBreak(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

QStringView withoutBreak(QStringView line) {
  // Tested first so that "\r\n" goes as one break; the test below would take only the "\n".
  if (line.endsWith(u"\r\n")) return line.chopped(2);
  if (!line.isEmpty() && isBreak(line.back())) return line.chopped(1);
  return line;
}

QString concat(std::initializer_list<QStringView> parts) {
  qsizetype size = 0;
  for (const QStringView p : parts) size += p.size();
  QString out;
  out.reserve(size);
  for (const QStringView p : parts) out += p;
  return out;
}

bool endsWithLf(QStringView s) { return s.endsWith(u'\n'); }

// The range must lie inside the text; edit ensures that by clamping the selection before it
// derives any block.
QStringView slice(QStringView text, Utf16Range r) { return text.sliced(r.location, r.length); }

Utf16Range lineAt(QStringView text, qsizetype pos) {
  const LineSpan span = lineRange(text, pos);
  return {span.start, span.length()};
}

// The selection that keeps replaced lines selected, without their last
// line break.
Utf16Range selectedLines(qsizetype location, const QString &replacement) {
  // For location 10 and "a\nb\n" this is {10, 3}: the final break stays outside, so the selection
  // does not reach the next line.
  return {location, replacement.size() - (endsWithLf(replacement) ? 1 : 0)};
}

// Languages with a closing token get one pair around the whole block; the others get a token on
// each line that is not blank.
TextEdit toggleComment(QStringView text, Utf16Range block, Utf16Range sel,
                       const QString &language) {
  const QStringView blockText = slice(text, block);
  const CommentToken token = commentToken(language);
  const QStringView open = token.open;

  if (token.close) {
    const QStringView close = *token.close;
    const QStringView body = endsWithLf(blockText) ? blockText.chopped(1) : blockText;
    // The final break is set aside and added back last, so the closing token lands on the last
    // line of text and not below it.
    const QStringView trailer = endsWithLf(blockText) ? u"\n" : u"";
    const QStringView lead = body.first(indentWidth(body));
    const QStringView core = trimSpaces(body);
    QString result;
    if (core.startsWith(open) && core.endsWith(close)) {
      // Tokens that overlap ("<!-->") leave nothing inside.
      QStringView inner;
      if (core.size() >= open.size() + close.size())
        inner = core.sliced(open.size(), core.size() - open.size() - close.size());
      if (inner.startsWith(u' ')) inner = inner.sliced(1);
      if (inner.endsWith(u' ')) inner.chop(1);
      result = concat({lead, inner, trailer});
    } else {
      result = concat({lead, open, u" ", body.sliced(lead.size()), u" ", close, trailer});
    }
    return {block, result, selectedLines(block.location, result)};
  }

  const QList<QStringView> lines = split(blockText);
  bool anyText = false, allCommented = true;
  qsizetype indent = -1;
  for (const QStringView line : lines) {
    // Blank lines have no say: they neither prevent uncommenting nor pull the common indentation
    // to 0.
    if (isBlank(line)) continue;
    anyText = true;
    if (!trimSpaces(line).startsWith(open)) allCommented = false;
    const qsizetype w = indentWidth(line);
    // The smallest indentation wins, with -1 standing for no line seen yet. It is no wider than
    // that of any line with text, so cutting at it below removes nothing but white space from the
    // front.
    indent = indent < 0 ? w : std::min(indent, w);
  }
  // One line without the token is enough to comment the whole block, which gives lines already
  // commented a second token. A block of blank lines is copied as it is.
  const bool uncomment = anyText && allCommented;
  indent = std::max<qsizetype>(indent, 0);

  QString result;
  result.reserve(blockText.size() + lines.size() * (open.size() + 1));
  for (const QStringView line : lines) {
    if (isBlank(line)) {
      result += line;
    } else if (uncomment) {
      // Only white space precedes the token here, so the first hit is the right one. For "  // a",
      // at is 2 and cut grows from 2 to 3, which leaves "  a".
      const qsizetype at = line.indexOf(open);
      qsizetype cut = open.size();
      if (at + cut < line.size() && line[at + cut] == u' ') ++cut;
      result += line.first(at);
      result += line.sliced(at + cut);
    } else {
      // Tokens line up at the common indentation: "  a" and "    b" have indent 2 and become "  //
      // a" and "  //   b".
      result += line.first(indent);
      result += open;
      result += u' ';
      result += line.sliced(indent);
    }
  }
  // A selection grows to the changed lines, while a caret moves by the change in length.
  // Uncommenting "// a" at 0 with the caret at 1 would give -2, so the block's start is the lower
  // limit.
  const Utf16Range selection =
      sel.length > 0
          ? selectedLines(block.location, result)
          : Utf16Range{std::max(block.location, sel.location + (result.size() - block.length)), 0};
  return {block, result, selection};
}

TextEdit duplicateLine(QStringView text, Utf16Range block, Utf16Range sel) {
  const QStringView blockText = slice(text, block);
  // The copy goes after the block. A last line without a break needs one in front: "ab" with the
  // caret at 1 gets "\nab" inserted, and the caret moves by 3 to the same place in the copy.
  const QString insert = endsWithLf(blockText) ? blockText.toString() : concat({u"\n", blockText});
  return {{block.end(), 0}, insert, {sel.location + insert.size(), sel.length}};
}

TextEdit deleteLine(QStringView text, Utf16Range block) {
  Utf16Range range = block;
  // A last line without a break takes the break before it along, or an empty line would remain: in
  // "a\nb", deleting "b" replaces {1, 2} and leaves "a".
  if (!endsWithLf(slice(text, block)) && block.location > 0)
    range = {block.location - 1, block.length + 1};
  return {range, QString(), {range.location, 0}};
}

std::optional<TextEdit> moveLineUp(QStringView text, Utf16Range block, Utf16Range sel) {
  if (block.location == 0) return std::nullopt;
  const Utf16Range prev = lineAt(text, block.location - 1);
  QStringView blockText = slice(text, block);
  QStringView prevText = slice(text, prev);
  QString replacement = blockText.toString();
  // When the block is the unterminated last line, the break changes sides: "a\nb" becomes "b\na",
  // so the length stays the same and the text still ends without a break.
  if (!endsWithLf(blockText)) {
    replacement += u'\n';
    if (endsWithLf(prevText)) prevText.chop(1);
  }
  replacement += prevText;
  return TextEdit{{prev.location, prev.length + block.length},
                  replacement,
                  {sel.location - prev.length, sel.length}};
}

std::optional<TextEdit> moveLineDown(QStringView text, Utf16Range block, Utf16Range sel) {
  // Nothing follows the block. The empty line after a final break does not count as a line to swap
  // with.
  if (block.end() >= text.size()) return std::nullopt;
  const Utf16Range next = lineAt(text, block.end());
  QStringView blockText = slice(text, block);
  QString replacement = slice(text, next).toString();
  // The line below may be the unterminated last one; it then receives a break and the block gives
  // up its own, the mirror image of moveLineUp.
  if (!endsWithLf(replacement)) {
    replacement += u'\n';
    if (endsWithLf(blockText)) blockText.chop(1);
  }
  // Measured after the break is added, so the selection moves by exactly what now stands before
  // the block.
  const qsizetype moved = replacement.size();
  replacement += blockText;
  return TextEdit{{block.location, block.length + next.length},
                  replacement,
                  {sel.location + moved, sel.length}};
}

// map receives each line with its break and must append everything that is to remain. Afterwards
// the whole block is selected, even if there was only a caret.
template <class Map>
TextEdit mapLines(QStringView text, Utf16Range block, Map map) {
  QString result;
  result.reserve(block.length + block.length / 8 + 4);
  for (const QStringView line : split(slice(text, block))) map(line, result);
  return {block, result, selectedLines(block.location, result)};
}

TextEdit joinLines(QStringView text, Utf16Range block, Utf16Range sel) {
  Utf16Range range = sel;
  // A caret joins its line with the next one; a selection is joined exactly as it stands, without
  // widening to whole lines.
  if (sel.length == 0) {
    range = block;
    if (block.end() < text.size())
      range = {block.location, lineAt(text, block.end()).end() - block.location};
  }
  QStringView joined = slice(text, range);
  // The final break is kept out of the joining and restored, so the result does not run into the
  // line that follows.
  const bool trailer = endsWithLf(joined);
  if (trailer) joined.chop(1);
  QString result;
  bool first = true;
  for (QStringView piece : joined.tokenize(u'\n')) {
    // The first piece keeps its indentation, later ones are trimmed and empty ones dropped: "  a\n
    // b\n" becomes "  a b\n".
    if (!first) piece = trimSpaces(piece);
    first = false;
    if (piece.isEmpty()) continue;
    if (!result.isEmpty()) result += u' ';
    result += piece;
  }
  if (trailer) result += u'\n';
  return {range, result, {range.location, 0}};
}

std::optional<TextEdit> changeCase(QStringView text, Utf16Range sel, bool upper) {
  // Without a selection the word at the caret is converted, and where there is none nothing
  // happens.
  const Utf16Range target = sel.length > 0 ? sel : word(text, sel.location);
  if (target.length == 0) return std::nullopt;
  // Full, locale-independent mappings: "ß" becomes "SS".
  const QString source = slice(text, target).toString();
  const QString converted = upper ? source.toUpper() : source.toLower();
  // The length comes from the converted text, since it can change: a selected "ß" is 1 unit, its
  // "SS" is 2.
  return TextEdit{target, converted, {target.location, converted.size()}};
}

}  // namespace

const std::array<EditOp, 11> &allEditOps() {
  static const std::array<EditOp, 11> cases = [] {
    std::array<EditOp, 11> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = opTable[i].first;
    return all;
  }();
  return cases;
}

QString rawValue(EditOp op) { return opTable[std::size_t(op)].second.toString(); }

std::optional<EditOp> editOpFromRaw(QStringView raw) {
  for (const auto &[op, name] : opTable)
    if (name == raw) return op;
  return std::nullopt;
}

QString label(EditOp op) { return L::t(concat({u"op.", opTable[std::size_t(op)].second})); }

Utf16Range lineBlock(QStringView text, Utf16Range range) {
  qsizetype length = range.length;
  const qsizetype end = range.location + length;
  // A selection that ends just after a break should not count the line below. In "a\nb\n", {0, 2}
  // shrinks to length 1 and so ends within the first line.
  if (length > 0 && end > 0 && end <= text.size() && text[end - 1] == u'\n') --length;
  const LineSpan span = lineRange(text, range.location, length);
  return {span.start, span.length()};
}

QList<QStringView> split(QStringView text) {
  QList<QStringView> lines;
  for (qsizetype pos = 0; pos < text.size();) {
    // Each search starts where the last line ended, so breaks stay with their lines. An empty text
    // gives an empty list.
    const LineSpan span = lineRange(text, pos);
    lines.append(text.sliced(span.start, span.length()));
    pos = span.end;
  }
  return lines;
}

// The returned views point at string literals, so they outlive the call.
CommentToken commentToken(const QString &language) {
  static constexpr QStringView hashLanguages[] = {
      u"python",     u"ruby",       u"shell",     u"bash",   u"bourne again shell (bash)",
      u"yaml",       u"toml",       u"perl",      u"r",      u"makefile",
      u"dockerfile", u"powershell", u"nim",       u"elixir", u"julia",
      u"crystal",    u"cmake",      u"gitignore", u"nix",    u"fish",
      u"zsh",        u"graphql",    u"properties"};
  static constexpr QStringView dashLanguages[] = {u"sql", u"lua",  u"haskell",    u"elm",
                                                  u"ada", u"vhdl", u"applescript"};
  static constexpr QStringView semicolonLanguages[] = {u"lisp", u"clojure",  u"scheme",
                                                       u"ini",  u"assembly", u"racket"};
  static constexpr QStringView percentLanguages[] = {u"latex", u"tex", u"erlang", u"matlab",
                                                     u"prolog"};
  static constexpr QStringView quoteLanguages[] = {u"visual basic", u"vb.net"};
  const auto among = [](QStringView name, const auto &list) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
  };

  const QString name = language.toLower();
  const CommentToken markup{u"<!--", QStringView(u"-->")};
  // These match anywhere in the name, so "xhtml" counts too; the lists below need the whole name.
  // An unlisted language gets "//".
  if (name.contains(u"html") || name.contains(u"xml") || name.contains(u"markdown") ||
      name == u"svg" || name.contains(u"vue"))
    return markup;
  if (name == u"css") return {u"/*", QStringView(u"*/")};
  if (among(name, hashLanguages)) return {u"#", std::nullopt};
  if (among(name, dashLanguages)) return {u"--", std::nullopt};
  if (among(name, semicolonLanguages)) return {u";", std::nullopt};
  if (among(name, percentLanguages)) return {u"%", std::nullopt};
  if (among(name, quoteLanguages)) return {u"'", std::nullopt};
  return {u"//", std::nullopt};
}

std::optional<TextEdit> edit(EditOp op, QStringView text, Utf16Range sel, const QString &language) {
  const qsizetype size = text.size();
  // Fields set directly can still hold a negative value.
  const qsizetype location = std::clamp<qsizetype>(sel.location, 0, size);
  // Cuts the length to what is left after location: with size 5, {3, 10} becomes {3, 2}.
  const Utf16Range clamped{location, std::min(sel.length, std::max<qsizetype>(0, size - location))};
  const Utf16Range block = lineBlock(text, clamped);

  switch (op) {
    case EditOp::toggleComment:
      return toggleComment(text, block, clamped, language);
    case EditOp::duplicateLine:
      return duplicateLine(text, block, clamped);
    case EditOp::deleteLine:
      return deleteLine(text, block);
    case EditOp::moveLineUp:
      return moveLineUp(text, block, clamped);
    case EditOp::moveLineDown:
      return moveLineDown(text, block, clamped);
    case EditOp::indent:
      return mapLines(text, block, [](QStringView line, QString &out) {
        // Empty lines get no indentation, which would only be trailing spaces.
        if (!withoutBreak(line).isEmpty()) out += u"    ";
        out += line;
      });
    case EditOp::outdent:
      return mapLines(text, block, [](QStringView line, QString &out) {
        // Removes one tab or up to four spaces, never both; a line with less indentation loses
        // what it has.
        qsizetype cut = 0;
        if (line.startsWith(u'\t'))
          cut = 1;
        else
          while (cut < 4 && cut < line.size() && line[cut] == u' ') ++cut;
        out += line.sliced(cut);
      });
    case EditOp::joinLines:
      return joinLines(text, block, clamped);
    case EditOp::upperCase:
      return changeCase(text, clamped, true);
    case EditOp::lowerCase:
      return changeCase(text, clamped, false);
    case EditOp::selectLine:
      // Replaces nothing with nothing; only the selection changes, to the whole block with its
      // break.
      return TextEdit{{block.location, 0}, QString(), block};
  }
  return std::nullopt;
}

}  // namespace oc::model
