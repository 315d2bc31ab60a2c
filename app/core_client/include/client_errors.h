// The two errors that calls into the core throw: CodeError, the core's own
// failure with the message the user sees, and CoreInternalError, a failure
// of the interface itself (a broken result, a panic inside the core); and
// the handler that runs before the program stops.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oc::client {

class CodeError final : public std::exception {
 public:
  enum class Case { Io, Invalid };

  static CodeError Io(std::string msg) { return CodeError(Case::Io, std::move(msg)); }
  static CodeError Invalid(std::string msg) { return CodeError(Case::Invalid, std::move(msg)); }

  Case kind() const { return kind_; }
  // The core's message, unchanged: what the application shows.
  const std::string &msg() const { return msg_; }

  // OlmarisCodeCore.CodeError.Invalid(msg: "already exists")
  std::optional<std::string> errorDescription() const { return what_; }
  std::string localizedDescription() const { return what_; }
  // Invalid(msg: "already exists"), the form a text interpolation shows.
  std::string description() const;
  std::optional<std::string> failureReason() const { return std::nullopt; }
  std::optional<std::string> recoverySuggestion() const { return std::nullopt; }
  std::optional<std::string> helpAnchor() const { return std::nullopt; }
  // The message, as msg(): what a catch-all handler may show the user.
  const char *what() const noexcept override { return msg_.c_str(); }

  friend bool operator==(const CodeError &a, const CodeError &b) {
    return a.kind_ == b.kind_ && a.msg_ == b.msg_;
  }

 private:
  CodeError(Case kind, std::string msg);
  Case kind_;
  std::string msg_;
  std::string what_;
};

class CoreInternalError final : public std::exception {
 public:
  enum class Case {
    bufferOverflow,
    incompleteData,
    unexpectedOptionalTag,
    unexpectedEnumCase,
    unexpectedCallStatusCode,
    unexpectedCallError,
    corePanic,
    // An argument (or a length or count inside it) beyond what a ByteView or
    // the value encoding can carry: 2,147,483,647 bytes or items.
    argumentTooLarge,
  };

  explicit CoreInternalError(Case kind);
  static CoreInternalError corePanic(std::string message);

  Case kind() const { return kind_; }
  // The core's message for corePanic; empty for the other cases.
  const std::string &message() const { return message_; }
  std::string_view caseName() const;
  std::string localizedDescription() const { return what_; }
  const char *what() const noexcept override { return what_.c_str(); }

  friend bool operator==(const CoreInternalError &a, const CoreInternalError &b) {
    return a.kind_ == b.kind_ && a.message_ == b.message_;
  }

 private:
  CoreInternalError(Case kind, std::string message);
  Case kind_;
  std::string message_;
  std::string what_;
};

// The fixed text of a corePanic whose core gave no message.
inline constexpr std::string_view kCorePanicText = "The core panicked without a message";

// Runs just before the program stops over a failure of the core or of the
// interface (a broken build, an exhausted memory): once, on the failing
// thread, with the message the stop writes. Meant for writing the state
// file synchronously; it may call into the core (saveSession), and a stop
// inside it ends the program at once. A thread that fails while the handler
// runs waits for the stop. Set it once, early; a later call replaces it.
using FatalHandler = std::function<void(std::string_view message)>;
void setFatalHandler(FatalHandler handler);

// Writes "Fatal error: {message}" on standard error, runs the fatal handler
// and stops the program.
[[noreturn]] void fatalStop(std::string_view message) noexcept;

}  // namespace oc::client
