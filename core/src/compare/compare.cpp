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
  // A NUL would cut the path short and name another file.
  for (const std::string *path : {&left, &right})
    if (fileio::holds_nul(*path)) return fileio::nul_error();
  Result<DecodedText> l = open_text_file(left);
  if (!l.ok()) return l.take_error();
  Result<DecodedText> r = open_text_file(right);
  if (!r.ok()) return r.take_error();
  return diff_texts(l.value().text, r.value().text);
}

namespace compare_detail {
namespace {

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

// Opens a regular file for reading, refusing links on the way and in its
// place and anything that could block (a FIFO swapped in after the listing,
// a device).
Result<fileio::Fd> open_file(FolderCursor &dir, const std::string &rel) {
  int folder = dir.open(folder_of(rel));
  if (folder < 0) return dir.error();
  return fileio::open_regular(folder, std::string(name_of(rel)), rel,
                              fileio::OpenFlags{.follow_links = false});
}

bool files_equal(FolderCursor &dir_a, const std::string &a, FolderCursor &dir_b,
                 const std::string &b) {
  auto fa = open_file(dir_a, a);
  if (!fa.ok()) return false;
  auto fb = open_file(dir_b, b);
  if (!fb.ok()) return false;
  struct stat sa, sb;
  if (::fstat(fa.value().get(), &sa) != 0 || ::fstat(fb.value().get(), &sb) != 0) return false;
  if (sa.st_size != sb.st_size) return false;
  // Each file is read up to the size it had when opened: one that keeps
  // growing (or never ends) is not followed.
  uint64_t left = static_cast<uint64_t>(sa.st_size);
  std::unique_ptr<char[]> ba(new char[kChunk]), bb(new char[kChunk]);
  while (left > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(left, kChunk));
    ptrdiff_t na = read_full(fa.value().get(), ba.get(), want);
    ptrdiff_t nb = read_full(fb.value().get(), bb.get(), want);
    // A failed read proves nothing about the rest of the file.
    if (na < 0 || nb < 0 || na != nb) return false;
    if (std::memcmp(ba.get(), bb.get(), static_cast<size_t>(na)) != 0) return false;
    // Both met their end early: they shrank alike.
    if (static_cast<size_t>(na) < want) return true;
    left -= want;
  }
  // A file that cannot be read at all (some system files report size 0)
  // proves nothing either.
  return read_full(fa.value().get(), ba.get(), 1) >= 0 && read_full(fb.value().get(), bb.get(), 1) >= 0;
}

bool read_link(FolderCursor &dir, const std::string &rel, std::string &out) {
  int folder = dir.open(folder_of(rel));
  if (folder < 0) return false;
  const std::string name(name_of(rel));
  std::vector<char> buf(256);
  for (;;) {
    ssize_t n = ::readlinkat(folder, name.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buf.size()) {
      out.assign(buf.data(), static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

bool same_content(FolderCursor &dir_a, const std::string &rel_a, FolderCursor &dir_b,
                  const std::string &rel_b, Kind kind) {
  if (fileio::holds_nul(rel_a) || fileio::holds_nul(rel_b)) return false;
  if (kind == Kind::File) return files_equal(dir_a, rel_a, dir_b, rel_b);
  if (kind == Kind::Link) {
    std::string ta, tb;
    return read_link(dir_a, rel_a, ta) && read_link(dir_b, rel_b, tb) && ta == tb;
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

void add_entry(Listing &listing, const std::string &root, const std::string &path,
               const std::string &rel, int dirfd, const std::string &name) {
  std::string key = relative_key(root, path);
  if (key.empty()) return;
  struct stat st;
  if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  Info info;
  info.rel = rel;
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

FolderCompareReport compare_listings(const Listing &left, const Listing &right) {
  FolderCompareReport rep;
  // Keys come in byte order, so the files of one folder follow each other.
  FolderCursor left_dirs(left.root.get()), right_dirs(right.root.get());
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
                  same_content(left_dirs, li->rel, right_dirs, ri->rel, li->kind);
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
