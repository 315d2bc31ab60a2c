/*
 * Parses JSON text into a tree of Values and writes such a tree back as compact or indented text.
 * A recursive-descent parser picks the rule by the first byte of each value, and its rules share
 * one cursor and one depth budget. A syntax error is thrown as a ParseError from wherever it is
 * found and caught at the top, so callers of parse() see it in the result. Writing and describing
 * both visit the variant inside a Value, and the compact and indented writers share one routine.
 */
#include "frame/json.h"

#include <charconv>
#include <cmath>

#include "frame/util.h"

namespace oc::json {

// Gives nullptr both for a missing member and for a value that is not an object. With repeated
// names the first one counts: {"a":1,"a":2} yields 1, whereas Args::member in capi.cpp takes the
// last.
const Value *Value::find(std::string_view name) const {
  if (!is_object()) return nullptr;
  for (const auto &m : as_object())
    if (m.first == name) return &m.second;
  return nullptr;
}

std::string ParseError::message() const {
  return what + " at line " + to_dec(line) + " column " + to_dec(column);
}

namespace {

// Serves one text and one run(), since the cursor is not rewound. It only views the text, which
// must outlive it; the strings in the resulting tree are copies.
class Parser {
 public:
  explicit Parser(std::string_view t) : s_(t) {}

  ParseResult run() {
    ParseResult r;
    try {
      skip_ws();
      r.value = value();
      skip_ws();
      if (i_ < s_.size()) fail_peek("trailing characters");
      r.ok = true;
    } catch (const ParseError &e) {
      r.error = e;
    }
    return r;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
  // Counts down the nesting still allowed. enter() fails when it reaches 0, so kMaxDepth - 1
  // nested containers pass and the next one fails, which bounds the recursion on the stack. Every
  // successful exit from array() and object() must give its level back, or siblings would use up
  // the budget; a failed parse need not, as it ends there.
  int depth_ = kMaxDepth;

  [[noreturn]] void fail_at(size_t index, const char *what) {
    ParseError e;
    e.line = 1;
    e.column = 0;
    for (size_t k = 0; k < index && k < s_.size(); ++k) {
      if (s_[k] == '\n') {
        ++e.line;
        e.column = 0;
      } else {
        ++e.column;
      }
    }
    e.what = what;
    throw e;
  }
  // Position just past the current byte (the byte that was looked at).
  [[noreturn]] void fail_peek(const char *what) { fail_at(std::min(s_.size(), i_ + 1), what); }
  // Position of the cursor (after what was consumed).
  [[noreturn]] void fail_here(const char *what) { fail_at(i_, what); }

  bool eof() const { return i_ >= s_.size(); }
  // Has no bounds check, so eof() must be ruled out first.
  char peek() const { return s_[i_]; }

  void skip_ws() {
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r')
        ++i_;
      else
        break;
    }
  }

  // Expects leading white space to be skipped already, and leaves the cursor just past the value
  // without looking at what follows.
  Value value() {
    if (eof()) fail_peek("EOF while parsing a value");
    char c = peek();
    switch (c) {
      case 'n':
        ++i_;
        ident("ull");
        return Value{};
      case 't':
        ++i_;
        ident("rue");
        return Value{true};
      case 'f':
        ++i_;
        ident("alse");
        return Value{false};
      case '"': {
        ++i_;
        return Value{string()};
      }
      case '[':
        return array();
      case '{':
        return object();
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return number();
        fail_peek("expected value");
    }
  }

  // The first letter is already consumed. "nul" fails as an early end and "nulx" as a wrong
  // letter, while "nullx" passes here and is refused by the caller that finds the x.
  void ident(const char *rest) {
    for (const char *p = rest; *p; ++p) {
      if (eof()) fail_here("EOF while parsing a value");
      char c = s_[i_++];
      if (c != *p) fail_here("expected ident");
    }
  }

  void enter() {
    if (--depth_ == 0) fail_peek("recursion limit exceeded");
  }

