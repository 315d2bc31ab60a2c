// Markdown outline and HTML over a generated 5 MB document of the usual
// constructs: headings (many repeated), paragraphs with emphasis, code and
// links, lists, task lists, tables, quotations, code blocks and footnotes.
// With OC_BENCH_WORK set, the document is also written there
// (markdown_5mb.md) so that bench/peers/markdown.sh times cmark-gfm on it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "markdown/markdown.h"
#include "frame/util.h"

namespace {

// Times oc::markdown_to_html, oc::markdown_outline and oc::markdown_reader_page on generated text.
// make_document appends whole numbered chapters until the size is reached, so it ends a little
// over the size and not inside a construct. document() keeps one large result, shared by the HTML
// and outline benchmarks, while the page benchmark makes its own small one. The text is ready
// before each timing loop starts.
std::string make_document(size_t bytes) {
  std::string s;
  uint64_t i = 0;
  while (s.size() < bytes) {
    ++i;
    std::string n = oc::to_dec(i);
    s += "# Chapter " + n + "\n\n";
    // The chapter number gives each chapter its own footnote label, matched by the definition at
    // the chapter's end, so the number of distinct labels grows with the document.
    s += "Some *emphasised* and **strong** text with `code`, a [link](https://example.com/" + n +
         ") and a note[^n" + n + "]. Vi\xE1\xBB\x87t Nam \xC4\x91\xE1\xBA\xB9p.\n";
    s += "A second line of the same paragraph, ~~struck~~ words and <kbd>raw</kbd> HTML.\n\n";
    // The explicit id differs in each chapter although the heading's text is the same.
    s += "## Details {#details-" + n + " .section}\n\n";
    s += "- first item\n- second item with `inline code`\n  - nested item\n\n";
    s += "- [x] done task\n- [ ] open task\n\n";
    s += "| name | value | note |\n|:-----|------:|:----:|\n| a | " + n +
         " | *x* |\n| b | 2 | y |\n\n";
    s += "> A quotation that spans\n> two lines.\n\n";
    s += "```cpp\nint main() { return " + n + "; }\n```\n\n";
    // These two headings repeat unchanged in each chapter, several thousand times in the large
    // document. The dashes directly under the text make it a heading; after a blank line they
    // would be a horizontal rule.
    s += "## Summary\n\nSetext heading\n--------------\n\n";
    s += "[^n" + n + "]: The footnote text.\n\n";
  }
  return s;
}

const std::string &document() {
  static const std::string doc = [] {
    std::string d = make_document(5u << 20);
    if (const char *dir = std::getenv("OC_BENCH_WORK")) {
      std::string path = std::string(dir) + "/markdown_5mb.md";
      // If the file cannot be opened the benchmarks still run, as they use the text in memory.
      if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(d.data(), 1, d.size(), f);
        std::fclose(f);
      }
    }
    return d;
  }();
  return doc;
}

void BM_MarkdownToHtml(benchmark::State &state) {
  const std::string &doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(oc::markdown_to_html(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_MarkdownToHtml)->Unit(benchmark::kMillisecond);

void BM_MarkdownOutline(benchmark::State &state) {
  const std::string &doc = document();
  for (auto _ : state) benchmark::DoNotOptimize(oc::markdown_outline(doc));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_MarkdownOutline)->Unit(benchmark::kMillisecond);

void BM_MarkdownReaderPageSmall(benchmark::State &state) {
  // 8 KiB, about a dozen chapters, hence the microsecond unit below.
  const std::string doc = make_document(8u << 10);
  for (auto _ : state)
    benchmark::DoNotOptimize(oc::markdown_reader_page(doc, true, "#E5A50A", 1.25f));
}
BENCHMARK(BM_MarkdownReaderPageSmall)->Unit(benchmark::kMicrosecond);

}  // namespace
