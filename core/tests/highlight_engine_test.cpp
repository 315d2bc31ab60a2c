#include "highlight/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using oc::hl::Registry;
using oc::hl::ScopeOp;
using oc::hl::Tokenizer;

// Runs a whole text through a grammar and records, for every byte of it, the
// scope stack that covers it (innermost last).
struct TokenRun {
  std::vector<std::string> stacks;  // per byte of the text
  std::vector<std::vector<ScopeOp>> lines;
  std::vector<std::string> texts;
  bool ok = true;
};

TokenRun tokenize(const std::string &stem, const std::string &text) {
  TokenRun run;
  const oc::hl::Grammar *g = Registry::instance().find_stem(stem);
  EXPECT_NE(g, nullptr) << stem;
  if (!g) return run;
  Tokenizer tk(*g);
  std::vector<std::string> stack;
  size_t i = 0;
  while (i < text.size()) {
    size_t nl = text.find('\n', i);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    std::string_view line(text.data() + i, end - i);
    std::vector<ScopeOp> ops;
    if (!tk.tokenize_line(line, ops)) {
      run.ok = false;
      break;
    }
    size_t k = 0;
    for (size_t b = 0; b < line.size(); ++b) {
      for (; k < ops.size() && ops[k].offset <= b; ++k) {
        if (ops[k].kind == ScopeOp::Push)
          stack.emplace_back(ops[k].scope);
        else if (!stack.empty())
          stack.pop_back();
      }
      std::string joined;
      for (const auto &s : stack) joined += (joined.empty() ? "" : " ") + s;
      run.stacks.push_back(joined);
    }
    for (; k < ops.size(); ++k) {
      if (ops[k].kind == ScopeOp::Push)
        stack.emplace_back(ops[k].scope);
      else if (!stack.empty())
        stack.pop_back();
    }
    run.lines.push_back(std::move(ops));
    run.texts.emplace_back(line);
    i = end;
  }
  return run;
}

// The scope stack at the first byte of `needle` (its `nth` occurrence).
std::string at(const TokenRun &run, const std::string &text, const std::string &needle,
               int nth = 0) {
  size_t p = text.find(needle);
  while (nth-- > 0 && p != std::string::npos) p = text.find(needle, p + 1);
  if (p == std::string::npos || p >= run.stacks.size()) return "<missing>";
  return run.stacks[p];
}

struct ScopeCase {
  std::string name, stem, text, needle;
  int nth;
  std::string innermost;  // the stack must hold this run of scopes
};
class EngineScopes : public testing::TestWithParam<ScopeCase> {};

