// Text files in and out: the WHATWG encodings, detection, line endings and
// the atomic save. Every text the core reads from a file or gets as raw bytes
// passes through decode_*; every text it writes goes through encode_text and
// atomic_write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc {

// One encoding of the Encoding Standard (opaque outside encoding.cpp).
struct Encoding;
using EncodingRef = const Encoding *;

// The Standard's canonical name ("UTF-8", "windows-1252", ...).
std::string_view encoding_name(EncodingRef e);

std::vector<std::string> supported_encodings();
// Resolves a label by the Standard's rules after trimming; "unknown encoding {label}".
Result<EncodingRef> lookup(std::string_view label);

EncodingRef detect(const Bytes &bytes);
// The encoding that a charset detector's answer (a charset name) stands for:
// its label's encoding, or windows-1252 for names outside the Standard and
// for those that the Standard sends to "replacement".
EncodingRef encoding_of_detector_answer(std::string_view name);
DecodedText decode_with_encoding(const Bytes &bytes, EncodingRef enc);
DecodedText decode_bytes(const Bytes &bytes);
Result<DecodedText> decode_bytes_as(const Bytes &bytes, const std::string &encoding);
std::string detect_encoding(const Bytes &bytes);
Result<DecodedText> open_text_file(const std::string &path);
Result<DecodedText> open_text_file_as(const std::string &path, const std::string &encoding);

LineEnding detect_eol(std::string_view text);
std::string normalize_eol(std::string_view text);

Result<Bytes> encode_text(const std::string &text, const std::string &encoding, bool bom,
                          LineEnding eol);
std::string to_1258_form(std::string_view text);
Status save_text_file(const std::string &path, const std::string &text, const std::string &encoding,
                      bool bom, LineEnding eol);
// Writes through a temporary ".nerova-*.tmp" file in the target's folder that
// then replaces the target.
// When the folder refuses the temporary file for permission, the bytes go
// straight into the target instead, unless `allow_plain_write` is false (a
// write part-way through a batch must never cut a file short).
Status atomic_write(const std::string &path, const Bytes &bytes, bool allow_plain_write = true);
// The same for the file `name` inside the open folder `dirfd` (a plain name,
// no "/"): the temporary file is made and renamed within that folder, so a
// folder swapped for a link on the way cannot redirect the write. `shown`
// names the file in messages.
Status atomic_write_at(int dirfd, const std::string &name, const std::string &shown,
                       const Bytes &bytes, bool allow_plain_write = true);

}  // namespace oc
