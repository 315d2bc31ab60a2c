#include "fsops/fsops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <numeric>

#include "frame/util.h"

namespace oc {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The C calls end a path at its first NUL, which would name another file.
bool holds_nul(const std::string &path) { return path.find('\0') != std::string::npos; }
CodeError nul_error() { return CodeError::io("file name contained an unexpected NUL byte"); }

class DirHandle {
 public:
  explicit DirHandle(const char *path) : d_(opendir(path)) {}
  DirHandle(const DirHandle &) = delete;
  ~DirHandle() {
    if (d_) closedir(d_);
  }
  DIR *get() const { return d_; }

 private:
  DIR *d_;
};

// A path holding U+FFFD may be a listed path whose name was not UTF-8: the
// real file has other bytes, and the lossy text could name a different file
// that really is spelled with U+FFFD. Where a folder on the way holds a
// non-UTF-8 name that reads as the same text, the path is refused.
std::optional<CodeError> lossy_name_error(const std::string &path) {
  if (path.find(kReplacement) == std::string::npos) return std::nullopt;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view component(path.data() + start, end - start);
    if (component.find(kReplacement) != std::string_view::npos) {
      std::string parent = start == 0 ? "." : path.substr(0, start);
      DirHandle dir(parent.c_str());
      if (dir.get()) {
        while (dirent *e = readdir(dir.get())) {
          std::string_view name(e->d_name);
          if (!is_valid_utf8(name) && utf8_lossy(name) == component)
            return invalid(path + ": file name is not valid UTF-8");
        }
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::string lower(std::string_view s) {
  if (std::all_of(s.begin(), s.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char &c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(s.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(s.data(), static_cast<int32_t>(s.size())), sink,
                            nullptr, status);
  if (U_FAILURE(status)) throw Panic("lower-casing failed");
  return out;
}

void describe(DirEntry &entry, const struct stat &st) {
  entry.is_dir = S_ISDIR(st.st_mode);
  entry.size = entry.is_dir ? 0 : static_cast<uint64_t>(st.st_size);
  // A time before the epoch, even by a fraction of a second, is unknown.
  entry.modified = st.st_mtim.tv_sec >= 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) : 0;
}

bool is_dir(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder above `path` as written ("a/b/" gives "a", "/a" gives "/"), or
// empty when there is none.
std::string parent_of(const std::string &path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  size_t sep = path.rfind('/', end);
  if (sep == std::string::npos) return {};
  size_t keep = path.find_last_not_of('/', sep);
  return keep == std::string::npos ? "/" : path.substr(0, keep + 1);
}

Status make_folders(const std::string &path) {
  if (mkdir(path.c_str(), 0777) == 0) return {};
  int err = errno;
  if (err != ENOENT) {
    if (is_dir(path)) return {};
    return io_error(err);
  }
  std::string parent = parent_of(path);
  if (parent.empty() || parent == path) return io_error(err);
  if (Status s = make_folders(parent); !s) return s;
  if (mkdir(path.c_str(), 0777) == 0) return {};
  err = errno;
  if (is_dir(path)) return {};
  return io_error(err);
}

}  // namespace

std::optional<CodeError> path_error(const std::string &path) {
  if (holds_nul(path)) return nul_error();
  return lossy_name_error(path);
}

Result<std::vector<DirEntry>> list_dir(const std::string &path, bool show_hidden) {
  if (auto e = path_error(path)) return std::move(*e);
  DirHandle dir(path.c_str());
  if (!dir.get()) return io_error(errno);
  const int fd = dirfd(dir.get());
  const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";

  std::vector<DirEntry> entries;
  while (dirent *e = readdir(dir.get())) {
    std::string_view raw(e->d_name);
    if (raw == "." || raw == "..") continue;
    DirEntry entry;
    entry.name = utf8_lossy(raw);
    if (!show_hidden && entry.name.starts_with('.')) continue;
    entry.path = utf8_lossy(prefix + std::string(raw));
    struct stat st;
    if (fstatat(fd, e->d_name, &st, 0) == 0 ||
        fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
      describe(entry, st);
    entries.push_back(std::move(entry));
  }

  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const auto &e : entries) keys.push_back(lower(e.name));
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (entries[a].is_dir != entries[b].is_dir) return entries[a].is_dir;
    return keys[a] < keys[b];
  });
  std::vector<DirEntry> sorted;
  sorted.reserve(entries.size());
  for (size_t i : order) sorted.push_back(std::move(entries[i]));
  return sorted;
}

Status create_file(const std::string &path) {
  if (auto e = path_error(path)) return std::move(*e);
  // O_EXCL also refuses a symbolic link, dangling or not, so nothing is
  // emptied and no link is written through.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return invalid("already exists");
    return io_error(errno);
  }
  if (close(fd) != 0) return io_error(errno);
  return {};
}

Status create_folder(const std::string &path) {
  if (auto e = path_error(path)) return std::move(*e);
  return make_folders(path);
}

Status rename_path(const std::string &from, const std::string &to) {
  if (auto e = path_error(from)) return std::move(*e);
  if (auto e = path_error(to)) return std::move(*e);
  struct stat st;
  if (stat(to.c_str(), &st) == 0) return invalid("already exists");
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int err = errno;
  if (err == EEXIST) return invalid("already exists");
  // File systems without the flag answer EINVAL (ENOSYS on old kernels).
  if (err != EINVAL && err != ENOSYS) return io_error(err);
  return detail::rename_after_test(from, to);
}

Status detail::rename_after_test(const std::string &from, const std::string &to) {
  // Only the test guards the gap here. A link at the target counts as taken,
  // as it does for the flag.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return invalid("already exists");
  if (rename(from.c_str(), to.c_str()) != 0) return io_error(errno);
  return {};
}

TextStats text_stats(std::string_view text) {
  TextStats stats;
  stats.lines = 1;
  bool in_run = false, run_counts = false;
  const auto *s = reinterpret_cast<const uint8_t *>(text.data());
  const int64_t len = static_cast<int64_t>(text.size());
  for (int64_t i = 0; i < len;) {
    UChar32 c;
    U8_NEXT(s, i, len, c);  // an ill-formed sequence reads as one negative value
    ++stats.chars;
    if (c == '\n') ++stats.lines;
    bool blank, alnum;
    if (c >= 0 && c < 0x80) {
      blank = c == ' ' || (c >= '\t' && c <= '\r');
      alnum = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    } else if (c < 0) {
      blank = alnum = false;
    } else {
      blank = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
      alnum = !blank &&
              (u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0);
    }
    if (blank) {
      if (in_run && run_counts) ++stats.words;
      in_run = run_counts = false;
    } else {
      in_run = true;
      run_counts = run_counts || alnum;
    }
  }
  if (in_run && run_counts) ++stats.words;
  return stats;
}

}  // namespace oc
