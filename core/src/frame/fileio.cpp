/*
 * Opens, reads and writes whole files through POSIX descriptors and creates folders. Reading takes
 * two steps: open_regular opens and vets a descriptor, then read_all works on that same
 * descriptor, so the file that was checked is the file that is read even if its name has since
 * passed to another. Failed system calls come back as errors built from errno, and a buffer that
 * cannot grow comes back as ENOMEM.
 */
#include "frame/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

namespace oc::fileio {

Fd &Fd::operator=(Fd &&o) noexcept {
  // Without this check a self-move would close the descriptor and then keep its dead number.
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

Status Fd::close() {
  // Closing an empty Fd succeeds, so a second close() does no harm.
  if (fd_ < 0) return {};
  // Linux releases the descriptor even when close() fails: never retry it.
  int r = ::close(release());
  if (r != 0 && errno != EINTR) return io_error(errno);
  return {};
}

bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

CodeError nul_error() { return CodeError::io("file name contained an unexpected NUL byte"); }

Result<Fd> open_regular(int dirfd, const std::string &name, const std::string &shown,
                        OpenFlags flags) {
  if (holds_nul(name)) return nul_error();
  // O_NONBLOCK keeps the open from waiting for a FIFO's writer, and O_NOCTTY keeps a terminal from
  // becoming the controlling one; the type check comes only afterwards.
  int oflags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // This covers the last component of the name only; links in the folders before it are still
  // followed.
  if (!flags.follow_links) oflags |= O_NOFOLLOW;
  int raw = ::openat(dirfd, name.c_str(), oflags);
  if (raw < 0) return io_error(errno);
  Fd fd(raw);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return io_error(errno);
  if (S_ISDIR(st.st_mode)) return io_error(EISDIR);
  if (!S_ISREG(st.st_mode)) return invalid(shown + ": not a regular file");
  return fd;
}

Result<Bytes> read_all(const Fd &fd, const std::string &shown, uint64_t cap) {
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return io_error(errno);
  const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
  if (size > cap) return invalid(shown + ": file is too large");
  // A file that reports its size is read up to that size; one that reports
  // none (proc and sys files) to its end, within the cap.
  const uint64_t limit = size > 0 ? size : cap;
  Bytes data;
  try {
    data.resize(static_cast<size_t>(std::min<uint64_t>(limit, size > 0 ? size : 16384)));
    size_t len = 0;
    while (len < limit) {
      if (len == data.size()) {
        // With no reported size and a cap of 40000, the buffer grows 16384, 32768, 40000.
        uint64_t grown = std::min<uint64_t>(limit, uint64_t(data.size()) * 2);
        data.resize(static_cast<size_t>(grown));
      }
      ssize_t r = ::read(fd.get(), data.data() + len, data.size() - len);
      if (r < 0) {
        if (errno == EINTR) continue;
        return io_error(errno);
      }
      // A file that shrank since fstat ends here early, and the resize below trims the buffer to
      // what was read.
      if (r == 0) break;
      len += static_cast<size_t>(r);
    }
    if (size == 0 && len == limit && cap != kNoCap) {
      // Reached the cap with no size given: more may follow.
      char probe;
      ssize_t r;
      do {
        r = ::read(fd.get(), &probe, 1);
      } while (r < 0 && errno == EINTR);
      if (r > 0) return invalid(shown + ": file is too large");
    }
    data.resize(len);
  } catch (const std::bad_alloc &) {
    return io_error(ENOMEM);
  } catch (const std::length_error &) {
    return io_error(ENOMEM);
  }
  return data;
}

Result<Bytes> read_regular_file(const std::string &path, uint64_t cap, OpenFlags flags) {
  auto fd = open_regular(AT_FDCWD, path, path, flags);
  if (!fd) return fd.take_error();
  return read_all(fd.value(), path, cap);
}

Status write_all(int fd, std::string_view bytes) {
  const char *p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return io_error(errno);
    }
    // A write that takes nothing would repeat forever, so it counts as an error.
    if (w == 0) return io_error(EIO);
    p += w;
    left -= static_cast<size_t>(w);
  }
  return {};
}

Status make_folders(const std::string &path, unsigned mode) {
  if (holds_nul(path)) return nul_error();
  if (path.empty()) return {};
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return io_error(ENOTDIR);
  }
  // Parents first, from the longest prefix that exists.
  size_t cut = path.find_last_of('/');
  while (cut != std::string::npos && cut > 0 && path[cut - 1] == '/') --cut;
  // Repeated slashes are skipped: "/a//b" recurses into "/a". For "a/b/" the recursion creates
  // "a/b", and the mkdir below then meets EEXIST, which counts as success.
  if (cut != std::string::npos && cut > 0) {
    if (auto parent = make_folders(path.substr(0, cut), mode); !parent) return parent;
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return io_error(errno);
  return {};
}

}  // namespace oc::fileio
