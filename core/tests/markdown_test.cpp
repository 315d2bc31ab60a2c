/*
 * Tests the Markdown side: the outline of headings, the HTML fragment, and the full preview and
 * reader pages built around it. Outline and HTML must agree on heading anchors, since a link made
 * from one has to land in the other. Further suites check which accent colours reach the style
 * sheet, how the reader's font size follows its scale, and that parallel renders give equal
 * output. The last tests repeat a few calls through the exported functions and the JSON methods,
 * where flags, defaults and errors are converted.
 */
#include "markdown/markdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "olmaris_code.h"
#include "support.h"
#include "frame/util.h"

namespace {

using oc_test::call;

using oc_test::buf;
using oc_test::take;

using Strings = std::vector<std::string>;

Strings anchors(const std::string &markdown) {
  Strings out;
  for (const auto &h : oc::markdown_outline(markdown)) out.push_back(h.anchor);
  return out;
}

// Moves on by one byte after a hit, so overlapping hits count too: "aa" occurs twice in "aaa".
size_t count(const std::string &s, const std::string &what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

struct AnchorCase {
  std::string markdown;
  Strings anchors;
};
class Anchors : public testing::TestWithParam<AnchorCase> {};
TEST_P(Anchors, OutlineAndHtmlAgree) {
  const auto &c = GetParam();
  EXPECT_EQ(anchors(c.markdown), c.anchors);
  // Every rendered heading carries its outline anchor as id, in order.
  std::string html = oc::markdown_to_html(c.markdown);
  size_t at = 0;
  for (const auto &a : c.anchors) {
    // The search starts behind the previous hit, so two headings with the same anchor need two ids
    // in the HTML, and ids in the wrong order fail. Without the step past the hit, the second
    // `intro` of a pair would find the first one again.
    at = html.find(" id=\"" + a + "\"", at);
    ASSERT_NE(at, std::string::npos) << a << " in " << html;
    ++at;
  }
}
// Repeated slugs get -1, -2 and so on, compared after lower-casing. A heading that leaves no slug
// characters becomes `section`. Blanks turn into hyphens one by one, so `Q & A` loses the
// ampersand and keeps two hyphens. An explicit id is used as written and does not count for
// numbering: `Intro` after `{#intro}` is still `intro`. String literals are split where a
// following letter such as `b` would be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Anchors,
    testing::Values(AnchorCase{"# Intro\n## Intro\n### intro\n", {"intro", "intro-1", "intro-2"}},
                    AnchorCase{"# ...\n# ?!\n", {"section", "section-1"}},
                    AnchorCase{"# Hello, World!\n", {"hello-world"}},
                    AnchorCase{"# A  B\n", {"a--b"}},
                    AnchorCase{"# \xC3\x9C"
                               "ber_uns 2\n",
                               {"\xC3\xBC"
                                "ber_uns-2"}},
                    AnchorCase{"# Q & A\n", {"q--a"}},
                    AnchorCase{"# Intro {#intro}\n# Intro\n", {"intro", "intro"}},
                    AnchorCase{"# The `x` *value*\n", {"the-x-value"}},
                    // Trimmed before slugging; each character lower-cased by itself,
                    // so capital sigma is never final and the dot of İ is dropped.
                    AnchorCase{"#   Sp\xC3\xA1"
                               "ce  \n# \xCE\xA3\xCE\x91\xCE\xA3 \xC4\xB0x\n",
                               {"sp\xC3\xA1"
                                "ce",
                                "\xCF\x83\xCE\xB1\xCF\x83-ix"}},
                    // Headings inside quotations and list items count too.
                    AnchorCase{"> # Quoted\n\n- item\n\n  ## Quoted\n", {"quoted", "quoted-1"}},
                    AnchorCase{"# A {#x .cls}\n# B {.only-class}\n", {"x", "b"}}));

struct HeadingCase {
  std::string markdown;
  std::vector<oc::MdHeading> outline;
};
class Outline : public testing::TestWithParam<HeadingCase> {};
TEST_P(Outline, LevelTextLineAnchor) {
  EXPECT_EQ(oc::markdown_outline(GetParam().markdown), GetParam().outline);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Outline,
    testing::Values(HeadingCase{"# Top\ntext\n\nSetext\n------\n",
                                {{1, "Top", 1, "top"}, {2, "Setext", 4, "setext"}}},
                    // Lines of a setext heading run together; the line is its first text line.
                    HeadingCase{"\n\nLine one\nline *two*\n===\n",
                                {{1, "Line oneline two", 3, "line-oneline-two"}}},
                    // The attribute block leaves the text; its blanks go with it.
                    HeadingCase{"### Title {#my_id .a}\n", {{3, "Title", 1, "my_id"}}},
                    HeadingCase{"# T *em* {#e}\n", {{1, "T em", 1, "e"}}},
                    // Only line feeds count: a lone CR does not start a line here.
                    HeadingCase{"a\rb\r\n# H\r\n\rx\n\n## H2",
                                {{1, "H", 2, "h"}, {2, "H2", 5, "h2"}}},
                    // Links, images, entities and inline HTML in a heading.
                    HeadingCase{"# <b>Bold</b> &amp; [link](u) ![img](i.png)\n",
                                {{1, "Bold & link img", 1, "bold--link-img"}}},
                    HeadingCase{"", {}}, HeadingCase{"no headings\n", {}}));

// The outline carries the id as written, and only the HTML escapes it. Code that compares the two
// must unescape the attribute first.
TEST(MarkdownHtml, ExplicitIdsAndClassesAreEscaped) {
  auto outline = oc::markdown_outline("# T {#x\"y .c&d .e}\n");
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_EQ(outline[0].anchor, "x\"y");
  EXPECT_EQ(oc::markdown_to_html("# T {#x\"y .c&d .e}\n"),
            "<h1 id=\"x&quot;y\" class=\"c&amp;d e\">T</h1>\n");
}

// `{b<c}` is no valid attribute block and `{#x}` stands in a code span, so both remain visible
// text. They then feed the slug like other text, which gives `a-bc` and `a-x`.
TEST(MarkdownHtml, BracesThatAreNoAttributeBlockStay) {
  EXPECT_EQ(oc::markdown_to_html("# a {b<c}\n"), "<h1 id=\"a-bc\">a {b&lt;c}</h1>\n");
  EXPECT_EQ(oc::markdown_to_html("# a `{#x}`\n"), "<h1 id=\"a-x\">a <code>{#x}</code></h1>\n");
}

TEST(MarkdownHtml, ExtensionsOnOthersOff) {
  const std::string md =
      "# Doc\n\n| a | b |\n|---|---|\n| 1 | ~~gone~~ |\n\n- [x] done\n- [ ] open\n\n"
      "Note[^1] www.example.com \"quoted\" -- x\n\n[^1]: The note.\n\n"
      "<script>alert(1)</script>\n";
  std::string html = oc::markdown_to_html(md);
  EXPECT_NE(html.find("<h1 id=\"doc\">Doc</h1>"), std::string::npos);
  EXPECT_NE(html.find("<table>"), std::string::npos);
  EXPECT_NE(html.find("<td><del>gone</del></td>"), std::string::npos);
  // One checkbox per task item, ticked or not.
  EXPECT_EQ(count(html, "type=\"checkbox\""), 2u);
  EXPECT_NE(html.find("checked"), std::string::npos);
  EXPECT_NE(html.find("class=\"footnotes\""), std::string::npos);
  EXPECT_NE(html.find("<p>The note."), std::string::npos);
  // Raw HTML passes through unescaped, in the fragment and in the page. The page adds a
  // Content-Security-Policy with default-src 'none', which also governs scripts because the policy
  // names no script-src.
  EXPECT_NE(html.find("<script>alert(1)</script>"), std::string::npos);
  // No autolinks, no smart punctuation.
  EXPECT_EQ(html.find("href=\"http://www.example.com\""), std::string::npos);
  // Quotes are escaped but stay straight, and the two hyphens do not become a dash.
  EXPECT_NE(html.find("&quot;quoted&quot; -- x"), std::string::npos);
  std::string page = oc::markdown_preview_page(md, false, "#E5A50A");
  EXPECT_NE(page.find("<script>alert(1)</script>"), std::string::npos);
  EXPECT_NE(page.find("content=\"default-src 'none';"), std::string::npos);
}

TEST(MarkdownHtml, EmptyText) {
  EXPECT_TRUE(oc::markdown_outline("").empty());
  EXPECT_EQ(oc::markdown_to_html(""), "");
  EXPECT_TRUE(oc::markdown_preview_page("", false, "#E5A50A").ends_with("<body></body></html>"));
}

// The parser measures an unmatched footnote reference whose brackets span
// two lines across both and can cut its text inside a character (found by
// fuzzing); heading texts, anchors and the fragment stay UTF-8 all the same.
TEST(MarkdownHtml, FootnoteBracketsOverALineBreakStayUtf8) {
  // The length is given because the text holds a NUL: built from the bare literal, the string
  // would end after four bytes.
  const std::string paragraph("[^1!\0\n#-/-|-]", 13);
  EXPECT_TRUE(oc::is_valid_utf8(oc::markdown_to_html(paragraph)));
  EXPECT_TRUE(oc::is_valid_utf8(oc::markdown_to_html("[^1!\xE2\x82\xAC\n#-/-|-]")));
  // Underlined with `===`, the same paragraph becomes a setext heading, so its text also runs
  // through the outline and the slug code.
  auto outline = oc::markdown_outline(paragraph + "\n===");
  ASSERT_EQ(outline.size(), 1u);
  EXPECT_TRUE(oc::is_valid_utf8(outline[0].text));
  EXPECT_TRUE(oc::is_valid_utf8(outline[0].anchor));
  EXPECT_TRUE(oc::is_valid_utf8(oc::markdown_to_html(paragraph + "\n===")));
}

TEST(MarkdownPage, DarkTemplate) {
  // The whole page is compared byte for byte, so a change to the template must be repeated here.
  // The accent appears three times: in the link colour, the quotation's border and its mixed
  // background.
  const std::string want =
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
      "content=\"width=device-width, initial-scale=1\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src * data:; "
      "style-src 'unsafe-inline'\">\n"
      "<style>\n"
      ":root{color-scheme:dark}\n"
      "body{background:#1e1e1e;color:#e6e6e6;font:16px/1.6 -apple-system,\"Segoe "
      "UI\",Roboto,\"Helvetica Neue\",sans-serif;margin:0;padding:20px 28px;word-wrap:break-word}\n"
      "h1,h2{border-bottom:1px solid #3a3a3a;padding-bottom:.3em}\n"
      "a{color:red}\n"
      "code,pre{font-family:ui-monospace,\"SF Mono\",Menlo,Consolas,monospace;font-size:.9em}\n"
      "code{background:#2a2a2a;padding:.15em .35em;border-radius:5px}\n"
      "pre{background:#2a2a2a;padding:14px 16px;border-radius:8px;overflow:auto;border:1px solid "
      "#3a3a3a}\n"
      "pre code{background:none;padding:0}\n"
      "table{border-collapse:collapse;margin:1em 0}\n"
      "th,td{border:1px solid #3a3a3a;padding:6px 14px}\n"
      "th{background:#2a2a2a}\n"
      "blockquote{margin:1em 0;padding:.6em 1em;border-left:4px solid red;background:color-mix(in "
      "srgb,red 12%,transparent);color:#a0a0a0;border-radius:4px}\n"
      "img{max-width:100%}\n"
      "hr{border:0;border-top:1px solid #3a3a3a}\n"
      "</style></head><body><p>x</p>\n</body></html>";
  EXPECT_EQ(oc::markdown_preview_page("x", true, "red"), want);
}

TEST(MarkdownPage, LightPalette) {
  std::string page = oc::markdown_preview_page("", false, "#E5A50A");
  for (const char *piece :
       {":root{color-scheme:light}", "body{background:#ffffff;color:#1f2328;",
        "h1,h2{border-bottom:1px solid #d1d9e0;", "code{background:#f6f8fa;",
        "th{background:#f6f8fa}", "color-mix(in srgb,#E5A50A 12%,transparent);color:#59636e;"})
    EXPECT_NE(page.find(piece), std::string::npos) << piece;
  // 18 lines, and nothing after the last.
  EXPECT_EQ(count(page, "\n"), 17u);
  EXPECT_TRUE(page.ends_with("</body></html>"));
}

struct AccentCase {
  std::string accent;
  bool plain;
};
class Accent : public testing::TestWithParam<AccentCase> {};
// The accent becomes part of the style sheet's text, so a value with `;` or `}` could end its rule
// and begin another. A value that is_plain_css_colour() refuses is replaced by kDefaultAccent as a
// whole; it is not trimmed or repaired.
TEST_P(Accent, OnlyPlainColoursReachTheStyleSheet) {
  const auto &c = GetParam();
  EXPECT_EQ(oc::md::is_plain_css_colour(c.accent), c.plain) << c.accent;
  std::string page = oc::markdown_preview_page("", false, c.accent);
  std::string used = c.plain ? c.accent : std::string(oc::md::kDefaultAccent);
  EXPECT_NE(page.find("a{color:" + used + "}\n"), std::string::npos);
  EXPECT_EQ(count(page, "<style>"), 1u);
}
// Hex colours pass with 3, 4, 6 or 8 digits, so `#12345` fails. rgb, rgba and hsl pass in either
// letter case but need the closing parenthesis, and quotes or line feeds inside are refused, as is
// url(). Even one trailing blank makes a name fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, Accent,
    testing::Values(AccentCase{"#E5A50A", true}, AccentCase{"#abc", true},
                    AccentCase{"#abcd", true}, AccentCase{"#11223344", true},
                    AccentCase{"rebeccapurple", true}, AccentCase{"rgb(229, 165, 10)", true},
                    AccentCase{"RGBA(1,2,3,.5)", true}, AccentCase{"hsl(40 92% 47% / 50%)", true},
                    AccentCase{"", false}, AccentCase{"#12345", false}, AccentCase{"#ggg", false},
                    AccentCase{"red;}body{display:none", false},
                    AccentCase{"</style><script>x()</script>", false},
                    AccentCase{"rgb(1,2,3", false}, AccentCase{"url(x.png)", false},
                    AccentCase{"rgb(1\n2 3)", false}, AccentCase{"rgb(\"1\")", false},
                    AccentCase{"red ", false}));

