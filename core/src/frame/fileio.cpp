#include "frame/fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "frame/util.h"

namespace oc::fileio {

Fd &Fd::operator=(Fd &&o) noexcept {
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
  if (fd_ < 0) return {};
  // Linux releases the descriptor even when close() fails: never retry it.
  int r = ::close(release());
  if (r != 0 && errno != EINTR) return io_error(errno);
  return {};
}

bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

CodeError nul_error() { return CodeError::io("file name contained an unexpected NUL byte"); }

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// A component that holds U+FFFD may be the lossy text of a name that is not
// UTF-8, or a name really spelled with U+FFFD: only the folder can tell.
bool names_a_lossy_listing(const std::string &parent, std::string_view component) {
  DIR *dir = ::opendir(parent.c_str());
  if (!dir) return false;
  bool lossy = false;
  while (dirent *e = ::readdir(dir)) {
    std::string_view name(e->d_name);
    if (!is_valid_utf8(name) && utf8_lossy(name) == component) {
      lossy = true;
      break;
    }
  }
  ::closedir(dir);
  return lossy;
}

}  // namespace

std::optional<CodeError> path_error(const std::string &path) {
  if (holds_nul(path)) return nul_error();
  if (path.find(kReplacement) == std::string::npos) return std::nullopt;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view component(path.data() + start, end - start);
    if (component.find(kReplacement) != std::string_view::npos &&
        names_a_lossy_listing(start == 0 ? "." : path.substr(0, start), component))
      return invalid(path + ": file name is not valid UTF-8");
    start = end + 1;
  }
  return std::nullopt;
}

Result<Fd> open_regular(int dirfd, const std::string &name, const std::string &shown,
                        OpenFlags flags) {
  if (holds_nul(name)) return nul_error();
  int oflags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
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

void advise_huge_pages(void *p, size_t n) {
  constexpr uintptr_t kHuge = uintptr_t(2) << 20;
  if (n < 2 * kHuge) return;
  uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHuge - 1);
  if (end > start) (void)::madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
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
    const size_t first = static_cast<size_t>(std::min<uint64_t>(limit, size > 0 ? size : 16384));
    data.reserve(first);
    advise_huge_pages(data.data(), first);
    data.resize(first);
    size_t len = 0;
    while (len < limit) {
      if (len == data.size()) {
        uint64_t grown = std::min<uint64_t>(limit, uint64_t(data.size()) * 2);
        data.resize(static_cast<size_t>(grown));
      }
      ssize_t r = ::read(fd.get(), data.data() + len, data.size() - len);
      if (r < 0) {
        if (errno == EINTR) continue;
        return io_error(errno);
      }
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
  if (cut != std::string::npos && cut > 0) {
    if (auto parent = make_folders(path.substr(0, cut), mode); !parent) return parent;
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
    return io_error(errno);
  return {};
}

}  // namespace oc::fileio
