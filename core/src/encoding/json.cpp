// JSON methods of the encoding module. The operations on raw bytes
// (decode_bytes, decode_bytes_as, detect_encoding, encode_text) are not
// offered by name.

#include "frame/capi.h"
#include "encoding/encoding.h"

OC_METHOD(open_text_file) {
  auto path = args.req<std::string>("path");
  return oc::capi::reply(oc::open_text_file(path));
}

OC_METHOD(open_text_file_as) {
  auto path = args.req<std::string>("path");
  auto encoding = args.req<std::string>("encoding");
  return oc::capi::reply(oc::open_text_file_as(path, encoding));
}

OC_METHOD(supported_encodings) { return oc::capi::reply(oc::supported_encodings()); }

OC_METHOD(save_text_file) {
  auto path = args.req<std::string>("path");
  auto text = args.req<std::string>("text");
  auto encoding = args.req<std::string>("encoding");
  auto bom = args.req<bool>("bom");
  auto eol = args.req<oc::LineEnding>("eol");
  return oc::capi::reply(oc::save_text_file(path, text, encoding, bom, eol));
}
