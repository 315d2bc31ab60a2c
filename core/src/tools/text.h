// Pieces the text tools share: UTF-8 walking, white space, the two line cuts,
// the tools' JSON reading and error text, and decimal reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/json.h"
#include "frame/lib.h"
#include "frame/records.h"
#include "frame/util.h"

namespace oc::tools {

// Every tool body: the whole input in, the whole output (or the one failure) out.
using ToolFn = Result<std::string> (*)(std::string_view);

// The text itself when it is valid UTF-8, else a copy in scratch with every
// invalid sequence replaced by U+FFFD (the tools assume valid UTF-8).
std::string_view valid_utf8(const std::string &text, std::string &scratch);

// Decodes the character at byte i of valid UTF-8 and moves i past it.
char32_t next_char(std::string_view s, size_t &i);
// Unicode scalar values in valid UTF-8.
size_t char_count(std::string_view s);

bool is_white_space(char32_t c);
std::string_view trim(std::string_view s);
std::string_view trim_end(std::string_view s);

// The line list: one final "\n" set aside, the rest cut at every "\n" (so an
// empty text is one empty line); join() puts the set-aside break back.
struct LineList {
  std::vector<std::string_view> lines;
  bool final_break = false;
  std::string join() const;
};
LineList line_list(std::string_view text);

// The standard lines: cut after every "\n", each line without its "\n" and a
// "\r" just before it; no empty line after a final break; none for "".
std::vector<std::string_view> standard_lines(std::string_view text);

// The text cut at every "\n", an empty piece after a final "\n" included.
std::vector<std::string_view> pieces(std::string_view text);

std::string join(const std::vector<std::string_view> &parts, std::string_view sep);
std::string join(const std::vector<std::string> &parts, std::string_view sep);

// One JSON value as the tools read it: a repeated member name keeps its first
// position and takes the last value.
struct JsonRead {
  bool ok = false;
  json::Value value;
  json::ParseError error;
};
JsonRead read_json(std::string_view text);
// "JSON error at line {l}, column {c}: {reader's message}".
CodeError json_error(const json::ParseError &e);
Result<json::Value> read_json_or_error(std::string_view text);

// A plain decimal made of an optional "-", digits and at most one ".", read
// whole; too large reads as an infinity and too small as zero. False when the
// text is not such a number.
bool read_plain_decimal(std::string_view s, double &out);

// Case mapping without language rules.
std::string upper_text(std::string_view s);
std::string lower_text(std::string_view s);  // final sigma applies
void append_upper(std::string &out, char32_t c);
void append_lower(std::string &out, char32_t c);

// Text of decoded bytes, with byte-order mark, encoding detection and line
// ends handled as for a file.
std::string text_of_bytes(const Bytes &bytes);

}  // namespace oc::tools
