/*
 * Walks a folder tree depth first and hands a visitor the entries that the include/exclude lists,
 * ignore files and hidden-name rule let through. A run opens the root, loads the global excludes
 * and builds a Walker, which first reads the ignore files above the root. On the way down each
 * folder pushes a frame with its own rules, judges its entries against the frames on the stack,
 * and pops its frame when done. The other functions turn filter text into rule lists, locate git's
 * exclude files and reopen folders by relative path.
 */
#include "walk/walker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "frame/util.h"

namespace oc {

namespace {

// Tests for white space starting at byte `i`, which must be below s.size(). On success `len` is
// the character's length in UTF-8, 1 to 3 bytes; on failure it is left unchanged.
bool is_unicode_space(std::string_view s, size_t i, size_t &len) {
  auto b = static_cast<uint8_t>(s[i]);
  if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
    len = 1;
    return true;
  }
  static const char *const kSpaces[] = {"\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80",
                                        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF",
                                        "\xE2\x81\x9F", "\xE3\x80\x80"};
  for (const char *sp : kSpaces) {
    std::string_view v(sp);
    // substr clips at the end of the text, so a sequence cut short there compares unequal instead
    // of being read past its end.
    if (s.substr(i, v.size()) == v) {
      len = v.size();
      return true;
    }
  }
  // U+2000 to U+200A
  if (s.size() >= i + 3 && b == 0xE2 && static_cast<uint8_t>(s[i + 1]) == 0x80 &&
      static_cast<uint8_t>(s[i + 2]) >= 0x80 && static_cast<uint8_t>(s[i + 2]) <= 0x8A) {
    len = 3;
    return true;
  }
  return false;
}

std::string_view trim_unicode(std::string_view s) {
  size_t len = 0;
  while (!s.empty() && is_unicode_space(s, 0, len)) s.remove_prefix(len);
  // Trailing: step back over whole characters.
  for (;;) {
    if (s.empty()) break;
    size_t start = s.size() - 1;
    while (start > 0 && (static_cast<uint8_t>(s[start]) & 0xC0) == 0x80) --start;
    // The space must reach exactly to the end of the text. With a space followed by a stray byte
    // 0x80, `start` steps back to the space but len is 1 and two bytes remain, so nothing is
    // removed.
    if (is_unicode_space(s, start, len) && start + len == s.size())
      s.remove_suffix(len);
    else
      break;
  }
  return s;
}

std::string join(const std::string &dir, std::string_view name) {
  std::string p = dir;
  // "/" and "etc" give "/etc" without a doubled slash; an empty `dir` also gives "/etc".
  if (p.empty() || p.back() != '/') p += '/';
  p += name;
  return p;
}

bool exists(const std::string &path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing; reading it later decides
  // whether it yields rules.
  return ::lstat(path.c_str(), &st) == 0;
}

// Ignore and configuration files are small; one that is not (or is a FIFO
// or a device put there to stall the walk) counts as absent.
constexpr uint64_t kSmallFileCap = 16u << 20;

// Each failure becomes nullopt, so callers cannot tell a missing file from an unreadable one and
// treat both as having no rules.
std::optional<std::string> read_file_at(int dirfd, const std::string &name,
                                        const std::string &shown) {
  auto fd = fileio::open_regular(dirfd, name, shown);
  if (!fd.ok()) return std::nullopt;
  auto bytes = fileio::read_all(fd.value(), shown, kSmallFileCap);
  if (!bytes.ok()) return std::nullopt;
  return std::string(bytes.value().begin(), bytes.value().end());
}

std::optional<std::string> read_file(const std::string &path) {
  return read_file_at(AT_FDCWD, path, path);
}

// The value of the first "excludesfile = ..." line, read the way git's own
// simple configurations are written.
std::optional<std::string> excludes_file_in(const std::string &config) {
  size_t pos = 0;
  while (pos < config.size()) {
    size_t nl = config.find('\n', pos);
    if (nl == std::string::npos) nl = config.size();
    std::string_view line(config.data() + pos, nl - pos);
    pos = nl + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view key = "excludesfile";
    if (line.size() < key.size()) continue;
    bool same = true;
    // Lowers ASCII letters of the line only, since git's key names ignore case: "excludesFile"
    // matches the lower-case key.
    for (size_t k = 0; k < key.size(); ++k) {
      char c = line[k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = same && c == key[k];
    }
    if (!same) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Requiring "=" right after the key and its blanks keeps a longer key such as "excludesfilex"
    // from being taken for this one.
    if (line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    auto strip = [](std::string_view v) {
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '"'))
        v.remove_prefix(1);
      while (!v.empty() &&
             (v.back() == ' ' || v.back() == '\t' || v.back() == '"' || v.back() == '\r'))
        v.remove_suffix(1);
      return v;
    };
    line = strip(line);
    // A value with a blank left inside, such as "~/ig # mine", is not used; the scan goes on with
    // the next line.
    if (line.empty() || line.find_first_of(" \t") != std::string_view::npos) continue;
    return std::string(line);
  }
  return std::nullopt;
}

// The rules one folder contributes. `has_git` marks where a repository begins, and any() leaves it
// out, so code that must keep such a border tests it separately.
struct Level {
  RuleList ignore, gitignore, exclude;
  bool has_git = false;
  bool any() const { return !ignore.empty() || !gitignore.empty() || !exclude.empty(); }
};

std::string first_line_trimmed(const std::string &text) {
  std::string_view v(text);
  v = v.substr(0, v.find('\n'));
  while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t'))
    v.remove_suffix(1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  return std::string(v);
}

// The repository's exclude file for a folder holding ".git". A worktree or a
// submodule has a ".git" file naming its git folder ("gitdir: ..."), whose
// "commondir" names the folder that holds info/exclude.
// `dirfd` is the open folder `dir`.
std::optional<std::string> exclude_text_of(int dirfd, const std::string &dir) {
  std::string git = join(dir, ".git");
  struct stat st;
  // Flags 0 follow a link, so a ".git" that links to a folder takes the folder branch.
  if (::fstatat(dirfd, ".git", &st, 0) != 0) return {};
  if (S_ISDIR(st.st_mode)) return read_file_at(dirfd, ".git/info/exclude", git + "/info/exclude");
  if (!S_ISREG(st.st_mode)) return {};
  auto text = read_file_at(dirfd, ".git", git);
  if (!text) return {};
  std::string line = first_line_trimmed(*text);
  if (line.rfind("gitdir:", 0) != 0) return {};
  std::string gitdir = first_line_trimmed(line.substr(7));
  if (gitdir.empty()) return {};
  // A relative gitdir counts from the folder holding the ".git" file: "../.git/worktrees/x" in
  // "/r/w" becomes "/r/w/../.git/worktrees/x". A "commondir" of "../.." is then joined to that
  // path, which leads back to "/r/.git".
  if (gitdir[0] != '/') gitdir = join(dir, gitdir);
  // Without a usable "commondir" the git folder itself is searched for info/exclude.
  std::string common = gitdir;
  if (auto c = read_file(join(gitdir, "commondir"))) {
    std::string rel = first_line_trimmed(*c);
    if (!rel.empty()) common = rel[0] == '/' ? rel : join(gitdir, rel);
  }
  return read_file(join(common, "info/exclude"));
}

// The ignore files of the open folder `dirfd`, named `dir` in messages.
Level read_level(int dirfd, const std::string &dir, bool ignore_files, bool has_ignore,
                 bool has_gitignore, bool has_git) {
  Level l;
  l.has_git = has_git;
  if (!ignore_files) return l;
  if (has_ignore)
    if (auto t = read_file_at(dirfd, ".ignore", join(dir, ".ignore"))) l.ignore.add_text(*t);
  if (has_gitignore)
    if (auto t = read_file_at(dirfd, ".gitignore", join(dir, ".gitignore")))
      l.gitignore.add_text(*t);
  if (has_git)
    if (auto t = exclude_text_of(dirfd, dir)) l.exclude.add_text(*t);
  return l;
}

// For folder "a/b" the offset is 4, so its own rules see the entry "a/b/c.txt" as "c.txt"; the
// root's frame has offset 0 and sees the whole path.
struct Frame {
  Level level;
  size_t rel_offset;  // where a path relative to this folder begins in an entry's `rel`
};

struct Parent {
  Level level;
  std::string dir;  // absolute, canonical
};

class Walker {
 public:
  Walker(const std::string &root, const WalkSettings &s, const RuleList &overrides,
         const RuleList &global)
      : root_(root), s_(s), overrides_(overrides), global_(global) {
    if (s.parents && s.ignore_files) {
      char buf[PATH_MAX];
      if (::realpath(root.c_str(), buf)) {
        canonical_ = buf;
        std::string dir = canonical_;
        // For "/home/u/proj" this reads "/home/u", "/home" and "/", nearest first, the order
        // admitted() relies on. The root's own ignore files are left to descend().
        while (dir != "/") {
          size_t slash = dir.rfind('/');
          dir = slash == 0 ? "/" : dir.substr(0, slash);
          Parent p;
          p.dir = dir;
          auto fd = open_root_folder(dir);
          // `dir` has already moved up, so passing over a folder that cannot be opened still
          // brings the loop to "/".
          if (!fd.ok()) continue;
          p.level = read_level(fd.value().get(), dir, true, exists(join(dir, ".ignore")),
                               exists(join(dir, ".gitignore")), exists(join(dir, ".git")));
          // A folder with ".git" but no rules is kept too, because it stops the git rules of the
          // folders above it from applying.
          if (p.level.any() || p.level.has_git) parents_.push_back(std::move(p));
        }
      }
    }
  }

  void run(int rootfd, const std::function<bool(const WalkEntry &)> &visit) {
    visit_ = &visit;
    descend(rootfd, root_, "");
  }

 private:
  bool skipped_dir_name(std::string_view name) const {
    for (const std::string &n : s_.skip_dirs)
      if (n == name) return true;
    return false;
  }

  bool admitted(const std::string &rel, std::string_view name, bool is_dir) const {
    // Comes before the include globs, so none of them can bring a skipped folder back. A plain
    // file of the same name is not affected.
    if (is_dir && skipped_dir_name(name)) return false;
    if (!overrides_.empty()) {
      // Include globs are the list's plain lines and admit; "!" lines reject.
      Verdict v = overrides_.match(rel, is_dir);
      if (v == Verdict::Ignore) return true;
      if (v == Verdict::Whitelist) return false;
      // With the include glob "*.cpp", a file that matched nothing is out, but a folder "src" goes
      // on to the ignore rules; rejecting it here would hide "src/a.cpp".
      if (overrides_.plain_count() > 0 && !is_dir) return false;
    }
    Verdict ignore = Verdict::None, gi = Verdict::None, ex = Verdict::None;
    bool saw_git = false;
    // Must be called from the deepest folder upwards: the first verdict of each kind stays, which
    // lets the nearest folder win. Past a folder with ".git" the git rules of outer folders no
    // longer count, while ".ignore" files are still asked.
    auto consult = [&](const Level &l, std::string_view sub) {
      if (ignore == Verdict::None) ignore = l.ignore.match(sub, is_dir);
      if (!saw_git) {
        if (gi == Verdict::None) gi = l.gitignore.match(sub, is_dir);
        if (ex == Verdict::None) ex = l.exclude.match(sub, is_dir);
      }
      // Set after the matching above, so the folder that holds ".git" still applies its own
      // ".gitignore" and exclude file.
      saw_git = saw_git || l.has_git;
    };
    for (size_t k = frames_.size(); k-- > 0;) {
      const Frame &f = frames_[k];
      consult(f.level, std::string_view(rel).substr(f.rel_offset));
    }
    if (!parents_.empty()) {
      std::string abs = join(canonical_, rel);
      for (const Parent &p : parents_) {
        // For the parent "/home/u" 8 bytes go, turning "/home/u/proj/a.c" into "proj/a.c". "/" is
        // its own separator, so there only 1 byte goes.
        size_t skip = p.dir == "/" ? 1 : p.dir.size() + 1;
        consult(p.level, std::string_view(abs).substr(skip));
      }
    }
    // The kind of file outranks depth: a verdict from an ".ignore" above the root beats one from a
    // ".gitignore" right beside the entry.
    Verdict v = ignore;
    if (v == Verdict::None) v = gi;
    if (v == Verdict::None) v = ex;
    if (v == Verdict::None) v = global_.match(rel, is_dir);
    if (v == Verdict::Ignore) return false;
    // Returning before the hidden-name test lets an ignore file line "!.env" admit a hidden file.
    if (v == Verdict::Whitelist) return true;
    if (s_.skip_hidden && !name.empty() && name[0] == '.') return false;
    return true;
  }

  // Lists the open folder `fd` (named `dir`); returns false when the visitor
  // ended the walk.
  bool descend(int fd, const std::string &dir, const std::string &rel_prefix) {
    // The entries are read straight from `fd`, which stays open for their
    // own opening and the visits. The root may have been read before.
    if (rel_prefix.empty() && ::lseek(fd, 0, SEEK_SET) < 0) return true;
    struct Item {
      std::string name;
      unsigned char type;
    };
    std::vector<Item> items;
    bool has_ignore = false, has_gitignore = false, has_git = false;
    // One buffer can serve the whole recursion because a folder is read completely into `items`
    // before any subfolder is entered.
    if (listing_.empty()) listing_.resize(65536);
    for (;;) {
      ssize_t got = ::getdents64(fd, listing_.data(), listing_.size());
      if (got <= 0) break;  // the end, or an unreadable folder: what was read counts
      for (size_t off = 0; off < static_cast<size_t>(got);) {
        const auto *e = reinterpret_cast<const struct dirent64 *>(listing_.data() + off);
        // Records differ in length, and the step comes before the "." and ".." test so that
        // skipping those still moves on.
        off += e->d_reclen;
        std::string_view n(e->d_name);
        if (n == "." || n == "..") continue;
        if (n == ".ignore") has_ignore = true;
        if (n == ".gitignore") has_gitignore = true;
        if (n == ".git") has_git = true;
        items.push_back({std::string(n), e->d_type});
      }
    }
    for (Item &it : items) {
      // Some file systems do not report a type with the listing, so it is asked for without
      // following links. An entry whose stat fails stays unknown and is visited as Other.
      if (it.type != DT_UNKNOWN) continue;
      struct stat st;
      if (::fstatat(fd, it.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      it.type = S_ISDIR(st.st_mode)   ? DT_DIR
                : S_ISREG(st.st_mode) ? DT_REG
                : S_ISLNK(st.st_mode) ? DT_LNK
                                      : DT_UNKNOWN;
    }
    // Pushed before the first admitted() call, which reads this folder's own rules from the top of
    // the stack.
    frames_.push_back(
        Frame{read_level(fd, dir, s_.ignore_files, has_ignore, has_gitignore, has_git),
              rel_prefix.empty() ? 0 : rel_prefix.size() + 1});
    bool go_on = true;
    WalkEntry entry;
    entry.dirfd = fd;
    for (const Item &it : items) {
      bool is_dir = it.type == DT_DIR;
      entry.rel = rel_prefix.empty() ? it.name : rel_prefix + "/" + it.name;
      // A rejected folder is never opened, so a "!" line in an ignore file inside it cannot bring
      // anything back.
      if (!admitted(entry.rel, it.name, is_dir)) continue;
      entry.path = join(dir, it.name);
      entry.type = is_dir              ? EntryType::Dir
                   : it.type == DT_REG ? EntryType::File
                   : it.type == DT_LNK ? EntryType::Symlink
                                       : EntryType::Other;
      entry.name = it.name;
      // The visitor sees a folder before its contents. Its false travels up as the result of each
      // descend(), ending the loops of the outer folders as well.
      if (!(*visit_)(entry)) {
        go_on = false;
        break;
      }
      if (is_dir) {
        // A folder swapped for a link since the listing fails to open here
        // and is passed over like any unreadable folder.
        int sub = ::openat(fd, it.name.c_str(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (sub < 0) continue;
        // Closes the subfolder when this turn of the loop ends, so the open descriptors grow with
        // the depth of the tree and not with its number of folders.
        fileio::Fd owner(sub);
        std::string path = entry.path, rel = entry.rel;
        if (!descend(sub, path, rel)) {
          go_on = false;
          break;
        }
      }
    }
    // Reached on the early exits too, which keeps pushes and pops in balance.
    frames_.pop_back();
    return go_on;
  }

  // References, not copies: root, settings and both lists must outlive the Walker, as they do in
  // Walk::run_at.
  const std::string &root_;
  const WalkSettings &s_;
  const RuleList &overrides_;
  const RuleList &global_;
  std::string canonical_;
  std::vector<Parent> parents_;
  std::vector<Frame> frames_;
  std::vector<char> listing_;  // getdents64's buffer, shared by every folder
  const std::function<bool(const WalkEntry &)> *visit_ = nullptr;
};

RuleList global_rules() {
  RuleList g;
  std::string path = global_excludes_path();
  if (!path.empty()) g.add_file(path);
  return g;
}

}  // namespace

// Cuts at commas and semicolons, trims each piece and drops empty ones: "src, lib;;" gives "src"
// and "lib".
std::vector<std::string> split_list(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t cut = text.find_first_of(",;", pos);
    if (cut == std::string_view::npos) cut = text.size();
    std::string_view piece = trim_unicode(text.substr(pos, cut - pos));
    if (!piece.empty()) out.emplace_back(piece);
    pos = cut + 1;
  }
  return out;
}

std::string global_excludes_path() {
  const char *home_env = std::getenv("HOME");
  std::string home = home_env ? home_env : "";
  // A variable set to the empty string counts as unset and falls back to ~/.config.
  const char *xdg_env = std::getenv("XDG_CONFIG_HOME");
  std::string xdg = xdg_env && *xdg_env ? std::string(xdg_env)
                    : home.empty()      ? ""
                                        : home + "/.config";
  std::optional<std::string> found;
  if (!home.empty())
    if (auto c = read_file(home + "/.gitconfig")) found = excludes_file_in(*c);
  // Asked only when ~/.gitconfig gave no value, so the file in the home folder takes precedence.
  if (!found && !xdg.empty())
    if (auto c = read_file(xdg + "/git/config")) found = excludes_file_in(*c);
  if (found) {
    // substr(1) keeps the slash: "~/ig" with the home "/home/u" gives "/home/u/ig". Without a home
    // the value is returned as written.
    if (found->substr(0, 2) == "~/" && !home.empty()) return home + found->substr(1);
    return *found;
  }
  return xdg.empty() ? std::string() : xdg + "/git/ignore";
}

Walk::Walk(std::string root, WalkSettings settings, RuleList overrides)
    : root_(std::move(root)), settings_(std::move(settings)), overrides_(std::move(overrides)) {}

void Walk::run(const std::function<bool(const WalkEntry &)> &visit) const {
  auto fd = open_root_folder(root_);
  // Ends without a visit or an error; a caller that must tell a bad root from an empty one opens
  // it with open_root_folder and uses run_at.
  if (!fd.ok()) return;
  run_at(fd.value().get(), visit);
}

void Walk::run_at(int rootfd, const std::function<bool(const WalkEntry &)> &visit) const {
  RuleList global = settings_.global_ignore ? global_rules() : RuleList{};
  Walker w(root_, settings_, overrides_, global);
  w.run(rootfd, visit);
}

Result<fileio::Fd> open_root_folder(const std::string &root) {
  // c_str() would end at an embedded NUL and name a different folder, so such a path is refused
  // first.
  if (fileio::holds_nul(root)) return fileio::nul_error();
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return io_error(errno);
  return fileio::Fd(fd);
}

Result<fileio::Fd> open_folder_below(int rootfd, std::string_view rel) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  fileio::Fd cur;
  int at = rootfd;
  if (!rel.empty() && rel.front() == '/') {
    int fd = ::open("/", kFlags);
    if (fd < 0) return io_error(errno);
    cur = fileio::Fd(fd);
    at = fd;
  }
  std::string part;
  size_t pos = 0;
  while (pos < rel.size()) {
    size_t cut = rel.find('/', pos);
    if (cut == std::string_view::npos) cut = rel.size();
    part.assign(rel.substr(pos, cut - pos));
    pos = cut + 1;
    // Empty and "." components name the folder already reached: "a//./b" opens "a" and then "b".
    if (part.empty() || part == ".") continue;
    if (fileio::holds_nul(part)) return fileio::nul_error();
    int fd = ::openat(at, part.c_str(), kFlags);
    if (fd < 0) return io_error(errno);
    // Replaced only after openat has used the previous folder through `at`.
    cur = fileio::Fd(fd);
    at = fd;
  }
  if (!cur) {
    // The root folder itself: a descriptor of its own, so the caller owns what it gets.
    int fd = ::fcntl(rootfd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return io_error(errno);
    cur = fileio::Fd(fd);
  }
  return cur;
}

// The descriptor returned stays with the cursor, or is the root's own: callers must not close it,
// nor count on it after the next open(). A path starting with "/" goes through `other_` and leaves
// the chain as it was.
int FolderCursor::open(std::string_view want) {
  if (!want.empty() && want.front() == '/') {
    auto fd = open_folder_below(root_, want);
    if (!fd.ok()) {
      error_ = fd.error();
      return -1;
    }
    other_ = std::move(fd).value();
    return other_.get();
  }
  // Compares at component borders: "a/b" holds for "a/b" and "a/b/c" but not for "a/bc".
  auto holds = [&](const std::string &rel) {
    return want.size() >= rel.size() && want.compare(0, rel.size(), rel) == 0 &&
           (want.size() == rel.size() || want[rel.size()] == '/');
  };
  while (!chain_.empty() && !holds(chain_.back().rel)) chain_.pop_back();
  // Going from "a/b" to "a/c" pops "b", leaves "a" and starts at byte 2, so only "c" is opened.
  // Asking for "a/b" again starts past its end and opens nothing.
  size_t pos = chain_.empty() ? 0 : chain_.back().rel.size() + 1;
  std::string part;
  while (pos < want.size()) {
    size_t cut = want.find('/', pos);
    if (cut == std::string_view::npos) cut = want.size();
    part.assign(want.substr(pos, cut - pos));
    const size_t next = cut + 1;
    if (part.empty() || part == ".") {
      pos = next;
      continue;
    }
    if (fileio::holds_nul(part)) {
      error_ = fileio::nul_error();
      return -1;
    }
    const int at = chain_.empty() ? root_ : chain_.back().fd.get();
    int fd = ::openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Folders opened before the failing component stay in the chain and serve the next call.
    if (fd < 0) {
      error_ = io_error(errno);
      return -1;
    }
    chain_.push_back({std::string(want.substr(0, cut)), fileio::Fd(fd)});
    pos = next;
  }
  return chain_.empty() ? root_ : chain_.back().fd.get();
}

std::string_view folder_of(std::string_view rel) {
  size_t slash = rel.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : rel.substr(0, slash);
}

std::string_view name_of(std::string_view rel) {
  size_t slash = rel.rfind('/');
  return slash == std::string_view::npos ? rel : rel.substr(slash + 1);
}

Result<Walk> walker(const std::string &root, const FolderFilter &filter) {
  RuleList list;
  for (const std::string &p : split_list(filter.include))
    if (Status s = list.add_line(p); !s.ok()) return s.take_error();
  for (std::string p : split_list(filter.exclude)) {
    while (!p.empty() && p.back() == '/') p.pop_back();
    // The error names the piece as the user wrote it, not the rule made of it.
    for (std::string rule : {"!" + p, "!**/" + p + "/**"}) {
      Status s = list.add_line(rule);
      if (s.ok()) continue;
      std::string head = "error parsing glob '" + rule + "': ";
      // Drops the prefix that names the generated rule, leaving the reason alone; min() keeps
      // substr from throwing when the message is shorter than that prefix.
      std::string why = s.error().msg.substr(std::min(head.size(), s.error().msg.size()));
      return invalid("error parsing glob '" + p + "': " + why);
    }
  }
  WalkSettings s;
  s.skip_hidden = !filter.include_hidden;
  s.ignore_files = filter.respect_gitignore;
  s.skip_dirs = {".git"};
  return Walk(root, std::move(s), std::move(list));
}

std::vector<std::string> list_files(const std::string &root, uint32_t limit) {
  WalkSettings s;
  s.skip_dirs = {".git", ".svn",         ".hg",    ".gradle", ".idea", "DerivedData",
                 "Pods", "node_modules", "target", "build",   "dist",  ".dart_tool"};
  Walk walk(root, std::move(s), RuleList{});
  std::vector<std::string> out;
  // The visitor tests the size after adding a path, so a limit of 0 is treated as 1.
  size_t cap = limit == 0 ? 1 : limit;
  walk.run([&](const WalkEntry &e) {
    if (e.type != EntryType::File) return true;
    out.push_back(utf8_lossy(e.rel));
    return out.size() < cap;
  });
  // Sorting comes after the cut: when the limit is reached, the walk order decides which paths are
  // kept, not their place in the sorted list.
  std::stable_sort(out.begin(), out.end());
  return out;
}

}  // namespace oc
