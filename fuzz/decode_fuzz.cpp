// decode_bytes and decode_bytes_as on any bytes, over every encoding: the
// text is valid UTF-8 with LF line breaks, and text that the encoding can
// write again reads back the same after encode_text.
#include <string>

#include "encoding/encoding.h"
#include "encoding_labels.h"
#include "fuzz_check.h"
#include "frame/util.h"

namespace {

void check_decoded(const oc::DecodedText &d, const oc::Bytes &bytes) {
  FUZZ_CHECK(oc::is_valid_utf8(d.text));
  FUZZ_CHECK(d.text.find('\r') == std::string::npos);
  FUZZ_CHECK(!d.encoding.empty());
  auto enc = oc::lookup(d.encoding);
  // The replacement encoding has no label of its own name.
  if (!enc.ok()) {
    FUZZ_CHECK(d.encoding == "replacement");
    return;
  }
  FUZZ_CHECK(oc::encoding_name(enc.value()) == d.encoding);
  if (bytes.empty()) FUZZ_CHECK(d.text.empty() && !d.had_errors && !d.is_binary);

  auto again = oc::encode_text(d.text, d.encoding, d.has_bom, oc::LineEnding::Lf);
  if (!again.ok()) {
    // Only what the decoder made of bad bytes, or a character the encoding
    // reads but does not write, may refuse to be written back.
    FUZZ_CHECK(!again.error().msg.empty());
    FUZZ_CHECK(d.encoding != "UTF-8" && d.encoding != "UTF-16LE" && d.encoding != "UTF-16BE");
    return;
  }
  auto back = oc::decode_bytes_as(again.value(), d.encoding);
  FUZZ_CHECK(back.ok());
  FUZZ_CHECK(back.value().encoding == d.encoding);
  if (exact_roundtrip(d.encoding, d.text)) {
    FUZZ_CHECK(back.value().text == d.text);
    FUZZ_CHECK(back.value().has_bom == d.has_bom);
    FUZZ_CHECK(!back.value().had_errors || d.had_errors);
  } else {
    // Written once in its canonical form, the text then stays put.
    auto twice = oc::encode_text(back.value().text, d.encoding, d.has_bom, oc::LineEnding::Lf);
    FUZZ_CHECK(twice.ok());
    auto third = oc::decode_bytes_as(twice.value(), d.encoding);
    FUZZ_CHECK(third.ok() && third.value().text == back.value().text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const auto &labels = fuzz_labels();
  oc::Bytes bytes(data + 1, data + size);
  size_t pick = data[0] % (labels.size() + 1);
  if (pick == labels.size()) {
    oc::DecodedText d = oc::decode_bytes(bytes);
    FUZZ_CHECK(oc::detect_encoding(bytes) == d.encoding);
    check_decoded(d, bytes);
    // Detection then decoding is the same as decoding in the detected encoding.
    auto as = oc::decode_bytes_as(bytes, d.encoding);
    FUZZ_CHECK(as.ok());
    FUZZ_CHECK(as.value() == d);
    return 0;
  }
  auto d = oc::decode_bytes_as(bytes, labels[pick]);
  FUZZ_CHECK(d.ok());
  check_decoded(d.value(), bytes);
  return 0;
}
