/*
 * Builds the texts of the two error classes and carries out the final stop of the program. Both
 * constructors compose their text once, so the accessors in the header merely return stored
 * strings. fatalStop reports first, then lets a single thread run the installed handler, and ends
 * in abort. The handler sits behind a mutex, while an atomic flag and a thread-local flag tell a
 * second failing thread from a failure inside the handler.
 */
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "client_errors.h"

namespace oc::client {

namespace {

// The message as a quoted literal: \" \\ \n \r \t, other controls as \u{XX}.
std::string quoted(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (char ch : s) {
    // Made unsigned so that bytes from 0x80 up do not turn negative where char is signed; they
    // would pass the test for controls below and index kHex out of range.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u{";
          if (c >= 0x10) out += kHex[c >> 4];
          out += kHex[c & 0xF];
          out += '}';
        } else {
          // Bytes of multi-byte UTF-8 characters land here and are copied unchanged.
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string_view case_name(CodeError::Case k) {
  return k == CodeError::Case::Io ? "Io" : "Invalid";
}

}  // namespace

CodeError::CodeError(Case kind, std::string msg) : kind_(kind), msg_(std::move(msg)) {
  // description() reads kind_ and msg_, so both must be set before this. what() returns msg_, not
  // this longer form.
  what_ = "OlmarisCodeCore.CodeError." + description();
}

std::string CodeError::description() const {
  return std::string(case_name(kind_)) + "(msg: " + quoted(msg_) + ")";
}

CoreInternalError::CoreInternalError(Case kind) : CoreInternalError(kind, std::string()) {}

CoreInternalError CoreInternalError::corePanic(std::string message) {
  return CoreInternalError(Case::corePanic, std::move(message));
}

// No default case, so a compiler can warn when a new Case lacks its text here; caseName() needs
// the same addition.
CoreInternalError::CoreInternalError(Case kind, std::string message)
    : kind_(kind), message_(std::move(message)) {
  switch (kind_) {
    case Case::bufferOverflow:
      what_ = "Reading the requested value would read past the end of the buffer";
      break;
    case Case::incompleteData:
      what_ = "The buffer still has data after lifting its containing value";
      break;
    case Case::unexpectedOptionalTag:
      what_ = "Unexpected optional tag; should be 0 or 1";
      break;
    case Case::unexpectedEnumCase:
      what_ = "Raw enum value doesn't match any cases";
      break;
    case Case::unexpectedCallStatusCode:
      what_ = "Unexpected CallStatus code";
      break;
    case Case::unexpectedCallError:
      what_ = "CALL_ERROR but no errorClass specified";
      break;
    case Case::corePanic:
      // The only case whose text comes from the caller; an empty message stays empty.
      what_ = message_;
      break;
    case Case::argumentTooLarge:
      what_ = "An argument is too large to pass to the core";
      break;
  }
}

std::string_view CoreInternalError::caseName() const {
  switch (kind_) {
    case Case::bufferOverflow:
      return "bufferOverflow";
    case Case::incompleteData:
      return "incompleteData";
    case Case::unexpectedOptionalTag:
      return "unexpectedOptionalTag";
    case Case::unexpectedEnumCase:
      return "unexpectedEnumCase";
    case Case::unexpectedCallStatusCode:
      return "unexpectedCallStatusCode";
    case Case::unexpectedCallError:
      return "unexpectedCallError";
    case Case::corePanic:
      return "corePanic";
    case Case::argumentTooLarge:
      return "argumentTooLarge";
  }
  // Reached only if kind_ holds a value outside the enumerators.
  return "unknown";
}

namespace {

// Function-local statics are built on first use, so a handler can be set even while other globals
// are still being initialised.
std::mutex &handler_mutex() {
  static std::mutex m;
  return m;
}
FatalHandler &fatal_handler() {
  static FatalHandler h;
  return h;
}
std::atomic<bool> g_stopping{false};
thread_local bool t_in_stop = false;

}  // namespace

void setFatalHandler(FatalHandler handler) {
  std::lock_guard lock(handler_mutex());
  fatal_handler() = std::move(handler);
}

void fatalStop(std::string_view message) noexcept {
  std::fputs("Fatal error: ", stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  // True on entry only when the handler itself led back here on this thread; it then goes straight
  // to abort instead of running the handler again.
  if (!t_in_stop) {
    t_in_stop = true;
    // exchange returns the previous value: the first thread sees false and goes on, later ones see
    // true. pause returns after a handled signal, hence the loop.
    if (g_stopping.exchange(true)) {
      // Another thread is stopping: its handler is writing what must be
      // kept, and its abort ends this thread as well.
      for (;;) ::pause();
    }
    try {
      FatalHandler h;
      {
        // Copied under the lock but run after its release, so a handler that calls setFatalHandler
        // does not deadlock.
        std::lock_guard lock(handler_mutex());
        h = fatal_handler();
      }
      if (h) h(message);
    } catch (...) {
      // The program stops all the same.
    }
  }
  std::abort();
}

}  // namespace oc::client
