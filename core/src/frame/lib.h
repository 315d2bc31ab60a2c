// The library root: the one error type of the core, the result type that
// fallible operations return, and the version.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace oc {

struct CodeError {
  enum class Kind : int32_t { Io = 1, Invalid = 2 };
  Kind kind = Kind::Invalid;
  std::string msg;

  static CodeError io(std::string msg) { return {Kind::Io, std::move(msg)}; }
  static CodeError invalid(std::string msg) { return {Kind::Invalid, std::move(msg)}; }
  // "I/O error: {msg}" or "invalid input: {msg}", as the JSON entry point answers.
  std::string text() const;
  bool operator==(const CodeError &) const = default;
};

// Io with the system's own text for an errno value: "No such file or directory (os error 2)".
CodeError io_error(int errnum);
// The same text without building an error.
std::string os_error_text(int errnum);

// An internal fault: thrown where a check that callers are supposed to satisfy
// fails. The frames at the library boundary turn it into a failure status.
struct Panic : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(CodeError error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T &value() & { return std::get<0>(v_); }
  const T &value() const & { return std::get<0>(v_); }
  T &&value() && { return std::get<0>(std::move(v_)); }
  const CodeError &error() const { return std::get<1>(v_); }
  CodeError &&take_error() { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, CodeError> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(CodeError error) : err_(std::move(error)) {}

  bool ok() const { return !err_; }
  explicit operator bool() const { return ok(); }
  const CodeError &error() const { return *err_; }
  CodeError &&take_error() { return std::move(*err_); }

 private:
  std::optional<CodeError> err_;
};

using Status = Result<void>;

inline CodeError invalid(std::string msg) { return CodeError::invalid(std::move(msg)); }

template <class T>
struct is_result : std::false_type {};
template <class T>
struct is_result<Result<T>> : std::true_type {
  using value_type = T;
};

std::string core_version();

}  // namespace oc