struct ScaleCase {
  float scale;
  uint32_t px;
};
class ReaderScale : public testing::TestWithParam<ScaleCase> {};
TEST_P(ReaderScale, FontSize) {
  EXPECT_EQ(oc::md::reader_font_px(GetParam().scale), GetParam().px);
  std::string page = oc::markdown_reader_page("# T", false, "#E5A50A", GetParam().scale);
  // The reader's rules come directly before `</style>`. Of CSS rules with equal weight the later
  // one wins, so they must stay behind the general `body` rule to override its font size and
  // padding.
  std::string rules = "body{font-size:" + oc::to_dec(GetParam().px) +
                      "px;line-height:1.7;padding:28px 24px 80px}body>*{max-width:760px;"
                      "margin-left:auto;margin-right:auto}h1,h2,h3{scroll-margin-top:12px}\n"
                      "</style></head><body>";
  EXPECT_NE(page.find(rules), std::string::npos);
  // One opening and one closing tag: the reader's rules extend the existing style element and do
  // not add a second.
  EXPECT_EQ(count(page, "<style>"), 1u);
  EXPECT_EQ(count(page, "</style>"), 1u);
}
// The size is 17 px times the scale, rounded: 0.5 gives 8.5 and so 9, 0.7 gives 11.9 and so 12.
// Results stay between 9 and 51, which is why 0.1 and 10 match the sizes for 0.5 and 3. NaN and
// both infinities count as scale 1, so infinity gives 17 and not the upper limit.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderScale,
                         testing::Values(ScaleCase{1.0f, 17}, ScaleCase{0.5f, 9},
                                         ScaleCase{3.0f, 51}, ScaleCase{1.25f, 21},
                                         ScaleCase{0.7f, 12}, ScaleCase{0.1f, 9},
                                         ScaleCase{10.0f, 51},
                                         ScaleCase{std::numeric_limits<float>::quiet_NaN(), 17},
                                         ScaleCase{std::numeric_limits<float>::infinity(), 17},
                                         ScaleCase{-std::numeric_limits<float>::infinity(), 17}));

