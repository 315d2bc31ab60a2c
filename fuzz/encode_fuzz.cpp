// encode_text on any text, in every encoding, with and without a mark and
// with each line ending: it writes bytes that decode back to the text with
// LF line breaks, or refuses with a message.
#include <string>

#include "encoding/encoding.h"
#include "encoding_labels.h"
#include "fuzz_check.h"
#include "frame/util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
  // Every caller hands over UTF-8: the JSON reader and the value encoding check it.
  if (!oc::is_valid_utf8(text)) return 0;
  const auto &labels = fuzz_labels();
  const std::string &label = labels[data[0] % labels.size()];
  bool bom = data[1] & 1;
  oc::LineEnding eol = (data[1] >> 1) % 3 == 0   ? oc::LineEnding::Lf
                       : (data[1] >> 1) % 3 == 1 ? oc::LineEnding::Crlf
                                                 : oc::LineEnding::Cr;
  auto out = oc::encode_text(text, label, bom, eol);
  auto enc = oc::lookup(label);
  FUZZ_CHECK(enc.ok());
  std::string canonical(oc::encoding_name(enc.value()));
  bool unicode = canonical == "UTF-8" || canonical == "UTF-16LE" || canonical == "UTF-16BE";
  if (!out.ok()) {
    FUZZ_CHECK(!unicode);
    FUZZ_CHECK(!out.error().msg.empty());
    return 0;
  }
  auto back = oc::decode_bytes_as(out.value(), label);
  FUZZ_CHECK(back.ok());
  const oc::DecodedText &d = back.value();
  FUZZ_CHECK(oc::is_valid_utf8(d.text));
  FUZZ_CHECK(!d.had_errors);
  std::string want = oc::normalize_eol(text);
  // A text that opens with U+FEFF reads back as a mark.
  if (unicode && !bom && want.rfind("\xEF\xBB\xBF", 0) == 0) {
    FUZZ_CHECK(d.has_bom);
    want.erase(0, 3);
  } else {
    FUZZ_CHECK(d.has_bom == (bom && unicode));
  }
  if (exact_roundtrip(canonical, text)) {
    FUZZ_CHECK(d.text == want);
  } else {
    auto twice = oc::encode_text(d.text, label, bom, oc::LineEnding::Lf);
    FUZZ_CHECK(twice.ok());
    auto third = oc::decode_bytes_as(twice.value(), label);
    FUZZ_CHECK(third.ok() && third.value().text == d.text);
  }
  // The line ending written is the one asked for, wherever there is a break
  // (with LF a CR in the text stays as given).
  if (want.find('\n') != std::string::npos &&
      (eol != oc::LineEnding::Lf || text.find('\r') == std::string::npos))
    FUZZ_CHECK(d.eol == eol);
  return 0;
}
