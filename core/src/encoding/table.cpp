// Typed entries of the encoding module.
#include "encoding/encoding.h"
#include "frame/table.h"

using oc::abi::Enc;
using oc::abi::Flag;
using oc::abi::run;
using oc::abi::Str;

// With no arguments to read, the function goes to run as it stands. It returns a plain vector, not
// a Result, so it has no failure of its own to report.
OC_EXPORT CoreBuffer olmaris_code_fn_func_supported_encodings(CallStatus *st) noexcept {
  return run(st, oc::supported_encodings);
}
OC_CHECKSUM_EXPORT(supported_encodings)

OC_EXPORT CoreBuffer olmaris_code_fn_func_decode_bytes(CoreBuffer bytes, CallStatus *st) noexcept {
  // The encoding module registers no JSON method for this operation, so callers reach it through
  // this typed entry.
  return run(st, oc::decode_bytes, Enc<oc::Bytes>("bytes", bytes));
}
OC_CHECKSUM_EXPORT(decode_bytes)

OC_EXPORT CoreBuffer olmaris_code_fn_func_decode_bytes_as(CoreBuffer bytes, CoreBuffer encoding,
                                                          CallStatus *st) noexcept {
  // The wrappers follow the order of the function's parameters. Unlike decode_bytes, this function
  // returns a Result, so it can fail; run takes both kinds.
  return run(st, oc::decode_bytes_as, Enc<oc::Bytes>("bytes", bytes), Str("encoding", encoding));
}
OC_CHECKSUM_EXPORT(decode_bytes_as)

OC_EXPORT CoreBuffer olmaris_code_fn_func_detect_encoding(CoreBuffer bytes,
                                                          CallStatus *st) noexcept {
  return run(st, oc::detect_encoding, Enc<oc::Bytes>("bytes", bytes));
}
OC_CHECKSUM_EXPORT(detect_encoding)

OC_EXPORT CoreBuffer olmaris_code_fn_func_open_text_file(CoreBuffer path, CallStatus *st) noexcept {
  return run(st, oc::open_text_file, Str("path", path));
}
OC_CHECKSUM_EXPORT(open_text_file)

OC_EXPORT CoreBuffer olmaris_code_fn_func_open_text_file_as(CoreBuffer path, CoreBuffer encoding,
                                                            CallStatus *st) noexcept {
  return run(st, oc::open_text_file_as, Str("path", path), Str("encoding", encoding));
}
OC_CHECKSUM_EXPORT(open_text_file_as)

OC_EXPORT CoreBuffer olmaris_code_fn_func_encode_text(CoreBuffer text, CoreBuffer encoding,
                                                      int8_t bom, CoreBuffer eol,
                                                      CallStatus *st) noexcept {
  // bom crosses the boundary as an int8_t and is wrapped by Flag, while eol is an enum that
  // arrives in a buffer, so Enc has to name its type.
  return run(st, oc::encode_text, Str("text", text), Str("encoding", encoding), Flag("bom", bom),
             Enc<oc::LineEnding>("eol", eol));
}
OC_CHECKSUM_EXPORT(encode_text)

OC_EXPORT void olmaris_code_fn_func_save_text_file(CoreBuffer path, CoreBuffer text,
                                                   CoreBuffer encoding, int8_t bom, CoreBuffer eol,
                                                   CallStatus *st) noexcept {
  // A Status carries no value, so this entry returns void and st is the one channel left for
  // telling the caller that the save failed. Dropping st here would lose the error.
  run(st, oc::save_text_file, Str("path", path), Str("text", text), Str("encoding", encoding),
      Flag("bom", bom), Enc<oc::LineEnding>("eol", eol));
}
OC_CHECKSUM_EXPORT(save_text_file)
