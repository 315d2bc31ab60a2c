// The one place where the core reads and writes whole files through POSIX
// calls. Every reader opens non-blocking and refuses what is not a regular
// file after opening (a FIFO or device swapped in later can never block or
// stream forever), and never reads past a size cap or past the size the file
// had when opened (a file that keeps growing stops there).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc::fileio {

// Owns one file descriptor; closes it on destruction.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd &&o) noexcept : fd_(o.release()) {}
  Fd &operator=(Fd &&o) noexcept;
  Fd(const Fd &) = delete;
  Fd &operator=(const Fd &) = delete;
  ~Fd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports what close() said (a deferred write error).
  Status close();

 private:
  int fd_ = -1;
};

// The error for a path that holds a NUL byte: the system would cut the path
// there and name another file.
bool holds_nul(std::string_view path);
CodeError nul_error();

// No size cap beyond what memory allows.
inline constexpr uint64_t kNoCap = UINT64_MAX;

struct OpenFlags {
  bool follow_links = true;
};

// Opens `name` for reading relative to `dirfd` (AT_FDCWD for a plain path)
// and checks that it is a regular file: a folder fails with the system's
// EISDIR text, anything else that is not a regular file with Invalid
// "{shown}: not a regular file". `shown` names the file in messages.
Result<Fd> open_regular(int dirfd, const std::string &name, const std::string &shown,
                        OpenFlags flags = {});

// Reads an open regular file from where it stands (its start when just opened): at most its size at fstat time
// (a file reporting size 0, as /proc files do, is read to its end), and at
// most `cap` bytes: a larger file fails with Invalid "{shown}: file is too large".
Result<Bytes> read_all(const Fd &fd, const std::string &shown, uint64_t cap);

// open_regular + read_all for a plain path.
Result<Bytes> read_regular_file(const std::string &path, uint64_t cap, OpenFlags flags = {});

// Writes every byte, retrying short writes and EINTR.
Status write_all(int fd, std::string_view bytes);

// Creates `path` and its missing parents with `mode` (less the umask);
// an existing folder is fine.
Status make_folders(const std::string &path, unsigned mode = 0777);

}  // namespace oc::fileio
