#include "compare/compare.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "diff/diff.h"
#include "encoding/encoding.h"
#include "frame/util.h"

namespace oc {

Result<DiffResult> diff_files(const std::string &left, const std::string &right) {
  Result<DecodedText> l = open_text_file(left);
  if (!l.ok()) return l.take_error();
  Result<DecodedText> r = open_text_file(right);
  if (!r.ok()) return r.take_error();
  return diff_texts(l.value().text, r.value().text);
}

namespace compare_detail {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd &) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Opens a regular file for reading, refusing links and anything that could
// block (a FIFO swapped in after the listing, a device).
int open_regular(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Fills the buffer as far as the file goes; -1 when a read fails.
ptrdiff_t read_full(int fd, char *buf, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buf + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(got);
}

bool files_equal(const std::string &a, const std::string &b) {
  Fd fa(open_regular(a));
  if (fa.get() < 0) return false;
  Fd fb(open_regular(b));
  if (fb.get() < 0) return false;
  std::unique_ptr<char[]> ba(new char[kChunk]), bb(new char[kChunk]);
  for (;;) {
    ptrdiff_t na = read_full(fa.get(), ba.get(), kChunk);
    ptrdiff_t nb = read_full(fb.get(), bb.get(), kChunk);
    // A failed read proves nothing about the rest of the file.
    if (na < 0 || nb < 0 || na != nb) return false;
    if (na == 0) return true;
    if (std::memcmp(ba.get(), bb.get(), static_cast<size_t>(na)) != 0) return false;
    // A short fill already met the end of both files.
    if (static_cast<size_t>(na) < kChunk) return true;
  }
}

bool read_link(const std::string &path, std::string &out) {
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      out.assign(buf.data(), static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

std::string join(const std::string &root, const std::string &key) {
  return (std::filesystem::path(root) / key).string();
}

}  // namespace

bool same_content(const std::string &a, const std::string &b, Kind kind) {
  if (kind == Kind::File) return files_equal(a, b);
  if (kind == Kind::Link) {
    std::string ta, tb;
    return read_link(a, ta) && read_link(b, tb) && ta == tb;
  }
  // FIFOs, sockets and devices have no content to compare.
  return false;
}

std::string relative_key(const std::string &root, const std::string &path) {
  // The walk names entries as the root, "/" and the rest: take the fast way
  // when the text says so, else match component by component.
  if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
      (root.back() == '/' || path[root.size()] == '/') &&
      path.find("//", root.size() - 1) == std::string::npos && path.back() != '/' &&
      !path.ends_with("/.")) {
    size_t start = root.back() == '/' ? root.size() : root.size() + 1;
    if (path.find("/./", start - 1) == std::string::npos && path.compare(start, 2, "./") != 0)
      return utf8_lossy(std::string_view(path).substr(start));
  }
  auto parts = [](const std::string &text) {
    std::vector<std::string> out;
    for (const auto &c : std::filesystem::path(text)) {
      std::string part = c.string();
      // Repeated separators and inner "." name nothing.
      if (part.empty() || (part == "." && !out.empty())) continue;
      out.push_back(std::move(part));
    }
    return out;
  };
  const auto r = parts(root), p = parts(path);
  if (p.size() <= r.size() || !std::equal(r.begin(), r.end(), p.begin())) return {};
  std::string key;
  for (size_t k = r.size(); k < p.size(); ++k) {
    if (!key.empty()) key += '/';
    key += p[k];
  }
  return utf8_lossy(key);
}

void add_entry(Listing &listing, const std::string &root, const std::string &path) {
  std::string key = relative_key(root, path);
  if (key.empty()) return;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  Info info;
  if (S_ISDIR(st.st_mode))
    info.kind = Kind::Folder;
  else if (S_ISREG(st.st_mode))
    info.kind = Kind::File;
  else if (S_ISLNK(st.st_mode))
    info.kind = Kind::Link;
  else
    info.kind = Kind::Special;
  info.size = info.kind == Kind::Folder ? 0 : static_cast<uint64_t>(st.st_size);
  info.modified = st.st_mtim.tv_sec > 0 ? static_cast<int64_t>(st.st_mtim.tv_sec) : 0;
  listing.entries.insert_or_assign(std::move(key), info);
}

FolderCompareReport compare_listings(const std::string &left_root, const Listing &left,
                                     const std::string &right_root, const Listing &right) {
  FolderCompareReport rep;
  std::set<std::string> marked;
  auto mark_above = [&](const std::string &key) {
    for (size_t k = key.find('/'); k != std::string::npos; k = key.find('/', k + 1))
      marked.insert(key.substr(0, k));
  };
  auto l = left.entries.begin(), r = right.entries.begin();
  while (l != left.entries.end() || r != right.entries.end()) {
    const Info *li = nullptr, *ri = nullptr;
    const std::string *key;
    if (r == right.entries.end() || (l != left.entries.end() && l->first < r->first)) {
      key = &l->first;
      li = &(l++)->second;
    } else if (l == left.entries.end() || r->first < l->first) {
      key = &r->first;
      ri = &(r++)->second;
    } else {
      key = &l->first;
      li = &(l++)->second;
      ri = &(r++)->second;
    }
    FolderCompareEntry e;
    e.rel_path = *key;
    bool marks = true;
    if (li && !ri) {
      e.status = CompareStatus::LeftOnly;
      e.is_dir = li->kind == Kind::Folder;
      if (!e.is_dir) ++rep.left_only;
    } else if (ri && !li) {
      e.status = CompareStatus::RightOnly;
      e.is_dir = ri->kind == Kind::Folder;
      if (!e.is_dir) ++rep.right_only;
    } else if (li->kind == Kind::Folder && ri->kind == Kind::Folder) {
      e.status = CompareStatus::Same;
      e.is_dir = true;
      marks = false;
    } else {
      bool same = li->kind == ri->kind && li->size == ri->size &&
                  same_content(join(left_root, *key), join(right_root, *key), li->kind);
      e.status = same ? CompareStatus::Same : CompareStatus::Different;
      if (same)
        ++rep.same;
      else
        ++rep.different;
      marks = !same;
    }
    if (li) {
      e.left_size = li->size;
      e.left_modified = li->modified;
    }
    if (ri) {
      e.right_size = ri->size;
      e.right_modified = ri->modified;
    }
    if (marks) mark_above(*key);
    rep.entries.push_back(std::move(e));
  }
  for (auto &e : rep.entries)
    if (e.is_dir && e.status == CompareStatus::Same && marked.count(e.rel_path))
      e.status = CompareStatus::Different;
  rep.truncated = left.truncated || right.truncated;
  return rep;
}

}  // namespace compare_detail

}  // namespace oc
