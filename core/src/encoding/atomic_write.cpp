// The atomic save: a temporary file beside the target, synced, given the
// old file's mode and owner, closed, then renamed over it.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "encoding/encoding.h"
#include "frame/fileio.h"

namespace oc {

namespace {

std::string random_suffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  uint8_t raw[6];
  size_t got = 0;
  while (got < sizeof raw) {
    ssize_t r = ::getrandom(raw + got, sizeof raw - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    got += static_cast<size_t>(r);
  }
  if (got < sizeof raw) {  // no kernel randomness: the clash retries still keep it exclusive
    static thread_local uint64_t x = 0x9E3779B97F4A7C15ULL ^ static_cast<uint64_t>(::getpid());
    for (auto &b : raw) {
      x = x * 6364136223846793005ULL + 1442695040888963407ULL;
      b = static_cast<uint8_t>(x >> 56);
    }
  }
  std::string s;
  for (uint8_t b : raw) s += kAlphabet[b % 62];
  return s;
}

bool is_permission_refusal(int e) { return e == EACCES || e == EPERM || e == EROFS; }

// The kernel applies the umask (or the folder's default ACL) to this mode.
mode_t creation_mode(NewFile new_file) { return new_file == NewFile::OwnerOnly ? 0600 : 0666; }

// Writes the bytes into the target itself, for when no temporary file can
// replace it. The file is never truncated first: the new length is reserved
// up front, so a full disk or a size limit answers before a byte changes.
Status write_in_place(int dirfd, const std::string &name, const std::string &shown,
                      const Bytes &bytes, NewFile new_file) {
  // O_NONBLOCK: a FIFO swapped in meanwhile fails at once instead of waiting
  // for a reader; O_NOFOLLOW: a link swapped in is not written through.
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  bool created = false;
  int raw = ::openat(dirfd, name.c_str(), flags);
  if (raw < 0 && errno == ENOENT) {
    raw = ::openat(dirfd, name.c_str(), flags | O_CREAT | O_EXCL, creation_mode(new_file));
    created = raw >= 0;
  }
  if (raw < 0) return io_error(errno);
  fileio::Fd fd(raw);
  auto undo = [&](int e) -> Status {
    if (created) ::unlinkat(dirfd, name.c_str(), 0);
    return io_error(e);
  };
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return undo(errno);
  if (!S_ISREG(st.st_mode)) return invalid(shown + ": not a regular file");
  const off_t old_size = st.st_size;
  const off_t size = static_cast<off_t>(bytes.size());
  if (size > 0) {
    if (int e = ::posix_fallocate(fd.get(), 0, size); e != 0) {
      // A partial reservation may have grown the file: back to its length.
      int ignored = ::ftruncate(fd.get(), old_size);
      (void)ignored;
      return undo(e);
    }
  }
  std::string_view view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  if (auto w = fileio::write_all(fd.get(), view); !w) {
    if (created) ::unlinkat(dirfd, name.c_str(), 0);
    return w;
  }
  if (::ftruncate(fd.get(), size) != 0) return io_error(errno);
  if (::fsync(fd.get()) != 0) return io_error(errno);
  return fd.close();
}

}  // namespace

Status atomic_write(const std::string &path, const Bytes &bytes, bool allow_plain_write,
                    NewFile new_file) {
  // Before anything resolves the path: the system would read it cut at a NUL.
  if (auto e = fileio::path_error(path)) return std::move(*e);
  std::string target = path;
  if (char *real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  if (target.empty() || target.find_first_not_of('/') == std::string::npos)
    return invalid("no parent folder");
  std::filesystem::path full(target);
  std::filesystem::path parent = full.parent_path();
  std::string dir = parent.empty() ? std::string(".") : parent.string();
  int dirfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd < 0) return io_error(errno);
  fileio::Fd folder(dirfd);
  return atomic_write_at(folder.get(), full.filename().string(), target, bytes, allow_plain_write,
                         new_file);
}

Status atomic_write_at(int dirfd, const std::string &name, const std::string &shown,
                       const Bytes &bytes, bool allow_plain_write, NewFile new_file) {
  if (fileio::holds_nul(name)) return fileio::nul_error();
  struct stat st;
  const bool existed = ::fstatat(dirfd, name.c_str(), &st, 0) == 0;
  if (existed) {
    // A rename would put a regular file where a FIFO, socket or device was.
    if (S_ISDIR(st.st_mode)) return io_error(EISDIR);
    if (!S_ISREG(st.st_mode)) return invalid(shown + ": not a regular file");
    // The rename needs only the folder's permission; the file's own decides.
    if (::faccessat(dirfd, name.c_str(), W_OK, AT_EACCESS) != 0) return io_error(errno);
  }

  std::string tmp;
  int raw = -1;
  // An existing file's text is never readable by more than the file was,
  // even for the moment before its mode is copied.
  const mode_t mode = existed ? 0600 : creation_mode(new_file);
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    tmp = ".nerova-" + random_suffix() + ".tmp";
    raw = ::openat(dirfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) {
    int e = errno;
    // A folder that refuses new files may still hold a writable target. Any
    // other refusal is reported, so that a failing disk is never written over.
    if (allow_plain_write && is_permission_refusal(e))
      return write_in_place(dirfd, name, shown, bytes, new_file);
    return io_error(e);
  }
  fileio::Fd fd(raw);
  auto fail = [&](CodeError error) -> Status {
    fd = fileio::Fd();
    ::unlinkat(dirfd, tmp.c_str(), 0);
    return error;
  };
  std::string_view view(reinterpret_cast<const char *>(bytes.data()), bytes.size());
  if (auto w = fileio::write_all(fd.get(), view); !w)
    return fail(CodeError::io(w.error().msg + " at path \"" + shown + "\""));
  if (::fsync(fd.get()) != 0) return fail(io_error(errno));
  if (existed) {
    mode_t keep = st.st_mode & 07777;
    // Set-id bits under another owner would hand that owner's rights to
    // whoever made the new file; the owner goes first, as a change of owner
    // clears those bits.
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd.get(), st.st_uid, st.st_gid) != 0)
      keep &= ~mode_t(S_ISUID | S_ISGID);
    (void)::fchmod(fd.get(), keep);
  }
  // Closed before the rename: a deferred write error reported here leaves
  // the old file in place.
  if (auto closed = fd.close(); !closed) return fail(closed.error());
  if (::renameat(dirfd, tmp.c_str(), dirfd, name.c_str()) != 0) {
    int e = errno;
    ::unlinkat(dirfd, tmp.c_str(), 0);
    // A mount point (a file bind-mounted into place) can be written but
    // never replaced.
    if (e == EBUSY && existed && allow_plain_write)
      return write_in_place(dirfd, name, shown, bytes, new_file);
    return io_error(e);
  }
  return {};
}

}  // namespace oc