  Value array() {
    enter();
    ++i_;
    Array a;
    skip_ws();
    if (eof()) fail_peek("EOF while parsing a list");
    if (peek() == ']') {
      ++i_;
      ++depth_;
      return Value{std::move(a)};
    }
    for (;;) {
      a.push_back(value());
      skip_ws();
      if (eof()) fail_peek("EOF while parsing a list");
      char c = peek();
      if (c == ',') {
        ++i_;
        skip_ws();
        // Catches "[1,]" here. For a text that ends after the comma, the loop goes round and
        // value() reports the end instead.
        if (!eof() && peek() == ']') fail_peek("trailing comma");
        continue;
      }
      if (c == ']') {
        ++i_;
        break;
      }
      fail_peek("expected `,` or `]`");
    }
    ++depth_;
    return Value{std::move(a)};
  }

  Value object() {
    enter();
    ++i_;
    Object o;
    skip_ws();
    if (eof()) fail_peek("EOF while parsing an object");
    if (peek() == '}') {
      ++i_;
      ++depth_;
      return Value{std::move(o)};
    }
    for (;;) {
      // Needed for the second and later rounds, where the text may end right after a comma and
      // peek() would read past it.
      if (eof()) fail_peek("EOF while parsing an object");
      if (peek() != '"') fail_peek("key must be a string");
      ++i_;
      std::string key = string();
      skip_ws();
      if (eof()) fail_peek("EOF while parsing an object");
      if (peek() != ':') fail_peek("expected `:`");
      ++i_;
      skip_ws();
      Value v = value();
      // Members keep their order in the text and repeated names are all stored; which one counts
      // is left to whoever looks them up.
      o.emplace_back(std::move(key), std::move(v));
      skip_ws();
      if (eof()) fail_peek("EOF while parsing an object");
      char c = peek();
      if (c == ',') {
        ++i_;
        skip_ws();
        if (!eof() && peek() == '}') fail_peek("trailing comma");
        continue;
      }
      if (c == '}') {
        ++i_;
        break;
      }
      fail_peek("expected `,` or `}`");
    }
    ++depth_;
    return Value{std::move(o)};
  }

  static int hexval(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  uint32_t hex4() {
    // The cursor never passes the end, so the subtraction cannot wrap. Moving it to the end makes
    // the error point at the end of the text.
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      fail_here("EOF while parsing a string");
    }
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      int h = hexval(s_[i_++]);
      if (h < 0) fail_here("invalid escape");
      v = v * 16 + static_cast<uint32_t>(h);
    }
    return v;
  }

