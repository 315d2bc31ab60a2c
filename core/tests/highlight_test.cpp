/*
 * Checks syntax colouring and language detection from the outside: text goes in with a language
 * name, and the spans that come back are compared by kind and UTF-16 position. Two helpers look up
 * the kind at a position and check the shape of a span list, and parameterised suites feed them
 * small snippets. Other suites map paths and first lines to language names. The last tests use the
 * JSON entry point and race several threads for the shared tables.
 */
#include "highlight/highlight.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "olmaris_code.h"

namespace {

using oc::HighlightSpan;
using oc::TokenKind;

// The kind of the span covering UTF-16 position `at`, or nullopt.
std::optional<TokenKind> kind_at(const std::vector<HighlightSpan> &spans, uint32_t at) {
  // Spans are half-open, so a position equal to `end` belongs to the next span or to none. Taking
  // the first hit is enough as long as spans do not overlap, which expect_well_formed() checks.
  for (const auto &s : spans)
    if (s.start <= at && at < s.end) return s.kind;
  return std::nullopt;
}

// Spans must be non-empty, in text order and free of overlaps, and two that touch must differ in
// kind: {0,3,String} followed by {3,5,String} fails, because it should be one span {0,5}. Across a
// gap the same kind may repeat.
void expect_well_formed(const std::vector<HighlightSpan> &spans) {
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_LT(spans[i].start, spans[i].end);
    if (i == 0) continue;
    EXPECT_LE(spans[i - 1].end, spans[i].start);
    if (spans[i - 1].end == spans[i].start) {
      EXPECT_NE(spans[i - 1].kind, spans[i].kind);
    }
  }
}

// `name` becomes the test's suffix through the lambda that ends the instantiation, so it must be
// unique there and hold only letters, digits and underscores. `kind` is nullopt where no span may
// cover `at`.
struct SpanCase {
  std::string name, text, language;
  uint32_t at;  // UTF-16 position to look at
  std::optional<TokenKind> kind;
};
class Highlight : public testing::TestWithParam<SpanCase> {};

TEST_P(Highlight, KindAtPosition) {
  const SpanCase &c = GetParam();
  auto spans = oc::highlight(c.text, c.language);
  expect_well_formed(spans);
  EXPECT_EQ(kind_at(spans, c.at), c.kind);
}

// In `s = "a\nb"` the opening quote is at 4, `a` at 5 and the backslash at 6, so 5 and 6 tell the
// string from the escape inside it. In the diff text the first line fills 0 to 6 with its line
// feed, which puts the minus at 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, Highlight,
    testing::Values(
        SpanCase{"plain_text", "def f(): pass\n", "Plain Text", 0, std::nullopt},
        SpanCase{"plain_text_any_case_finds_the_empty_grammar", "def f(): pass\n", "plain text", 0,
                 std::nullopt},
        SpanCase{"csv_name_is_never_highlighted", "\"a\",1\n", "CSV", 0, std::nullopt},
        SpanCase{"tsv_name_is_never_highlighted", "a\t1\n", "TSV", 0, std::nullopt},
        SpanCase{"unknown_language", "x = 1\n", "No Such Language", 4, std::nullopt},
        SpanCase{"extension_as_language", "# Title\n", "md", 2, TokenKind::Heading},
        SpanCase{"name_ignoring_case", "x = 1\n", "PYTHON", 4, TokenKind::Number},
        SpanCase{"escape_inside_string_is_constant", "s = \"a\\nb\"\n", "Python", 6,
                 TokenKind::Constant},
        SpanCase{"string_around_escape", "s = \"a\\nb\"\n", "Python", 5, TokenKind::String},
        SpanCase{"operator_before_keyword", "x = 1\n", "Python", 2, TokenKind::Operator},
        SpanCase{"keyword", "def f(): pass\n", "Python", 0, TokenKind::Keyword},
        SpanCase{"function_name", "def f(): pass\n", "Python", 4, TokenKind::Function},
        SpanCase{"meta_only_text_gets_no_span", "def f(): pass\n", "Python", 8, std::nullopt},
        // U+1F600 takes two UTF-16 units, so the number after it starts at 7.
        SpanCase{"astral_character_shifts_by_two", "[\"\xF0\x9F\x98\x80\", 1]", "JSON", 7,
                 TokenKind::Number},
        SpanCase{"last_line_without_line_feed", "x = 12", "Python", 5, TokenKind::Number},
        SpanCase{"line_feed_outside_a_closed_string", "s = 'a'\nt\n", "Python", 7, std::nullopt},
        SpanCase{"markdown_link", "[x](http://a.b)\n", "Markdown", 5, TokenKind::Link},
        SpanCase{"html_tag_and_attribute", "<a href=\"x\">y</a>\n", "HTML", 1, TokenKind::Tag},
        SpanCase{"html_attribute", "<a href=\"x\">y</a>\n", "HTML", 3, TokenKind::Attribute},
        SpanCase{"diff_inserted", "+added\n-removed\n", "Diff", 1, TokenKind::Inserted},
        SpanCase{"diff_deleted", "+added\n-removed\n", "Diff", 8, TokenKind::Deleted}),
    [](const auto &info) { return info.param.name; });

