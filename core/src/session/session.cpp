/*
 * Loads and saves a Session as JSON text on disk, and sets aside the bytes of a file that does not
 * parse. Loading runs from read_all to parse_session; bytes refused there go to keep_refused
 * before an empty Session is returned, so load_session has no error result. Saving turns the
 * session into text, creates the parent folders and hands the bytes to atomic_write, passing the
 * first failure back as a Status.
 */
#include "session/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "encoding/encoding.h"
#include "fsops/fsops.h"
#include "frame/json.h"
#include "frame/json_codec.h"
#include "frame/util.h"

namespace oc {
namespace session_detail {
namespace {

// The whole file, or nothing when any step of reading fails.
std::optional<std::string> read_all(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A read interrupted by a signal has delivered nothing, so it is tried again; another error
      // drops the partial text.
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool is_folder(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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
  // Well-formed JSON can still have the wrong shape for a Session; ReadError makes that a refusal
  // too.
  try {
    return json::from_json<Session>(parsed.value);
  } catch (const json::ReadError &) {
    return std::nullopt;
  }
}

std::optional<std::string> keep_refused(const std::string &path, std::string_view bytes) {
  constexpr int kAttempts = 100;
  // The names run from ".refused" through ".refused-1" to ".refused-99"; when all 100 are taken,
  // no copy is made.
  for (int k = 0; k < kAttempts; ++k) {
    std::string name = path + ".refused";
    if (k > 0) {
      name += '-';
      name += to_dec(static_cast<int64_t>(k));
    }
    // O_EXCL: an earlier copy is never overwritten.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    bool ok = write_all(fd, bytes);
    // close stands first so that it runs even after a failed write, and its own failure also
    // counts.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      ::unlink(name.c_str());
      return std::nullopt;
    }
    return name;
  }
  return std::nullopt;
}

Status create_folders(const std::string &dir) {
  if (dir.empty() || is_folder(dir)) return {};
  if (::mkdir(dir.c_str(), 0777) == 0) return {};
  int err = errno;
  // With only "a" present, "a/b/c" fails with ENOENT, the recursion makes "a/b", and mkdir is
  // tried again.
  if (err == ENOENT) {
    std::string parent = std::filesystem::path(dir).parent_path().string();
    // The root is its own parent, so this test ends the recursion there.
    if (parent != dir) {
      Status up = create_folders(parent);
      if (!up.ok()) return up;
      if (::mkdir(dir.c_str(), 0777) == 0) return {};
      err = errno;
    }
  }
  // Another writer may have made it meanwhile.
  if (is_folder(dir)) return {};
  return io_error(err);
}

}  // namespace session_detail

Session load_session(const std::string &path) {
  // A NUL would cut the path short and name another file.
  if (path_error(path)) return Session{};
  std::optional<std::string> bytes = session_detail::read_all(path);
  if (!bytes) return Session{};
  std::optional<Session> session = session_detail::parse_session(*bytes);
  if (session) return std::move(*session);
  (void)session_detail::keep_refused(path, *bytes);
  return Session{};
}

Status save_session(const std::string &path, const Session &session) {
  if (auto e = path_error(path)) return std::move(*e);
  const std::string text = session_detail::session_text(session);
  Status made = session_detail::create_folders(std::filesystem::path(path).parent_path().string());
  if (!made.ok()) return made;
  return atomic_write(path, Bytes(text.begin(), text.end()));
}

}  // namespace oc
