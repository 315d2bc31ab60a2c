/*
 * Colours a text by tokenizing its lines and merging the scopes in force into spans, and finds
 * languages by name, path or first line. highlight goes from the language to a catalogue row to a
 * grammar, then run_highlight feeds one Tokenizer the lines in order, because each line starts
 * from the state left before it. SpanBuilder keeps the stack of open scopes across lines and
 * gathers the spans.
 */
#include "highlight/highlight.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "highlight/catalogue.h"
#include "highlight/engine.h"
#include "highlight/rules.h"
#include "frame/util.h"

namespace oc {
namespace {

using hl::Catalogue;
using hl::Language;

constexpr size_t npos = std::string_view::npos;

std::string unicode_lower(std::string_view s) {
  icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
  // The root locale makes the result independent of the process's default locale; a Turkish one
  // would lower "I" to a dotless letter.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

// The catalogue row highlighting `language`: exact name (last wins), name
// ignoring ASCII case (first wins), then an extension (last wins).
size_t choose_row(const Catalogue &cat, const std::string &language) {
  const auto &rows = cat.languages();
  for (size_t i = rows.size(); i-- > 0;)
    if (rows[i].name == language) return i;
  std::string lowered = hl::ascii_lower(language);
  for (size_t i = 0; i < rows.size(); ++i)
    if (hl::ascii_lower(rows[i].name) == lowered) return i;
  return cat.by_extension(language);
}

// Walks the engine's scope operations line by line and turns the scopes in
// force over each stretch of text into merged spans.
class SpanBuilder {
 public:
  explicit SpanBuilder(const std::string &text) : map_(text) {}

  void push(std::string_view scope) { stack_.push_back(kind_of(scope)); }
  void pop() {
    if (!stack_.empty()) stack_.pop_back();
  }
  // Gives bytes a to b of the line at base the kind of the innermost scope that has one, looking
  // through scopes without. With the kinds [A, none] on the stack the stretch becomes A; when no
  // open scope has a kind, no span is made.
  void segment(size_t base, size_t a, size_t b) {
    if (a >= b) return;
    std::optional<TokenKind> kind;
    for (size_t i = stack_.size(); i-- > 0;) {
      if (stack_[i]) {
        kind = stack_[i];
        break;
      }
    }
    if (!kind) return;
    uint32_t s = map_.at(base + a), e = map_.at(base + b);
    // A span that touches the last one and has its kind extends it, so spans that touch differ in
    // kind.
    if (!spans_.empty() && spans_.back().kind == *kind && spans_.back().end == s) {
      spans_.back().end = e;
    } else {
      spans_.push_back({s, e, *kind});
    }
  }
  std::vector<HighlightSpan> take() { return std::move(spans_); }

 private:
  // The engine's scope names are views of a few stored strings, so the kind
  // is remembered by where the name lies; equal text elsewhere only costs
  // another lookup.
  std::optional<TokenKind> kind_of(std::string_view scope) {
    const uint64_t at = reinterpret_cast<uintptr_t>(scope.data()) + scope.size();
    // The shift by 54 leaves a slot from 0 to 1023, matching kMemo. Two names that fall on the
    // same slot overwrite each other, which the comparison below detects.
    const size_t slot = static_cast<size_t>((at * 0x9E3779B97F4A7C15ull) >> 54);  // 10 bits
    Memo &m = memo_[slot];
    // Address and length identify a name only while its storage lives, so one builder must not
    // outlast its tokenizer and then be fed by another.
    if (m.data == scope.data() && m.size == scope.size()) return m.kind;
    m = {scope.data(), scope.size(), hl::kind_for_scope(scope)};
    return m.kind;
  }

  static constexpr size_t kMemo = 1024;
  struct Memo {
    const char *data = nullptr;
    size_t size = 0;
    std::optional<TokenKind> kind;
  };

  U16Map map_;
  std::vector<std::optional<TokenKind>> stack_;  // the kind each scope maps to
  std::vector<Memo> memo_ = std::vector<Memo>(kMemo);
  std::vector<HighlightSpan> spans_;
};

void run_highlight(const std::string &text, const hl::Grammar &grammar, SpanBuilder &out) {
  hl::Tokenizer tokenizer(grammar);
  std::vector<hl::ScopeOp> ops;
  size_t base = 0;
  while (base < text.size()) {
    size_t nl = text.find('\n', base);
    // The line feed belongs to its line: "ab\ncd" is cut into bytes 0 to 3 and 3 to 5.
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    std::string_view line(text.data() + base, end - base);
    if (!tokenizer.tokenize_line(line, ops)) {
      // The line stays uncoloured; the scopes around it stay open for the next.
      base = end;
      continue;
    }
    size_t prev = 0;
    for (const hl::ScopeOp &op : ops) {
      // Text before an operation belongs to the scopes open until then, so its stretch is closed
      // before the stack changes.
      out.segment(base, prev, op.offset);
      if (op.kind == hl::ScopeOp::Push)
        out.push(op.scope);
      else
        out.pop();
      prev = op.offset;
    }
    // The closing stretch leaves out the line feed: for "ab\n" content is 2.
    size_t content = line.size() - (nl == std::string::npos ? 0 : 1);
    out.segment(base, prev, std::max(prev, content));
    base = end;
  }
}

}  // namespace

std::vector<HighlightSpan> highlight(const std::string &text, const std::string &language) {
  if (text.size() > kMaxHighlightBytes) return {};
  if (language == "Plain Text" || language == "CSV" || language == "TSV") return {};
  // Declared outside the try block so that spans gathered before an exception can still be
  // returned.
  SpanBuilder spans(text);
  try {
    const Catalogue &cat = Catalogue::instance();
    size_t row = choose_row(cat, language);
    if (row == npos) return {};
    const Language &lang = cat.languages()[row];
    if (lang.grammar.empty()) return {};
    const hl::Grammar *grammar = hl::Registry::instance().find_stem(lang.grammar);
    if (!grammar) return {};
    run_highlight(text, *grammar, spans);
  } catch (...) {
    // Out of memory or a fault inside the engine: the spans made so far stand.
  }
  return spans.take();
}

std::vector<std::string> language_names() {
  std::vector<std::string> names;
  for (const Language &l : Catalogue::instance().languages())
    if (!l.hidden) names.push_back(l.name);
  names.push_back("CSV");
  names.push_back("TSV");
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  // std::move is only a cast here; the name is moved when the pair is built, after its key has
  // been computed.
  for (std::string &n : names) keyed.emplace_back(unicode_lower(n), std::move(n));
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto &[key, name] : keyed)
    if (out.empty() || out.back() != name) out.push_back(std::move(name));
  return out;
}

std::string language_for_path_impl(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string lowered = unicode_lower(name);
  size_t dot = lowered.rfind('.');
  // Only the last dot counts: "a.tar.gz" gives "gz" and ".bashrc" gives "bashrc".
  std::string ext = dot == std::string::npos ? std::string() : lowered.substr(dot + 1);
  if (ext == "csv") return "CSV";
  if (ext == "tsv" || ext == "tab") return "TSV";
  const Catalogue &cat = Catalogue::instance();
  // The whole name goes first, so an entry for "CMakeLists.txt" would win over one for "txt".
  for (const std::string *entry : {&name, &lowered, &ext}) {
    size_t row = cat.by_extension(*entry);
    if (row != npos) return cat.languages()[row].name;
  }
  return "Plain Text";
}

std::string language_for_path(const std::string &path) { return language_for_path_impl(path); }

std::string language_for_first_line(const std::string &line) {
  std::string_view l = line;
  if (l.starts_with("\xEF\xBB\xBF")) l.remove_prefix(3);
  std::string repaired;
  if (!is_valid_utf8(l)) {
    // repaired owns the bytes that l views from here on, so it must live until the searches are
    // done.
    repaired = utf8_lossy(l);
    l = repaired;
  }
  const auto &rows = Catalogue::instance().languages();
  hl::Searcher searcher;
  hl::OnigRegion *region = hl::new_region();
  std::string found;
  // Going from the last row back lets the later row win when several patterns match. A negative
  // result just moves on to the next row.
  for (size_t i = rows.size(); i-- > 0;) {
    if (!rows[i].first_line_re) continue;
    int r = searcher.search(rows[i].first_line_re.get(), l.data(), l.data() + l.size(), l.data(),
                            region);
    if (r >= 0) {
      found = rows[i].name;
      break;
    }
  }
  hl::free_region(region);
  return found;
}

}  // namespace oc
