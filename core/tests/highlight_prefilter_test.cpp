#include "highlight/prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "highlight/engine.h"
#include "highlight/grammar.h"

namespace {

using oc::hl::analyse_pattern;

struct NeedleCase {
  std::string pattern;
  std::vector<std::string> needles;
};
class PrefilterNeedles : public testing::TestWithParam<NeedleCase> {};
TEST_P(PrefilterNeedles, Reads) {
  EXPECT_EQ(analyse_pattern(GetParam().pattern).needles, GetParam().needles);
}
INSTANTIATE_TEST_SUITE_P(
    Patterns, PrefilterNeedles,
    testing::Values(
        NeedleCase{"\\b(?:if|else|while)\\b", {"else", "if", "while"}},
        NeedleCase{"[a-z]+foo\\.", {"foo."}}, NeedleCase{"x{2,3}yz", {"xx"}},
        NeedleCase{"(`{3,}|~{3,})", {"```", "~~~"}}, NeedleCase{"(?<=a)bc(?=d)", {"bc"}},
        NeedleCase{"(?<name>ab)c", {"abc"}},
        // Whatever may change the meaning of a literal gives no needles.
        NeedleCase{"(?i)abc", {}}, NeedleCase{"(?x) a b c", {}}, NeedleCase{"ab?", {"a"}},
        NeedleCase{"a*", {}}, NeedleCase{"(a|.)", {}}, NeedleCase{"\\1abc", {"abc"}},
        NeedleCase{"[)]x", {")x"}}, NeedleCase{"(?(1)a|b)", {}}, NeedleCase{"\\qabc", {}},
        NeedleCase{"(?i:ab)cd", {"cd"}}, NeedleCase{"a{,2}b", {"b"}}, NeedleCase{"a{x}", {"a{x}"}},
        // Lookaheads and small literal classes hold text too.
        NeedleCase{"\\s*(?=\\{)", {"{"}}, NeedleCase{"x[({]", {"x(", "x{"}},
        NeedleCase{"(?!ab)c", {"c"}}, NeedleCase{"[a-c]x", {"x"}}, NeedleCase{"[^a]", {}}));

// Lines of several languages; every pattern of their grammars that matches
// one of them must keep that line as a candidate.
const char *kCorpus[] = {
    "#include <stdio.h>",
    "int main(int argc, char **argv) { return 0; }",
    "template <typename T> struct X : public Y<T> { virtual ~X() override = default; };",
    "auto s = R\"xy(a)\" b)xy\"; static_assert(sizeof(int) == 4, \"x\");",
    "def f(x, *args, **kw):  # comment",
    "    return f\"{x!r:>10}\" + b'\\x00' if x else None",
    "const re = /a+b/g; let t = `x${y}z`; async function* g() { yield await z; }",
    "export default class A extends B { #p = 1; static get q() { return this.#p; } }",
    "# Heading",
    "```js",
    "```",
    "> quote",
    "- [ ] item **bold** _it_ `code` [l](http://x)",
    "<!DOCTYPE html><html lang=\"en\"><script>var a = 1;</script><style>p{color:red}</style>",
    "if [ -f \"$HOME/.bashrc\" ]; then . ~/.bashrc; fi; cat <<EOF",
    "key: value # comment",
    "- { a: 1, b: [x, y] }",
    "---",
    "fn main() { let v: Vec<u8> = vec![1, 2]; println!(\"{}\", v.len()); }",
    "package main; import \"fmt\"; func main() { fmt.Println(\"hi\") }",
    "public static void main(String[] args) throws Exception { System.out.println(1); }",
    "<?php echo $x->y['z']; ?>",
    "SELECT a, COUNT(*) FROM t WHERE b = 'x' GROUP BY a;",
    "class Foo < Bar; def baz(*a, &b) = @q ||= :sym; end",
    "{\"a\": [1, 2.5e3, true, null, \"s\\u0041\"]}",
    "",
};

class PrefilterKeepsMatches : public testing::TestWithParam<std::string> {};
TEST_P(PrefilterKeepsMatches, EveryPatternOfTheGrammar) {
  const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(GetParam());
  ASSERT_NE(g, nullptr);
  oc::hl::OnigRegion *region = oc::hl::new_region();
  oc::hl::Searcher searcher;
  size_t checked = 0;
  for (const oc::hl::Rule &r : g->rules()) {
    for (const oc::hl::Regex *re : {r.match.get(), r.end.get()}) {
      if (!re || re->prefilter().needles.empty()) continue;
      oc::hl::OnigRegex compiled = re->get(true, true);
      if (!compiled) continue;
      for (const char *line : kCorpus) {
        std::string text = std::string(line) + "\n";
        const char *s = text.data(), *e = s + text.size();
        for (size_t pos = 0; pos <= text.size(); pos += 7) {
          int m = searcher.search(compiled, s, e, s + pos, region);
          if (m < 0) break;
          ++checked;
          EXPECT_TRUE(re->prefilter().may_match(std::string_view(text).substr(pos)))
              << re->source() << " on " << line;
        }
      }
    }
  }
  oc::hl::free_region(region);
  RecordProperty("matches_checked", static_cast<int>(checked));
}
std::vector<std::string> all_stems() {
  std::vector<std::string> out;
  std::string_view t = oc::hl::Registry::instance().data_file("languages.tsv");
  size_t i = 0;
  while (i < t.size()) {
    size_t nl = t.find('\n', i);
    std::string_view line = t.substr(i, nl - i);
    i = nl == std::string_view::npos ? t.size() : nl + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    std::string stem(line.substr(a + 1, b - a - 1));
    if (!stem.empty() && std::find(out.begin(), out.end(), stem) == out.end()) out.push_back(stem);
  }
  return out;
}
INSTANTIATE_TEST_SUITE_P(Grammars, PrefilterKeepsMatches, testing::ValuesIn(all_stems()));

TEST(Prefilter, TokenizingWithAndWithoutGivesTheSameScopes) {
  for (const char *stem : {"cpp", "javascript", "markdown", "html", "python"}) {
    const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(stem);
    ASSERT_NE(g, nullptr);
    oc::hl::Tokenizer fast(*g, true), slow(*g, false);
    std::vector<oc::hl::ScopeOp> a, b;
    for (const char *line : kCorpus) {
      std::string text = std::string(line) + "\n";
      ASSERT_EQ(fast.tokenize_line(text, a), slow.tokenize_line(text, b));
      ASSERT_EQ(a.size(), b.size()) << stem << ": " << line;
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].offset, b[i].offset);
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].scope, b[i].scope);
      }
    }
  }
}

}  // namespace
