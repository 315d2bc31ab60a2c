// The project's JSON reader and writer. Objects keep their members in input
// order and keep duplicate names visible; numbers keep the integer/float
// distinction; errors carry a line and column like "{what} at line {l} column {c}".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace oc::json {

struct Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

struct Null {
  bool operator==(const Null &) const = default;
};

struct Value {
  // Non-negative integers are u64, negative ones i64, everything else double.
  std::variant<Null, bool, uint64_t, int64_t, double, std::string, Array, Object> v;

  Value() = default;
  Value(Null) {}
  Value(bool b) : v(b) {}
  Value(uint64_t u) : v(u) {}
  Value(uint32_t u) : v(uint64_t{u}) {}
  Value(uint8_t u) : v(uint64_t{u}) {}
  Value(int64_t i) {
    if (i >= 0)
      v = static_cast<uint64_t>(i);
    else
      v = i;
  }
  Value(double d) : v(d) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(std::string_view s) : v(std::string(s)) {}
  Value(const char *s) : v(std::string(s)) {}
  Value(Array a) : v(std::move(a)) {}
  Value(Object o) : v(std::move(o)) {}

  bool is_null() const { return std::holds_alternative<Null>(v); }
  bool is_bool() const { return std::holds_alternative<bool>(v); }
  bool is_string() const { return std::holds_alternative<std::string>(v); }
  bool is_array() const { return std::holds_alternative<Array>(v); }
  bool is_object() const { return std::holds_alternative<Object>(v); }
  bool is_number() const {
    return std::holds_alternative<uint64_t>(v) || std::holds_alternative<int64_t>(v) ||
           std::holds_alternative<double>(v);
  }
  const std::string &as_string() const { return std::get<std::string>(v); }
  const Array &as_array() const { return std::get<Array>(v); }
  const Object &as_object() const { return std::get<Object>(v); }
  Array &as_array() { return std::get<Array>(v); }
  Object &as_object() { return std::get<Object>(v); }
  // First member of that name, or nullptr (also for non-objects).
  const Value *find(std::string_view name) const;

  bool operator==(const Value &) const = default;
};

struct ParseError {
  uint32_t line = 0;    // counted from 1
  uint32_t column = 0;  // bytes into the line; 0 before its first byte
  std::string what;     // "EOF while parsing a value"
  // "{what} at line {line} column {column}"
  std::string message() const;
};

struct ParseResult {
  bool ok = false;
  Value value;
  ParseError error;
};

// Arrays and objects nested this deep are refused ("recursion limit exceeded").
constexpr int kMaxDepth = 128;

// Reads one JSON value with optional white space around it. The text must be
// valid UTF-8 (callers check it first).
ParseResult parse(std::string_view text);

// Compact text: no white space at all.
std::string write(const Value &v);
// Indented by two spaces per level, "name": value, no final line break.
std::string write_pretty(const Value &v);
// Appends a quoted JSON string with the writer's escapes.
void write_string(std::string &out, std::string_view s);

// How a value is named in a type error: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe(const Value &v);

}  // namespace oc::json