TEST(HighlightOp, LowerCaseCsvFindsTheSeparatedValuesGrammar) {
  // "csv" is no core name; it is an extension that the CSV grammar lists.
  auto spans = oc::highlight("a,b,c\n1,2,3\n", "csv");
  // Two empty results would compare equal below and prove nothing.
  EXPECT_FALSE(spans.empty());
  EXPECT_EQ(spans, oc::highlight("a,b,c\n1,2,3\n", "Separated Values"));
}

TEST(HighlightOp, CommentLinesMergeAcrossLineFeeds) {
  // YAML comments end behind their line feed, so a run of them is one span.
  auto spans = oc::highlight("# one\n# two\nk: v\n", "YAML");
  // ASSERT, because indexing an empty vector below would be undefined. Two comment lines of six
  // units, line feeds included, give the span 0 to 12.
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans[0], (HighlightSpan{0, 12, TokenKind::Comment}));
}

TEST(HighlightOp, SizeCap) {
  // The long middle line is over the engine's cap and stays uncoloured; the
  // numbers around it are coloured.
  const uint32_t n = static_cast<uint32_t>(oc::kMaxHighlightBytes);
  // 2 bytes in front, n - 5 blanks and 3 bytes behind make exactly n. The digit `2` sits at 2 + (n
  // - 5) + 1 = n - 2, the start of the second span.
  std::string text = "1\n" + std::string(n - 5, ' ') + "\n2\n";
  ASSERT_EQ(text.size(), oc::kMaxHighlightBytes);
  auto spans = oc::highlight(text, "JSON");
  EXPECT_EQ(spans, (std::vector<HighlightSpan>{{0, 1, TokenKind::Number},
                                               {n - 2, n - 1, TokenKind::Number}}));
  // One more byte puts the whole text over the cap, and then even the short lines get no spans.
  text += " ";
  EXPECT_TRUE(oc::highlight(text, "JSON").empty());
}

