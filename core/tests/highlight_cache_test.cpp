#include "highlight/line_cache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "corpus_files.h"
#include "highlight/engine.h"

namespace {

using oc::hl::LineCache;
using oc::hl::Registry;
using oc::hl::ScopeOp;
using oc::hl::Tokenizer;
using oc::hl::TokenizerOptions;

using oc_test::head;

// One line's answer: did it succeed, and its operations with their scope text.
using LineAnswer = std::tuple<bool, std::vector<std::tuple<uint32_t, int, std::string>>>;

std::vector<LineAnswer> tokenize(const std::string &stem, const std::string &text, bool cached) {
  const oc::hl::Grammar *g = Registry::instance().find_stem(stem);
  EXPECT_NE(g, nullptr) << stem;
  std::vector<LineAnswer> out;
  if (!g) return out;
  Tokenizer tk(*g, TokenizerOptions{.shared_cache = cached});
  std::vector<ScopeOp> ops;
  for (size_t i = 0; i < text.size();) {
    size_t nl = text.find('\n', i);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    bool ok = tk.tokenize_line(std::string_view(text).substr(i, end - i), ops);
    LineAnswer a{ok, {}};
    for (const ScopeOp &op : ops)
      std::get<1>(a).emplace_back(op.offset, op.kind, std::string(op.scope));
    out.push_back(std::move(a));
    i = end;
  }
  return out;
}

struct Sample {
  std::string name, stem, text;
};

// Real code of four kinds, cut to a size that a few hundred uncached runs
// can afford; the Markdown and HTML ones embed other grammars, and the C++
// and Markdown ones end frames on patterns made from their begin's captures.
std::vector<Sample> samples() {
  const std::string js = head("/usr/share/javascript/jquery/jquery.js", 8000);
  const std::string cpp = head("/usr/include/c++/12/bits/stl_vector.h", 8000);
  const std::string here = __FILE__;  // <checkout>/core/tests/this file
  const std::string root = here.substr(0, here.rfind("/core/tests/"));
  const std::string md = head(root + "/node_modules/tm-grammars/README.md", 5000);
  return {
      {"javascript", "javascript", js},
      {"cpp", "cpp", cpp + "auto s = R\"xy(a)\" b\n)xy\";\n/* open\nint k; */\n"},
      {"markdown", "markdown",
       md + "\n```js\n" + js.substr(0, 2000) + "\n```\n\n~~~cpp\n" + cpp.substr(0, 1500) +
           "\n~~~\n\ntext *after*\n"},
      {"html", "html",
       "<!DOCTYPE html>\n<html><head><style>\nbody { color: red; }\n</style>\n<script>\n" +
           js.substr(0, 4000) + "\n</script></head>\n<body><p class=\"x\">a &amp; b</p>\n</body></html>\n"},
  };
}

// Inserts, deletes or repeats text at random, always on a character boundary.
void random_edit(std::string &text, std::mt19937 &rng) {
  static const char *kInserts[] = {"\"", "'", "`", "/*", "*/", "{", "}", "(", "<", ">", "\n", "x",
                                   " ", "<script>", "</script>", "```", "R\"(", ")\"", "#", "\\",
                                   "// ", "\n\n", "<!--", "-->", "${"};
  auto boundary = [&](size_t p) {
    while (p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) ++p;
    return p;
  };
  size_t at = boundary(std::uniform_int_distribution<size_t>(0, text.size())(rng));
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0:
    case 1:
      text.insert(at, kInserts[std::uniform_int_distribution<size_t>(
                      0, std::size(kInserts) - 1)(rng)]);
      break;
    case 2: {
      size_t end = boundary(std::min(text.size(), at + 1 + rng() % 4));
      text.erase(at, end - at);
      break;
    }
    default: {
      size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
      start = start == std::string::npos ? 0 : start + 1;
      size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      text.insert(start, text.substr(start, end + 1 - start));
    }
  }
}

TEST(LineCache, EditedTextsGiveTheUncachedAnswer) {
  // Four texts edited at once on four threads, each answer compared span for
  // span with a run that does not use the cache.
  const std::vector<Sample> all = samples();
  for (const Sample &s : all) ASSERT_GT(s.text.size(), 1000u) << s.name;
  const uint64_t hits_before = LineCache::instance().hits();
  std::vector<std::string> mismatch(all.size());
  std::vector<std::thread> threads;
  for (size_t k = 0; k < all.size(); ++k) {
    threads.emplace_back([&, k] {
      std::mt19937 rng(static_cast<uint32_t>(k) + 7);
      std::string text = all[k].text;
      for (int edit = 0; edit < 80 && mismatch[k].empty(); ++edit) {
        random_edit(text, rng);
        if (tokenize(all[k].stem, text, true) != tokenize(all[k].stem, text, false))
          mismatch[k] = "after edit " + std::to_string(edit);
      }
    });
  }
  for (auto &t : threads) t.join();
  for (size_t k = 0; k < all.size(); ++k) EXPECT_EQ(mismatch[k], "") << all[k].name;
  // Most lines of a run after an edit came from the cache.
  EXPECT_GT(LineCache::instance().hits() - hits_before, 10'000u);
}

TEST(LineCache, StaysWithinItsBytesDroppingTheLeastRecentlyUsed) {
  LineCache &cache = LineCache::instance();
  std::vector<LineCache::PackedOp> ops(4, 12345);
  const std::string filler(2000, 'k');
  auto key = [&](int i) { return std::to_string(i) + filler; };
  cache.insert(key(0), ops, 7);
  const size_t n = 2 * LineCache::kMaxBytes / filler.size();
  for (size_t i = 1; i < n; ++i) {
    cache.insert(key(static_cast<int>(i)), ops, 8);
    if (i % 1000 == 0) {  // keep the first one in use for a while
      std::vector<LineCache::PackedOp> got;
      uint32_t state = 0;
      if (i < n / 4) {
        EXPECT_TRUE(cache.find(key(0), got, state)) << i;
      }
    }
  }
  EXPECT_LE(cache.bytes(), LineCache::kMaxBytes);
  std::vector<LineCache::PackedOp> got;
  uint32_t state = 0;
  EXPECT_FALSE(cache.find(key(0), got, state));
  ASSERT_TRUE(cache.find(key(static_cast<int>(n - 1)), got, state));
  EXPECT_EQ(state, 8u);
  EXPECT_EQ(got, ops);
  EXPECT_FALSE(cache.find(key(static_cast<int>(n - 1)) + "x", got, state));
  cache.clear();
  EXPECT_EQ(cache.bytes(), 0u);
}

TEST(LineCache, StatesAreNumberedOnceByValue) {
  LineCache &cache = LineCache::instance();
  const uint32_t a = cache.state_number("state a"), b = cache.state_number("state b");
  EXPECT_NE(a, b);
  EXPECT_EQ(cache.state_number(std::string("state ") + "a"), a);
  EXPECT_EQ(cache.state(b), "state b");
}

}  // namespace