TEST_P(EngineScopes, InnermostScopes) {
  const ScopeCase &c = GetParam();
  TokenRun run = tokenize(c.stem, c.text);
  ASSERT_TRUE(run.ok);
  std::string got = at(run, c.text, c.needle, c.nth);
  EXPECT_NE(got.find(c.innermost), std::string::npos) << "stack at '" << c.needle << "': " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, EngineScopes,
    testing::Values(
        ScopeCase{"python_keyword", "python", "def f(x):\n    return x + 1\n", "def", 0,
                  "storage.type.function.python"},
        ScopeCase{"python_function_name", "python", "def f(x):\n    return x + 1\n", "f(", 0,
                  "entity.name.function.python"},
        ScopeCase{"python_escape_in_string", "python", "s = \"a\\nb\"\n", "\\n", 0,
                  "constant.character.escape.python"},
        // A begin rule that includes itself: the inner bracket opens a frame too.
        ScopeCase{"python_nested_parentheses", "python", "x = ((1))\n", "(1", 0,
                  "punctuation.parenthesis.begin.python"},
        // \z means the end of the text, which a line with its line feed never is.
        ScopeCase{"perl_data_section_runs_to_the_end", "perl", "1;\n__END__\n\nsome text\n", "some",
                  0, "comment.block.documentation.perl"},
        ScopeCase{"python_number", "python", "x = 42\n", "42", 0, "constant.numeric.dec.python"},
        ScopeCase{"python_triple_string_spans_lines", "python", "s = '''one\ntwo'''\nx = 1\n",
                  "two", 0, "string.quoted.multi.python"},
        ScopeCase{"json_key", "json", "{\"key\": [1, true]}\n", "key", 0,
                  "string.json support.type.property-name.json"},
        ScopeCase{"json_constant", "json", "{\"key\": [1, true]}\n", "true", 0,
                  "constant.language.json"},
        ScopeCase{"yaml_comment", "yaml", "# note\nkey: value\n", "note", 0,
                  "comment.line.number-sign.yaml"},
        ScopeCase{"markdown_heading", "markdown", "# Title\n\ntext\n", "Title", 0,
                  "heading.1.markdown entity.name.section.markdown"},
        // A fenced block embeds the JavaScript grammar and is held open by `while`.
        ScopeCase{"markdown_fenced_javascript", "markdown",
                  "Intro\n\n```js\nconst x = 1;\n```\n\nafter\n", "const", 0, "storage.type.js"},
        ScopeCase{"markdown_after_fence_is_text", "markdown",
                  "Intro\n\n```js\nconst x = 1;\n```\n\nafter\n", "after", 0,
                  "text.html.markdown meta.paragraph.markdown"},
        // The HTML grammar's own injection marks a stray "<" as invalid.
        ScopeCase{"html_injection", "html", "<p>a < b</p>\n", "< b", 0,
                  "invalid.illegal.bad-angle-bracket.html"},
        ScopeCase{"html_tag", "html", "<p class=\"x\">a</p>\n", "p", 0, "entity.name.tag.html"},
        ScopeCase{"html_attribute", "html", "<p class=\"x\">a</p>\n", "class", 0,
                  "entity.other.attribute-name.html"},
        ScopeCase{"html_embedded_script", "html", "<script>\nvar a = 1;\n</script>\n", "var", 0,
                  "storage.type.js"},
        ScopeCase{"c_preprocessor", "c", "#include <stdio.h>\nint main(void) { return 0; }\n",
                  "include", 0, "keyword.control.directive.include.c"},
        ScopeCase{"c_function", "c", "#include <stdio.h>\nint main(void) { return 0; }\n", "main",
                  0, "entity.name.function.c"},
        // A raw string ends at the delimiter its begin captured (a back-reference).
        ScopeCase{"cpp_raw_string", "cpp", "auto s = R\"xy(a)\" b)xy\";\nint k;\n", ")\" b", 0,
                  "string.quoted.double.raw.xy"},
        ScopeCase{"cpp_after_raw_string", "cpp", "auto s = R\"xy(a)\" b)xy\";\nint k;\n", "int", 0,
                  "storage.type.primitive.cpp"},
        // Shell heredoc: the end pattern refers back to the captured word.
        ScopeCase{"shell_heredoc_body", "shellscript", "cat <<EOF\nif x\nEOF\necho done\n", "if", 0,
                  "string.unquoted.heredoc.no-indent.EOF"},
        ScopeCase{"shell_after_heredoc", "shellscript", "cat <<EOF\nif x\nEOF\necho done\n", "echo",
                  0, "support.function.builtin.shell"},
        // A capture with nested patterns: the JSON key is tokenized again inside its capture.
        ScopeCase{"js_regex_in_capture", "javascript", "let r = /a+b/g;\n", "+", 0,
                  "keyword.operator.quantifier.regexp"},
        // Long lines are searched in runs of start positions: a match far
        // behind the first run is found, and \G holds only where the search began.
        ScopeCase{"match_beyond_the_first_run", "c",
                  "const char *s = \"" + std::string(20'000, 'a') + "\\n\";\n", "\\n", 0,
                  "constant.character.escape.c"},
        ScopeCase{"g_anchor_far_along_a_long_line", "python",
                  "x = b'" + std::string(20'000, 'a') + "\\x00'\n", "\\x00", 0,
                  "constant.character.escape"}),
    [](const auto &info) { return info.param.name; });

TEST(Engine, CommentPopFollowsTheLineFeed) {
  // The YAML comment match takes the line feed, so its scope is popped behind it.
  std::string text = "# one\n# two\nk: v\n";
  TokenRun run = tokenize("yaml", text);
  ASSERT_TRUE(run.ok);
  ASSERT_GE(run.lines.size(), 1u);
  bool pop_after_lf = false;
  for (const ScopeOp &op : run.lines[0])
    if (op.kind == ScopeOp::Pop && op.offset == run.texts[0].size()) pop_after_lf = true;
  EXPECT_TRUE(pop_after_lf);
  EXPECT_NE(run.stacks[5].find("comment"), std::string::npos);  // the line feed itself
}

TEST(Engine, StateCarriesAcrossLinesAndCallsAreIndependent) {
  std::string text = "/* open\nstill */ int x;\n";
  TokenRun a = tokenize("c", text);
  TokenRun b = tokenize("c", text);
  ASSERT_TRUE(a.ok);
  EXPECT_NE(at(a, text, "still").find("comment.block.c"), std::string::npos);
  EXPECT_EQ(at(a, text, "int").find("comment"), std::string::npos);
  EXPECT_EQ(a.stacks, b.stacks);
}

TEST(Engine, RepeatedLinesFollowTheirState) {
  // The same line text comes back inside and outside a block comment; each
  // occurrence must be tokenized for the state it is in.
  std::string text = "int a;\nint a;\n/*\nint a;\nint a;\nint a;\n*/\nint a;\nint a;\nint a;\n";
  TokenRun run = tokenize("c", text);
  ASSERT_TRUE(run.ok);
  for (int nth = 0; nth < 8; ++nth) {
    bool in_comment = nth >= 2 && nth <= 4;
    EXPECT_EQ(at(run, text, "int", nth).find("comment.block.c") != std::string::npos, in_comment)
        << nth << ": " << at(run, text, "int", nth);
  }
}

TEST(Engine, GAnchorOnlyAtTheAnchorPosition) {
  // Python's string prefix rules continue with \G right after the quote.
  std::string text = "x = b'\\x00'\n";
  TokenRun run = tokenize("python", text);
  ASSERT_TRUE(run.ok);
  EXPECT_NE(at(run, text, "\\x00").find("constant.character.escape"), std::string::npos);
}

TEST(Engine, InjectionGrammarsGoWhereTheyAreMeant) {
  auto scopes = [](std::string_view target) {
    std::vector<std::string> out;
    for (const auto *g : Registry::instance().injected_into(target)) out.push_back(g->scope_name());
    return out;
  };
  EXPECT_EQ(scopes("text.html.markdown"),
            (std::vector<std::string>{"markdown.nix.codeblock", "markdown.vue.codeblock",
                                      "vue.directives", "vue.interpolations"}));
  EXPECT_TRUE(scopes("source.python").empty());
  // The Vue directive grammar marks the ".prop" shorthand inside a JSX tag.
  std::string text = "```js\nx = <B .a >;\n```\n";
  TokenRun run = tokenize("markdown", text);
  ASSERT_TRUE(run.ok);
  EXPECT_NE(at(run, text, ".a").find("meta.attribute.directive.vue"), std::string::npos)
      << at(run, text, ".a");
}

TEST(Engine, MissingIncludeIsIgnored) {
  // Markdown fences name many languages; one without a grammar stays plain text.
  std::string text = "```nosuchlang\nabc\n```\nok\n";
  TokenRun run = tokenize("markdown", text);
  ASSERT_TRUE(run.ok);
  EXPECT_NE(at(run, text, "abc").find("markup.fenced_code"), std::string::npos);
}

struct FailCase {
  std::string name, stem, text;
};
class EngineFails : public testing::TestWithParam<FailCase> {};
TEST_P(EngineFails, LineFailsInsteadOfHanging) {
  TokenRun run = tokenize(GetParam().stem, GetParam().text);
  EXPECT_FALSE(run.ok);
}
INSTANTIATE_TEST_SUITE_P(Hostile, EngineFails,
                         testing::Values(FailCase{"line_over_cap", "javascript",
                                                  std::string(oc::hl::kMaxLineBytes + 1, 'a') +
                                                      "\n"},
                                         FailCase{"invalid_utf8", "python", "x = '\xff\xfe'\n"}),
                         [](const auto &info) { return info.param.name; });

TEST(Engine, FailedLineLeavesTheStateItFound) {
  // Line 2 is over the cap inside a block comment: it fails, and line 3 is
  // still in the comment.
  const oc::hl::Grammar *g = Registry::instance().find_stem("c");
  ASSERT_NE(g, nullptr);
  Tokenizer tk(*g);
  std::vector<ScopeOp> ops;
  ASSERT_TRUE(tk.tokenize_line("/* open\n", ops));
  EXPECT_FALSE(tk.tokenize_line(std::string(oc::hl::kMaxLineBytes + 1, 'x') + "\n", ops));
  EXPECT_EQ(tk.last_failure(), oc::hl::LineFailure::TooLong);
  EXPECT_TRUE(ops.empty());
  ASSERT_TRUE(tk.tokenize_line("shut */ int k;\n", ops));
  EXPECT_EQ(tk.last_failure(), oc::hl::LineFailure::None);
  bool comment_closed = false;
  for (const ScopeOp &op : ops)
    comment_closed |= op.kind == ScopeOp::Pop && op.scope == "comment.block.c" && op.offset == 7;
  EXPECT_TRUE(comment_closed);
}

// A line on which a grammar's search costs the square of its length, far
// beyond the retry limits: it fails on its time budget and the next line
// is tokenized as usual. (The backslash at its end is what the costly
// pattern needs, so that it is searched rather than ruled out.)
std::string hostile_hack_line() {
  std::string line;
  while (line.size() < 130'000) line += "1e";
  return line + "-\\\n";
}

TEST(EngineBudget, LineOverItsBudgetFailsAndTheNextIsTokenized) {
  const oc::hl::Grammar *g = Registry::instance().find_stem("hack");
  ASSERT_NE(g, nullptr);
  Tokenizer tk(*g);
  std::vector<ScopeOp> ops;
  EXPECT_FALSE(tk.tokenize_line(hostile_hack_line(), ops));
  EXPECT_EQ(tk.last_failure(), oc::hl::LineFailure::Budget);
  EXPECT_TRUE(tk.tokenize_line("$x = 1;\n", ops));
  EXPECT_FALSE(ops.empty());
}

TEST(EngineBudget, SpentTotalBudgetFailsEveryFurtherLine) {
  const oc::hl::Grammar *g = Registry::instance().find_stem("hack");
  ASSERT_NE(g, nullptr);
  Tokenizer tk(*g, oc::hl::TokenizerOptions{
                       .shared_cache = false, .line_seconds = 5, .total_seconds = 0.3});
  std::vector<ScopeOp> ops;
  EXPECT_FALSE(tk.tokenize_line(hostile_hack_line(), ops));
  EXPECT_EQ(tk.last_failure(), oc::hl::LineFailure::Budget);
  EXPECT_FALSE(tk.tokenize_line("$x = 1;\n", ops));
  EXPECT_EQ(tk.last_failure(), oc::hl::LineFailure::Budget);
}

TEST(Engine, LongMinifiedLineFinishes) {
  // Many tokens on one line stay within the bounds or fail the line; both end.
  std::string line;
  while (line.size() < 100'000) line += "a=b+c*(d-e)/f;";
  line += "\n";
  TokenRun run = tokenize("javascript", line);
  SUCCEED();
}

TEST(Engine, ConcurrentCallsAgree) {
  const std::string text =
      "# Title\n\n```python\ndef f():\n    return 1\n```\n\n<b>x</b>\n\n```cpp\nint main() "
      "{}\n```\n";
  TokenRun expected = tokenize("markdown", text);
  std::vector<std::thread> threads;
  std::vector<int> same(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const char *stems[] = {"markdown", "python", "cpp", "html"};
      for (int i = 0; i < 4; ++i) {
        TokenRun r = tokenize(stems[(t + i) % 4], text);
        if (stems[(t + i) % 4] == std::string("markdown")) same[t] += r.stacks == expected.stacks;
      }
    });
  }
  for (auto &th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(same[t], 1) << t;
}

}  // namespace