TEST(HighlightOp, LinesAfterAFailedLineAreColoured) {
  // A string literal over the line cap on line 2: it gets no spans, and line 3
  // is coloured from the state line 2 started in (outside any string).
  std::string text = "var a = 1;\nvar s = \"" + std::string(200'000, 'x') + "\";\nvar b = 2;\n";
  auto spans = oc::highlight(text, "JavaScript");
  expect_well_formed(spans);
  EXPECT_EQ(kind_at(spans, 8), TokenKind::Number);
  EXPECT_EQ(kind_at(spans, 20), std::nullopt);
  // The text is ASCII, so a byte offset is also a UTF-16 position.
  const uint32_t third = static_cast<uint32_t>(text.rfind("var"));
  EXPECT_EQ(kind_at(spans, third), TokenKind::Keyword);
  EXPECT_EQ(kind_at(spans, third + 8), TokenKind::Number);
  // Inside a block comment the failed line's state is the comment's, and the
  // comment goes on behind it.
  std::string in_comment = "/* a\n" + std::string(200'000, 'y') + "\nb */ var c = 3;\n";
  spans = oc::highlight(in_comment, "JavaScript");
  const uint32_t b = static_cast<uint32_t>(in_comment.rfind('b'));
  EXPECT_EQ(kind_at(spans, b), TokenKind::Comment);
  EXPECT_EQ(kind_at(spans, b + 13), TokenKind::Number);
}

TEST(HighlightOp, EmptyTextAndSameAnswerTwice) {
  EXPECT_TRUE(oc::highlight("", "Python").empty());
  std::string text = "# T\n\n```python\ndef f(x):\n    return x\n```\n";
  EXPECT_EQ(oc::highlight(text, "Markdown"), oc::highlight(text, "Markdown"));
}

TEST(HighlightOp, InvalidUtf8LineStaysUncolouredWithoutFailing) {
  auto spans = oc::highlight("x = 1\ny = '\xff'\nz = 2\n", "Python");
  EXPECT_EQ(kind_at(spans, 4), TokenKind::Number);
  // Position 10 is the quote in front of the bad byte: valid by itself, it stays uncoloured with
  // its line.
  EXPECT_EQ(kind_at(spans, 10), std::nullopt);
  ASSERT_FALSE(spans.empty());
  EXPECT_EQ(spans.back().kind, TokenKind::Number);  // z = 2
  EXPECT_GT(spans.back().start, 10u);
}

struct PathCase {
  std::string path, language;
};
class PathLanguage : public testing::TestWithParam<PathCase> {};
TEST_P(PathLanguage, ByName) {
  EXPECT_EQ(oc::language_for_path(GetParam().path), GetParam().language);
  EXPECT_EQ(oc::language_for_path_impl(GetParam().path), GetParam().language);
}
// A whole file name can win over the extension: CMakeLists.txt is CMake while notes.txt is Plain
// Text. In a.b.c.rs the last extension decides, and a path that ends in a slash gives Plain Text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathLanguage,
    testing::Values(PathCase{"Data.CSV", "CSV"}, PathCase{"/x/list.tab", "TSV"},
                    PathCase{"a.tsv", "TSV"}, PathCase{"/src/CMakeLists.txt", "CMake"},
                    PathCase{"notes.txt", "Plain Text"},
                    PathCase{"/home/u/.bashrc", "Bourne Again Shell (bash)"},
                    PathCase{"/home/u/dir/", "Plain Text"}, PathCase{"README", "Plain Text"},
                    PathCase{"C:\\docs\\guide.md", "Markdown"},
                    PathCase{"x.tfstate", "JSON (Terraform)"}, PathCase{"/p/Makefile", "Makefile"},
                    PathCase{"MAIN.PY", "Python"}, PathCase{"index.HTM", "HTML"},
                    PathCase{"a.b.c.rs", "Rust"}, PathCase{"ÀB.JSON", "JSON"}));

TEST(Languages, NamesSortedWithTheCoreTableNamesOnce) {
  auto names = oc::language_names();
  ASSERT_GT(names.size(), 200u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "CSV"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "TSV"), 1);
  // language_for_path() returns this name for x.tfstate, yet the list does not hold it.
  EXPECT_EQ(std::count(names.begin(), names.end(), "JSON (Terraform)"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Separated Values"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Plain Text"), 1);
  for (size_t i = 1; i < names.size(); ++i) {
    std::string a = names[i - 1], b = names[i];
    // The cast matters: tolower() on a negative char, as in a non-ASCII name, is undefined.
    for (auto *s : {&a, &b})
      for (char &c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_LE(a, b) << names[i - 1] << " / " << names[i];
  }
}

struct FirstLineCase {
  std::string line, language;
};
class FirstLine : public testing::TestWithParam<FirstLineCase> {};
TEST_P(FirstLine, Recognised) {
  EXPECT_EQ(oc::language_for_first_line(GetParam().line), GetParam().language);
}
// A UTF-8 byte order mark in front of `#!` is skipped, but the bytes FF FE are not. An empty
// language means that the line was not recognised.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstLine,
    testing::Values(FirstLineCase{"#!/bin/sh", "Bourne Again Shell (bash)"},
                    FirstLineCase{"\xEF\xBB\xBF#!/bin/sh", "Bourne Again Shell (bash)"},
                    FirstLineCase{"#!/usr/bin/env bash", "Bourne Again Shell (bash)"},
                    FirstLineCase{"#!/usr/bin/env python3", "Python"},
                    FirstLineCase{"#!/usr/bin/perl -w", "Perl"},
                    FirstLineCase{"<?xml version=\"1.0\"?>", "XML"},
                    FirstLineCase{"<!DOCTYPE html>", "HTML"}, FirstLineCase{"Tính năng", ""},
                    FirstLineCase{"just words", ""}, FirstLineCase{"", ""},
                    FirstLineCase{"\xff\xfe#!/bin/sh", ""}));

TEST(HighlightApi, TableAndJsonEntries) {
  // The string from oc_call() goes back through oc_free(), so it is released before `r` is reused.
  char *r = oc_call("language_for_path", "{\"path\":\"a/b.md\"}");
  EXPECT_STREQ(r, "{\"ok\":\"Markdown\"}");
  oc_free(r);
  r = oc_call("highlight", "{\"text\":\"x = 1\",\"language\":\"Python\"}");
  EXPECT_STREQ(r,
               "{\"ok\":[{\"start\":2,\"end\":3,\"kind\":\"Operator\"},{\"start\":4,\"end\":5,"
               "\"kind\":\"Number\"}]}");
  oc_free(r);
  r = oc_call("language_names", "{}");
  EXPECT_EQ(std::string(r).rfind("{\"ok\":[", 0), 0u);
  oc_free(r);
  // A missing argument comes back as an `err` object in the same kind of string, which is freed
  // like the others.
  r = oc_call("highlight", "{\"text\":\"x\"}");
  EXPECT_EQ(std::string(r).rfind("{\"err\":\"argument `language`", 0), 0u) << r;
  oc_free(r);
}

TEST(HighlightApi, ConcurrentFirstUse) {
  // Whichever thread comes first builds the shared tables; all agree.
  const std::string text = "# T\n\n```js\nlet a = 'x';\n```\n<b>y</b>\n";
  // Sized before the threads start, so that they write to separate elements without a lock and
  // nothing reallocates.
  std::vector<std::vector<HighlightSpan>> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      // Odd threads enter through the name list and even ones through highlight(), so the first
      // use is raced from two sides.
      if (t % 2) (void)oc::language_names();
      got[static_cast<size_t>(t)] = oc::highlight(text, "Markdown");
      (void)oc::language_for_path("x.py");
    });
  for (auto &th : threads) th.join();
  for (int t = 1; t < 8; ++t) EXPECT_EQ(got[static_cast<size_t>(t)], got[0]);
  EXPECT_FALSE(got[0].empty());
}

}  // namespace
