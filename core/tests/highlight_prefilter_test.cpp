/*
 * Checks that the shortcuts which spare regex searches never lose a match. Small patterns are
 * first compared with the literals expected from them; then the patterns of each grammar listed in
 * languages.tsv are really searched over kCorpus, and every match found must be one that the
 * prefilter and the start set let through. Finally two tokenizers, one with the prefilter and one
 * without, run over the same lines and must give equal scope operations. The corpus checks are
 * one-sided: letting too much through costs only time and passes, while ruling out a real match
 * fails.
 */
#include "highlight/prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "corpus_files.h"
#include "highlight/engine.h"
#include "highlight/grammar.h"

namespace {

using oc::hl::analyse_pattern;

// Whole vectors are compared, so order counts: if|else|while is expected as else, if, while. An
// empty list means that the pattern gives no literal to rule a line out by.
struct NeedleCase {
  std::string pattern;
  std::vector<std::string> needles;
};
class PrefilterNeedles : public testing::TestWithParam<NeedleCase> {};
TEST_P(PrefilterNeedles, Reads) {
  EXPECT_EQ(analyse_pattern(GetParam().pattern).needles, GetParam().needles);
}
// A needle list is right when every match holds at least one of its entries. "x{2,3}yz" has at
// least two x, hence "xx"; "ab?" may end after the a, hence "a" alone; "(a|.)" has a branch that
// matches nearly anything, hence nothing. In "(?i)x[+*]=" the letter is dropped because its case
// may vary, and the two class members give "*=" and "+=".
INSTANTIATE_TEST_SUITE_P(
    Patterns, PrefilterNeedles,
    testing::Values(
        NeedleCase{"\\b(?:if|else|while)\\b", {"else", "if", "while"}},
        NeedleCase{"[a-z]+foo\\.", {"foo."}}, NeedleCase{"x{2,3}yz", {"xx"}},
        NeedleCase{"(`{3,}|~{3,})", {"```", "~~~"}}, NeedleCase{"(?<=a)bc(?=d)", {"bc"}},
        NeedleCase{"(?<name>ab)c", {"abc"}},
        // Whatever may change the meaning of a literal gives no needles.
        NeedleCase{"(?x) a b c", {}}, NeedleCase{"ab?", {"a"}},
        NeedleCase{"a*", {}}, NeedleCase{"(a|.)", {}}, NeedleCase{"\\1abc", {"abc"}},
        NeedleCase{"[)]x", {")x"}}, NeedleCase{"(?(1)a|b)", {}}, NeedleCase{"\\qabc", {}},
        // Under case folding only ASCII characters other than letters stay
        // literal, to the end of the group that holds the option.
        NeedleCase{"(?i)abc", {}}, NeedleCase{"(?i:ab)cd", {"cd"}},
        NeedleCase{"(?i)(\\s*(html|css))(`)", {"`"}}, NeedleCase{"(?i)x[+*]=", {"*=", "+="}},
        NeedleCase{"(?i)[ab]:", {":"}}, NeedleCase{"(?i)\u00e9\\:\u00e9", {":"}},
        NeedleCase{"a(?i)b|:c", {":", "a"}}, NeedleCase{"x(?:(?i)y)zw", {"zw"}}, NeedleCase{"a{,2}b", {"b"}}, NeedleCase{"a{x}", {"a{x}"}},
        // {n,m} with n > m is the possessive {m,n}: here it may take nothing.
        NeedleCase{"x{1,0}abc", {"abc"}},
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

// The parameter is a grammar stem from all_stems(), so each grammar is a test of its own.
class PrefilterKeepsMatches : public testing::TestWithParam<std::string> {};
TEST_P(PrefilterKeepsMatches, EveryPatternOfTheGrammar) {
  const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(GetParam());
  ASSERT_NE(g, nullptr);
  // The region is allocated after the assertion, so an early return has nothing to release. From
  // here on the function must run through to free_region(), which is why the loops use EXPECT and
  // continue, not ASSERT.
  oc::hl::OnigRegion *region = oc::hl::new_region();
  oc::hl::Searcher searcher;
  size_t checked = 0;
  for (const oc::hl::Rule &r : g->rules()) {
    for (const oc::hl::Regex *re : {r.match.get(), r.end.get()}) {
      // A rule may lack either pattern, and one without needles rules nothing out, so there is no
      // claim to test.
      if (!re || re->prefilter().needles.empty()) continue;
      oc::hl::OnigRegex compiled = re->get(true, true);
      if (!compiled) continue;
      for (const char *line : kCorpus) {
        // The line feed is added because the engine takes its lines with one, and patterns may
        // match it.
        std::string text = std::string(line) + "\n";
        const char *s = text.data(), *e = s + text.size();
        // Starts 0, 7, 14 and so on sample searches that resume within a line. Stepping by bytes
        // relies on the corpus being ASCII; in other text a start could fall inside a character.
        for (size_t pos = 0; pos <= text.size(); pos += 7) {
          int m = searcher.search(compiled, s, e, s + pos, region);
          if (m < 0) break;
          ++checked;
          // Only the text from pos on is offered, although a lookbehind may read what lies before
          // it. Literals of a lookbehind therefore must not become needles: "(?<=a)bc(?=d)" gives
          // "bc" alone.
          EXPECT_TRUE(re->prefilter().may_match(std::string_view(text).substr(pos)))
              << re->source() << " on " << line;
        }
      }
    }
  }
  oc::hl::free_region(region);
  // A grammar whose patterns match nothing in the corpus passes with 0, and the recorded count
  // makes that visible in the test report.
  RecordProperty("matches_checked", static_cast<int>(checked));
}
// Collects the second tab-separated column of languages.tsv, in file order. It is called while the
// parameterized tests are being registered, before the first test runs, so the registry's data
// must already be readable then.
std::vector<std::string> all_stems() {
  std::vector<std::string> out;
  std::string_view t = oc::hl::Registry::instance().data_file("languages.tsv");
  size_t i = 0;
  while (i < t.size()) {
    size_t nl = t.find('\n', i);
    // For a last line without a line feed, nl is npos and the length becomes huge; substr cuts it
    // to what is left.
    std::string_view line = t.substr(i, nl - i);
    i = nl == std::string_view::npos ? t.size() : nl + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    std::string stem(line.substr(a + 1, b - a - 1));
    // Several languages may share a grammar and some have none, so repeated and empty stems are
    // dropped. Otherwise the same grammar would be tested more than once.
    if (!stem.empty() && std::find(out.begin(), out.end(), stem) == out.end()) out.push_back(stem);
  }
  return out;
}
INSTANTIATE_TEST_SUITE_P(Grammars, PrefilterKeepsMatches, testing::ValuesIn(all_stems()));

// Where a search of a pattern of the grammar finds its match on the corpus
// is a position its start set leaves open.
class StartSetKeepsMatches : public testing::TestWithParam<std::string> {};
TEST_P(StartSetKeepsMatches, EveryPatternOfTheGrammar) {
  const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(GetParam());
  ASSERT_NE(g, nullptr);
  oc::hl::OnigRegion *region = oc::hl::new_region();
  oc::hl::Searcher searcher;
  for (const oc::hl::Rule &r : g->rules()) {
    for (const oc::hl::Regex *re : {r.match.get(), r.end.get()}) {
      // The start set and the compiled regex both depend on allow_g, so each is checked against
      // its counterpart for the same value.
      for (bool allow_g : {true, false}) {
        // Without a known set there is nothing to hold the match against.
        if (!re || !re->start_set(allow_g).known) continue;
        oc::hl::OnigRegex compiled = re->get(true, allow_g);
        if (!compiled) continue;
        for (const char *line : kCorpus) {
          std::string text = std::string(line) + "\n";
          const char *s = text.data(), *e = s + text.size();
          const int len = static_cast<int>(text.size());
          for (int pos = 0; pos <= len;) {
            int m = searcher.search(compiled, s, e, s + pos, region);
            if (m < 0) break;
            // Open, and not skipped by a search begun at pos.
            EXPECT_EQ(re->start_set(allow_g).next(s, m, len, pos), m)
                << re->source() << " at " << m << " from " << pos << " of " << line;
            // The search goes on one byte behind the start of the match, not behind its end, so
            // overlapping matches are seen too. An empty match cannot stall the loop either: found
            // at len, it sets pos to len + 1 and ends it.
            pos = m + 1;
          }
        }
      }
    }
  }
  oc::hl::free_region(region);
}
INSTANTIATE_TEST_SUITE_P(Grammars, StartSetKeepsMatches, testing::ValuesIn(all_stems()));

using oc_test::head;

// Real code, hundreds of lines in one state carried on: the shortcuts
// (patterns ruled out by their literals, results kept per line) against
// searching every pattern from every position.
TEST(Prefilter, RealFilesTokenizeAsWithoutIt) {
  // The repository root is what stands before "/core/tests/" in this file's own path:
  // "/src/app/core/tests/a.cpp" gives "/src/app". Moving the file to another directory breaks the
  // README path below.
  const std::string here = __FILE__;
  const std::string root = here.substr(0, here.rfind("/core/tests/"));
  const std::vector<std::pair<std::string, std::string>> files = {
      {"javascript", head("/usr/share/javascript/jquery/jquery.js", 60000)},
      {"cpp", head("/usr/include/c++/12/bits/stl_vector.h", 60000)},
      {"markdown", head(root + "/node_modules/tm-grammars/README.md", 20000)},
  };
  for (const auto &[stem, text] : files) {
    // An input that comes back empty fails the test here; it would otherwise pass with no line
    // compared. The files named above must thus exist on the machine that runs it.
    ASSERT_FALSE(text.empty()) << stem;
    const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(stem);
    ASSERT_NE(g, nullptr);
    // The shared cache is off for both, so that neither tokenizer can answer with results the
    // other one left there.
    oc::hl::Tokenizer fast(*g, oc::hl::TokenizerOptions{.prefilter = true, .shared_cache = false});
    oc::hl::Tokenizer slow(*g, oc::hl::TokenizerOptions{.prefilter = false, .shared_cache = false});
    std::vector<oc::hl::ScopeOp> a, b;
    size_t line_no = 0, differing = 0;
    for (size_t i = 0; i < text.size(); ++line_no) {
      size_t nl = text.find('\n', i);
      size_t end = nl == std::string::npos ? text.size() : nl + 1;
      std::string_view line = std::string_view(text).substr(i, end - i);
      i = end;
      // Both calls are made for every line, even when the first fails, because each tokenizer
      // carries its state to the next line and the two must stay in step.
      bool ok_a = fast.tokenize_line(line, a), ok_b = slow.tokenize_line(line, b);
      bool same = ok_a == ok_b && a.size() == b.size();
      // Equal sizes were established first, so b[k] exists for every k.
      for (size_t k = 0; same && k < a.size(); ++k)
        same = a[k].offset == b[k].offset && a[k].kind == b[k].kind && a[k].scope == b[k].scope;
      // One early difference can upset the state of many later lines, so only the first five are
      // printed. With seven differing lines there are five messages, and the check after the loop
      // reports the total of 7.
      if (!same && ++differing <= 5) ADD_FAILURE() << stem << " line " << line_no + 1 << ": " << line;
    }
    EXPECT_EQ(differing, 0u) << stem;
  }
}

// The corpus is fed as one continuous text: neither tokenizer is reset between lines, so a
// construct opened by one sample may still be open in the next. Most lines are foreign to the
// grammar at hand, which also exercises its handling of unexpected input.
TEST(Prefilter, TokenizingWithAndWithoutGivesTheSameScopes) {
  for (const char *stem : {"cpp", "javascript", "markdown", "html", "python"}) {
    const oc::hl::Grammar *g = oc::hl::Registry::instance().find_stem(stem);
    ASSERT_NE(g, nullptr);
    oc::hl::Tokenizer fast(*g, true), slow(*g, false);
    std::vector<oc::hl::ScopeOp> a, b;
    for (const char *line : kCorpus) {
      std::string text = std::string(line) + "\n";
      // Success need not be reached, only agreed on: a line that fails in both tokenizers passes.
      ASSERT_EQ(fast.tokenize_line(text, a), slow.tokenize_line(text, b));
      // This has to be an ASSERT, since the loop below indexes b by the size of a.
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