// The parser library shares one table of inline special characters between
// all parsers; parses at the same time must not lose each other's "~".
TEST(MarkdownConcurrency, ParallelRendersAgree) {
  std::string md = "# A\n\n- [ ] t\n\n";
  for (int i = 0; i < 200; ++i)
    md += "| x | y |\n|---|---|\n| ~~y~~ | *b* ~~c~~ |\n\npara ~~z~~\n\n";
  const std::string want = oc::markdown_to_html(md);
  // Three struck-out words per round, 200 rounds. This shows that the reference itself is complete
  // before the threads are measured against it.
  ASSERT_EQ(count(want, "<del>"), 600u);
  // Threads count mismatches in elements of their own, read after the joins. A vector<bool> would
  // not do here: it packs its elements into shared bytes, and the writes would race.
  std::vector<int> wrong(8);
  std::vector<std::thread> threads;
  for (size_t k = 0; k < wrong.size(); ++k)
    threads.emplace_back([&, k] {
      for (int i = 0; i < 10; ++i) wrong[k] += oc::markdown_to_html(md) != want;
    });
  for (auto &t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

TEST(MarkdownEntries, FlagAndScaleCrossTheTable) {
  CallStatus st{};
  std::string page =
      take(olmaris_code_fn_func_markdown_reader_page(buf("# T"), 1, buf("red"), 2.0f, &st));
  EXPECT_EQ(st.code, 0);
  EXPECT_NE(page.find(":root{color-scheme:dark}"), std::string::npos);
  EXPECT_NE(page.find("body{font-size:34px;"), std::string::npos);
  EXPECT_NE(page.find("<h1 id=\"t\">T</h1>"), std::string::npos);
  // Cleared, so that the code checked below can only come from the second call.
  st = {};
  // The dark flag crosses as a number, and 2 is neither 0 nor 1. The call reports this through the
  // status and its error buffer; the page is not rendered as if the flag were true.
  take(olmaris_code_fn_func_markdown_preview_page(buf("x"), 2, buf("red"), &st));
  EXPECT_EQ(st.code, 2);
  take(st.error_buf);
}

TEST(MarkdownMethods, ArgumentsAndDefaults) {
  EXPECT_EQ(call("markdown_outline", R"({"markdown":"## Hi"})"),
            R"({"ok":[{"level":2,"text":"Hi","line":1,"anchor":"hi"}]})");
  EXPECT_EQ(call("markdown_to_html", R"({"markdown":"# Hi"})"),
            R"({"ok":"<h1 id=\"hi\">Hi</h1>\n"})");
  // `font_scale` may be left out and then counts as 1, hence 17px; the integer 2 is accepted for
  // it and doubles that to 34px.
  EXPECT_NE(call("markdown_reader_page", R"({"markdown":"","dark":false,"accent":"red"})")
                .find("font-size:17px"),
            std::string::npos);
  EXPECT_NE(
      call("markdown_reader_page", R"({"markdown":"","dark":false,"accent":"red","font_scale":2})")
          .find("font-size:34px"),
      std::string::npos);
  // `dark` has no default: a missing argument is read as null, which is no boolean, and the error
  // names the argument.
  EXPECT_EQ(call("markdown_preview_page", R"({"markdown":"","accent":"red"})"),
            R"({"err":"argument `dark`: invalid type: null, expected a boolean"})");
}

}  // namespace