  // Called just past the opening quotation mark.
  std::string string() {
    std::string out;
    for (;;) {
      size_t start = i_;
      while (i_ < s_.size()) {
        // The unsigned cast matters: with a signed char, bytes from 0x80 up would compare below
        // 0x20 and be refused. Those bytes are copied without a UTF-8 check, so a caller that
        // needs valid text checks it beforehand, as capi::call does.
        unsigned char c = static_cast<unsigned char>(s_[i_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++i_;
      }
      out.append(s_.data() + start, i_ - start);
      if (eof()) fail_here("EOF while parsing a string");
      char c = s_[i_++];
      if (c == '"') return out;
      if (c != '\\') fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      if (eof()) fail_here("EOF while parsing a string");
      char e = s_[i_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp = hex4();
          // DC00 to DFFF is the second half of a surrogate pair and cannot come first.
          if (cp >= 0xDC00 && cp <= 0xDFFF) fail_here("lone leading surrogate in hex escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The pair must go on with "\u"; each byte is taken before it is judged.
            for (char want : {'\\', 'u'}) {
              if (eof()) fail_here("EOF while parsing a string");
              if (s_[i_++] != want) fail_here("unexpected end of hex escape");
            }
            uint32_t lo = hex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail_here("lone leading surrogate in hex escape");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default:
          fail_here("invalid escape");
      }
    }
  }

  // Checks the grammar by hand first, because from_chars accepts forms that JSON does not, such as
  // "01" or "1.". The kind of Value then depends on the text: 5 becomes a uint64_t, -5 an int64_t,
  // and 5.0 or 5e0 a double.
  Value number() {
    size_t start = i_;
    bool neg = false;
    if (peek() == '-') {
      neg = true;
      ++i_;
    }
    if (eof()) fail_here("EOF while parsing a value");
    char c = s_[i_];
    if (c == '0') {
      ++i_;
      if (!eof() && s_[i_] >= '0' && s_[i_] <= '9') fail_peek("invalid number");
    } else if (c >= '1' && c <= '9') {
      while (!eof() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    } else {
      ++i_;
      fail_here("invalid number");
    }
    bool is_float = false;
    if (!eof() && s_[i_] == '.') {
      is_float = true;
      ++i_;
      if (eof()) fail_here("EOF while parsing a value");
      if (!(s_[i_] >= '0' && s_[i_] <= '9')) fail_peek("invalid number");
      while (!eof() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    if (!eof() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      is_float = true;
      ++i_;
      if (!eof() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (eof()) fail_here("EOF while parsing a value");
      if (!(s_[i_] >= '0' && s_[i_] <= '9')) fail_peek("invalid number");
      while (!eof() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    }
    std::string_view text = s_.substr(start, i_ - start);
    if (!is_float) {
      if (neg) {
        int64_t v;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // "-0" and integers below the i64 range become floats.
        if (r.ec == std::errc() && v != 0) return Value{v};
      } else {
        uint64_t v;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // An integer above 18446744073709551615 does not fit and falls through to the double
        // below, losing precision rather than failing.
        if (r.ec == std::errc()) return Value{v};
      }
    }
    double d = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), d);
    // from_chars reports this for numbers too large and too small alike and leaves d untouched, so
    // overflows() has to tell them apart from the text.
    if (r.ec == std::errc::result_out_of_range) {
      if (overflows(text)) fail_here("number out of range");
      // Too small to represent, so it becomes zero with its sign kept: -1e-400 reads as -0.0.
      d = neg ? -0.0 : 0.0;
    } else if (std::isinf(d)) {
      fail_here("number out of range");
    }
    return Value{d};
  }

  // Whether an out-of-range decimal is too large (rather than too small).
  static bool overflows(std::string_view t) {
    // Relies on text that number() has already checked, so a digit is sure to follow the exponent
    // letter and its sign.
    size_t k = 0;
    if (t[k] == '-') ++k;
    int64_t int_digits = 0;
    bool seen_nonzero = false;
    int64_t lead_zeros_after_point = 0;
    for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k) {
      if (t[k] != '0') seen_nonzero = true;
      if (seen_nonzero) ++int_digits;
    }
    if (k < t.size() && t[k] == '.') {
      ++k;
      for (; k < t.size() && t[k] >= '0' && t[k] <= '9'; ++k) {
        if (!seen_nonzero) {
          if (t[k] == '0')
            ++lead_zeros_after_point;
          else
            seen_nonzero = true;
        }
      }
    }
    int64_t e = 0;
    if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
      ++k;
      bool eneg = false;
      if (t[k] == '+' || t[k] == '-') eneg = t[k++] == '-';
      for (; k < t.size(); ++k) {
        // Further digits are dropped once e reaches 100000000, so it stays below 10^9 and cannot
        // overflow however long the exponent is.
        if (e < 100000000) e = e * 10 + (t[k] - '0');
      }
      if (eneg) e = -e;
    }
    // The power of ten when the number is written as 0.d... times 10^magnitude. "1e400" gives 1 +
    // 400 = 401, too large; "0.001e-400" gives -400 - 2 = -402, too small.
    int64_t magnitude = int_digits > 0 ? int_digits + e : e - lead_zeros_after_point;
    return magnitude > 0;
  }
};

void write_value(std::string &out, const Value &v, int indent);

void newline(std::string &out, int indent) {
  out += '\n';
  out.append(static_cast<size_t>(indent) * 2, ' ');
}

void write_value(std::string &out, const Value &v, int indent) {
  // A negative indent means compact and is handed down as -1, so the whole subtree stays on one
  // line; otherwise it is the nesting level of v itself.
  const bool pretty = indent >= 0;
  std::visit(
      [&](const auto &x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Null>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += x ? "true" : "false";
        } else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, int64_t>) {
          out += to_dec(x);
        } else if constexpr (std::is_same_v<T, double>) {
          out += format_f64(x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          write_string(out, x);
        } else if constexpr (std::is_same_v<T, Array>) {
          out += '[';
          // Returns before any line break, so an empty array stays "[]" in the indented form too.
          if (x.empty()) {
            out += ']';
            return;
          }
          bool first = true;
          for (const auto &e : x) {
            if (!first) out += ',';
            first = false;
            if (pretty) newline(out, indent + 1);
            write_value(out, e, pretty ? indent + 1 : -1);
          }
          // The closing bracket goes back to the container's own level: [1] is written as "[", two
          // spaces and 1, then "]", on three lines.
          if (pretty) newline(out, indent);
          out += ']';
        } else {
          // Takes whatever the branches above leave over, which is the object; members come out in
          // stored order, repeated names included.
          out += '{';
          if (x.empty()) {
            out += '}';
            return;
          }
          bool first = true;
          for (const auto &m : x) {
            if (!first) out += ',';
            first = false;
            if (pretty) newline(out, indent + 1);
            write_string(out, m.first);
            out += pretty ? ": " : ":";
            write_value(out, m.second, pretty ? indent + 1 : -1);
          }
          if (pretty) newline(out, indent);
          out += '}';
        }
      },
      v.v);
}

}  // namespace

ParseResult parse(std::string_view text) { return Parser(text).run(); }

// Copies stretches that need no escape in one go: start marks the first byte not yet written, and
// the stretch is flushed only at a byte to be escaped and at the end. Bytes from 0x80 up pass
// unchanged.
void write_string(std::string &out, std::string_view s) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  size_t start = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    unsigned char c = static_cast<unsigned char>(s[k]);
    const char *esc = nullptr;
    switch (c) {
      case '"':
        esc = "\\\"";
        break;
      case '\\':
        esc = "\\\\";
        break;
      case '\b':
        esc = "\\b";
        break;
      case '\t':
        esc = "\\t";
        break;
      case '\n':
        esc = "\\n";
        break;
      case '\f':
        esc = "\\f";
        break;
      case '\r':
        esc = "\\r";
        break;
      default:
        // Continues the for loop, leaving start where it is so that the byte joins the pending
        // stretch. A control character without a short form goes on with esc still null.
        if (c >= 0x20) continue;
    }
    out.append(s.data() + start, k - start);
    start = k + 1;
    if (esc) {
      out += esc;
    } else {
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  out.append(s.data() + start, s.size() - start);
  out += '"';
}

std::string write(const Value &v) {
  std::string out;
  write_value(out, v, -1);
  return out;
}

std::string write_pretty(const Value &v) {
  std::string out;
  write_value(out, v, 0);
  return out;
}

// Names the kind of a value and, for scalars, its content; arrays and objects give the kind alone,
// which keeps the text short however large they are.
std::string describe(const Value &v) {
  return std::visit(
      [](const auto &x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Null>) {
          return "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          return std::string("boolean `") + (x ? "true" : "false") + "`";
        } else if constexpr (std::is_same_v<T, uint64_t> || std::is_same_v<T, int64_t>) {
          return "integer `" + to_dec(x) + "`";
        } else if constexpr (std::is_same_v<T, double>) {
          return "floating point `" + format_f64(x) + "`";
        } else if constexpr (std::is_same_v<T, std::string>) {
          std::string q;
          // Quoted and escaped as in JSON, so a line feed or quotation mark in the string cannot
          // break up the message.
          write_string(q, x);
          return "string " + q;
        } else if constexpr (std::is_same_v<T, Array>) {
          return "sequence";
        } else {
          return "map";
        }
      },
      v.v);
}

}  // namespace oc::json
