#include "session/session.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "encoding/encoding.h"
#include "frame/fileio.h"
#include "frame/json.h"
#include "frame/json_codec.h"
#include "frame/util.h"

namespace oc {
namespace session_detail {
namespace {

// Far above any real session (the unsaved texts of a few hundred tabs), far
// below what would exhaust memory.
constexpr uint64_t kSessionCap = uint64_t(256) << 20;

// The names a refused file may take beside itself: "{path}.refused", then
// "{path}.refused-1", "-2", ...
constexpr int kAsideNames = 100;
std::string aside_name(const std::string &path, int k) {
  std::string name = path + ".refused";
  if (k > 0) {
    name += '-';
    name += to_dec(static_cast<int64_t>(k));
  }
  return name;
}

// A file too large to read is moved aside whole rather than copied: the
// next save must not destroy the unsaved texts it may hold.
void move_aside(const std::string &path) {
  for (int k = 0; k < kAsideNames; ++k) {
    std::string name = aside_name(path, k);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno != EEXIST) return;
  }
}

// A path holding NUL would name another file once the application acts on it.
bool holds_nul_path(const Session &s) {
  if (s.root_folder && fileio::holds_nul(*s.root_folder)) return true;
  for (const SessionTab &tab : s.tabs)
    if (fileio::holds_nul(tab.path)) return true;
  for (const std::string &folder : s.recent_folders)
    if (fileio::holds_nul(folder)) return true;
  return false;
}

}  // namespace

std::string session_text(const Session &session) {
  return json::write_pretty(json::to_json(session));
}

std::optional<Session> parse_session(std::string_view bytes) {
  // The JSON reader takes only UTF-8; a byte-order mark is no JSON text.
  if (!is_valid_utf8(bytes)) return std::nullopt;
  json::ParseResult parsed = json::parse(bytes);
  if (!parsed.ok) return std::nullopt;
  try {
    Session session = json::from_json<Session>(parsed.value);
    if (holds_nul_path(session)) return std::nullopt;
    return session;
  } catch (const json::ReadError &) {
    return std::nullopt;
  }
}

std::optional<std::string> keep_refused(const std::string &path, std::string_view bytes) {
  for (int k = 0; k < kAsideNames; ++k) {
    std::string name = aside_name(path, k);
    // O_EXCL: an earlier copy is never overwritten.
    int raw = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (raw < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    fileio::Fd fd(raw);
    bool ok = fileio::write_all(fd.get(), bytes).ok();
    ok = fd.close().ok() && ok;
    if (!ok) {
      ::unlink(name.c_str());
      return std::nullopt;
    }
    return name;
  }
  return std::nullopt;
}

}  // namespace session_detail

Session load_session(const std::string &path) {
  if (fileio::path_error(path)) return Session{};
  // Regular files only: a FIFO at the path would block start-up, a device
  // would be read until memory runs out.
  auto fd = fileio::open_regular(AT_FDCWD, path, path);
  if (!fd) return Session{};
  auto bytes = fileio::read_all(fd.value(), path, session_detail::kSessionCap);
  if (!bytes) {
    // Invalid is the cap's answer; the others are the system's.
    if (bytes.error().kind == CodeError::Kind::Invalid) session_detail::move_aside(path);
    return Session{};
  }
  std::string_view text(reinterpret_cast<const char *>(bytes.value().data()), bytes.value().size());
  std::optional<Session> session = session_detail::parse_session(text);
  if (session) return std::move(*session);
  (void)session_detail::keep_refused(path, text);
  return Session{};
}

Status save_session(const std::string &path, const Session &session) {
  if (auto e = fileio::path_error(path)) return std::move(*e);
  if (session_detail::holds_nul_path(session)) return fileio::nul_error();
  const std::string text = session_detail::session_text(session);
  Status made = fileio::make_folders(std::filesystem::path(path).parent_path().string());
  if (!made.ok()) return made;
  return atomic_write(path, Bytes(text.begin(), text.end()), true, NewFile::OwnerOnly);
}

}  // namespace oc
