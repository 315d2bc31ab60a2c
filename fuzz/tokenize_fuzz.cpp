// The tokenizer's shortcuts (literals a pattern needs, where its match can
// start, answers kept from earlier on the line, starts tried one by one)
// never change an answer: any text, line by line, gives the same scope
// operations with them as without, as long as neither gives up on a line.
#include <string>
#include <string_view>
#include <vector>

#include "frame/util.h"
#include "fuzz_check.h"
#include "highlight/engine.h"
#include "highlight/grammar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  // Without the shortcuts every pattern is searched at every step: a short
  // text keeps each input quick.
  if (text.size() > 2048 || !oc::is_valid_utf8(text)) return 0;
  static const char *const kStems[] = {"cpp",  "javascript", "markdown", "html", "python",
                                       "rust", "shellscript", "css",     "c",    "java"};
  const oc::hl::Grammar *g =
      oc::hl::Registry::instance().find_stem(kStems[data[0] % std::size(kStems)]);
  if (!g) return 0;
  oc::hl::Tokenizer fast(*g, oc::hl::TokenizerOptions{.prefilter = true, .shared_cache = false});
  oc::hl::Tokenizer slow(*g, oc::hl::TokenizerOptions{.prefilter = false, .shared_cache = false});
  std::vector<oc::hl::ScopeOp> a, b;
  for (size_t i = 0; i < text.size();) {
    size_t nl = text.find('\n', i);
    size_t end = nl == std::string::npos ? text.size() : nl + 1;
    std::string_view line = std::string_view(text).substr(i, end - i);
    i = end;
    bool ok_a = fast.tokenize_line(line, a), ok_b = slow.tokenize_line(line, b);
    if (!ok_a || !ok_b) break;  // a limit or the budget: the states may part
    FUZZ_CHECK(a.size() == b.size());
    for (size_t k = 0; k < a.size(); ++k) {
      FUZZ_CHECK(a[k].offset == b[k].offset);
      FUZZ_CHECK(a[k].kind == b[k].kind);
      FUZZ_CHECK(a[k].scope == b[k].scope);
    }
  }
  return 0;
}
