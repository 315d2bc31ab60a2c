// The save as a hostile or unlucky setting meets it: special files, paths
// that name another file, read-only files, other owners, full disks and
// mount points. Whatever is refused leaves the target exactly as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "encoding/encoding.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

using oc::Bytes;
using oc::CodeError;
using oc::LineEnding;
using oc_test::as_unprivileged;
using oc_test::kNobody;

// Gives each test its own folder under /tmp and takes it away again. The googletest framework
// builds a new fixture object for each test, so dir_ and mounts_ start empty each time.
class Save : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing X's in place, so the template has to be a writable array
    // rather than a pointer to a literal.
    char tmpl[] = "/tmp/oc-save-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Reachable by the unprivileged user of the permission tests.
    ::chmod(dir_.c_str(), 0755);
  }
  void TearDown() override {
    // Mounts are undone newest first, so one lying on or inside an earlier one goes before it.
    // This has to come before remove_all, which would otherwise descend into the mounted content
    // or stumble on a busy mount point. MNT_DETACH takes the mount out of the tree even if
    // something still holds it open.
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    std::error_code ec;
    // A test that returns early can leave the folder at 0555, from which no entry can be unlinked
    // by an ordinary user. Giving the owner bits back first lets remove_all work; the error_code
    // overloads keep teardown from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  void write(const std::string &p, const std::string &bytes) const {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the caller goes on. An existing file is truncated but keeps its inode, owner and
    // mode.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a vanished target shows up as a
  // failed comparison and not as an exception.
  static std::string read(const std::string &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The folder's names, temporary files included.
  std::vector<std::string> names(const std::string &folder) const {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
    // Directory iteration has no defined order; sorting makes two listings comparable with ==.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Mounts for this test only; false where the system allows no mounting.
  bool mount(const char *source, const std::string &target, const char *type, unsigned long flags,
             const char *options) {
    if (::mount(source, target.c_str(), type, flags, options) != 0) return false;
    // Recorded only after the mount succeeded, so TearDown does not try to unmount a target that
    // was never mounted.
    mounts_.push_back(target);
    return true;
  }
  // Fixes every argument except path and text, so the tests differ only in what stands at the
  // target and who saves.
  static oc::Status save(const std::string &p, const std::string &text) {
    return oc::save_text_file(p, text, "UTF-8", false, LineEnding::Lf);
  }

  std::string dir_;
  std::vector<std::string> mounts_;
};

// ---------------------------------------------------------------- refused targets

struct Refused {
  const char *name;
  // Makes what stands at the target and answers the path to save to.
  std::function<std::string(const std::string &dir)> setup;
  CodeError::Kind kind;
  std::string msg;  // "{path}" stands for the path saved to, "{dir}" for the folder
};

// Binding an AF_UNIX socket creates its file, and closing the descriptor does not unlink it, so a
// socket node stays behind at the path for the save to meet.
std::string make_socket(const std::string &p) {
  int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // addr starts zeroed and one byte less than the array is copied, so sun_path stays
  // NUL-terminated.
  std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
  (void)::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  ::close(s);
  return p;
}

class SaveRefuses : public Save, public testing::WithParamInterface<Refused> {};

// Saves over each special target and checks three things: the exact error, an unchanged folder
// listing, and an unchanged node at the path. The neighbour files are there to catch a save that
// lands on the wrong name.
TEST_P(SaveRefuses, LeavesTheFolderAsItWas) {
  const Refused &c = GetParam();
  // The file that the NUL case would hit if its path were cut at the NUL: "victim.txt\0.x" passed
  // on as a C string ends after "victim.txt".
  std::ofstream(path("victim.txt")) << "victim";
  // The byte E9 alone is not valid UTF-8. A lossy listing shows it as EF BF BD (U+FFFD), which is
  // the name the last case saves to.
  std::ofstream(path("caf\xE9.txt")) << "latin-1 name";
  std::string p = c.setup(dir_);
  if (p.empty()) GTEST_SKIP() << "this system cannot make the special file";
  // Taken after the setup, so the special file itself is part of the listing and any temporary
  // file left by the save shows as an extra name.
  std::vector<std::string> before = names(dir_);
  // Zeroed because the lossy name does not exist: lstat then finds nothing before and after, and
  // the comparisons below see equal zeros. lstat looks at a link itself, not at what it leads to.
  struct stat st_before {};
  ::lstat(p.c_str(), &st_before);
  oc::Status r = save(p, "new text");
  ASSERT_FALSE(r.ok()) << c.name;
  std::string msg = c.msg;
  // Only the first placeholder is replaced; 6 and 5 are the lengths of "{path}" and "{dir}". The
  // message can be completed only here, since the folder's name is made at run time.
  if (auto at = msg.find("{path}"); at != std::string::npos) msg.replace(at, 6, p);
  if (auto at = msg.find("{dir}"); at != std::string::npos) msg.replace(at, 5, dir_);
  EXPECT_EQ(r.error(), (CodeError{c.kind, msg})) << c.name;
  EXPECT_EQ(names(dir_), before) << c.name;
  EXPECT_EQ(read(path("victim.txt")), "victim");
  struct stat st_after {};
  ::lstat(p.c_str(), &st_after);
  EXPECT_EQ(st_after.st_mode, st_before.st_mode) << c.name;
  // A rename over the target would put a different inode at this path, so an equal inode shows
  // that the node was not replaced.
  EXPECT_EQ(st_after.st_ino, st_before.st_ino) << c.name;
}

using K = CodeError::Kind;
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefuses,
    testing::Values(Refused{"fifo",
                            [](const std::string &d) {
                              ::mkfifo((d + "/pipe").c_str(), 0600);
                              return d + "/pipe";
                            },
                            K::Invalid, "{path}: not a regular file"},
                    Refused{"socket", [](const std::string &d) { return make_socket(d + "/sock"); },
                            K::Invalid, "{path}: not a regular file"},
                    Refused{"device",
                            [](const std::string &d) {
                              std::string p = d + "/null";
                              // Creating a device node needs privileges; the empty answer turns
                              // into a skip in the test body.
                              return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? p
                                                                                            : "";
                            },
                            K::Invalid, "{path}: not a regular file"},
                    Refused{"link to a fifo",
                            [](const std::string &d) {
                              ::mkfifo((d + "/pipe").c_str(), 0600);
                              // The path saved to is the link, but the expected message names the
                              // pipe behind it: the link is resolved before the target is judged.
                              fs::create_symlink(d + "/pipe", d + "/to-pipe");
                              return d + "/to-pipe";
                            },
                            K::Invalid, "{dir}/pipe: not a regular file"},
                    Refused{"NUL in the path",
                            [](const std::string &d) {
                              // The NUL is appended as a counted string, because a literal holding
                              // it would end there when converted from a C string.
                              return d + "/victim.txt" + std::string(1, '\0') + ".x";
                            },
                            K::Io, "file name contained an unexpected NUL byte"},
                    Refused{"lossy listing of a Latin-1 name",
                            [](const std::string &d) { return d + "/caf\xEF\xBF\xBD.txt"; },
                            K::Invalid, "{path}: file name is not valid UTF-8"}),
    [](const auto &info) {
      // Test names may not hold spaces or punctuation, so "link to a fifo" becomes
      // "link_to_a_fifo". Two case names that differ only in such characters would collide.
      std::string n = info.param.name;
      std::replace_if(
          n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return n;
    });

TEST_F(Save, OpenRefusesPathsThatNameAnotherFile) {
  std::ofstream(path("victim.txt")) << "victim";
  std::ofstream(path("caf\xE9.txt")) << "latin-1 name";
  const std::string nul = path("victim.txt") + std::string(1, '\0') + ".x";
  const std::string lossy = path("caf\xEF\xBF\xBD.txt");
  // Both ways to open, with and without a given encoding label, must refuse the same paths with
  // the same errors.
  for (bool with_label : {false, true}) {
    auto open = [&](const std::string &p) {
      return with_label ? oc::open_text_file_as(p, "UTF-8") : oc::open_text_file(p);
    };
    auto a = open(nul);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error(), CodeError::io("file name contained an unexpected NUL byte"));
    auto b = open(lossy);
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error(), CodeError::invalid(lossy + ": file name is not valid UTF-8"));
  }
  // A name really spelled with U+FFFD is an ordinary file.
  std::ofstream(path("real\xEF\xBF\xBD.txt")) << "ok";
  // The lossy path above has the same U+FFFD bytes but names no file; here the file exists under
  // exactly that spelling. The refusal must therefore depend on what is in the folder, not on the
  // character alone.
  ASSERT_TRUE(oc::open_text_file(path("real\xEF\xBF\xBD.txt")).ok());
  ASSERT_TRUE(save(path("real\xEF\xBF\xBD.txt"), "again").ok());
  EXPECT_EQ(read(path("real\xEF\xBF\xBD.txt")), "again");
}

// ---------------------------------------------------------------- permissions and owners

struct Owned {
  const char *name;
  // Used as the group id as well as the user id; owner_after is compared with both in the same
  // way.
  uid_t file_owner;
  mode_t mode;
  bool by_nobody;  // the save runs as the unprivileged user, else as root
  bool saved;      // false: refused with "Permission denied"
  uid_t owner_after;
  // Compared under the mask 07777, so the setuid, setgid and sticky bits count along with the
  // permissions.
  mode_t mode_after;
};

class SaveOwned : public Save, public testing::WithParamInterface<Owned> {};

// The folder belongs to the unprivileged user, so the rename alone would
// always be allowed; the file's own permission and owner decide.
TEST_P(SaveOwned, KeepsOwnerOrRefuses) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
  const Owned &c = GetParam();
  const std::string folder = path("home");
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
  const std::string p = folder + "/f.txt";
  write(p, "old text");
  // The owner is set before the mode: chown can clear the setuid and setgid bits, so the other
  // order could lose the 06000 that two of the cases need.
  ASSERT_EQ(::chown(p.c_str(), c.file_owner, c.file_owner), 0);
  ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
  // Boils the outcome down to a number so that it can be handed back through as_unprivileged: 0 is
  // the expected outcome, 1 a save that failed though it should work, 2 a refusal that did not
  // come or had another error.
  auto attempt = [&] {
    oc::Status r = save(p, "new text");
    if (c.saved) return r.ok() ? 0 : 1;
    return !r.ok() && r.error() == CodeError::io("Permission denied (os error 13)") ? 0 : 2;
  };
  int rc = c.by_nobody ? as_unprivileged(attempt) : attempt();
  EXPECT_EQ(rc, 0) << c.name;
  EXPECT_EQ(read(p), c.saved ? "new text" : "old text") << c.name;
  struct stat st;
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, c.owner_after) << c.name;
  EXPECT_EQ(st.st_gid, c.owner_after) << c.name;
  EXPECT_EQ(st.st_mode & 07777, c.mode_after) << c.name;
  // A temporary file left beside the target, after a save or a refusal, would appear here.
  EXPECT_EQ(names(folder), std::vector<std::string>{"f.txt"}) << c.name;
}

// In the last case root's file has mode 06757 and the final 7 lets others write. The unprivileged
// user may save but cannot keep root as owner, so the file becomes theirs and 06757 is reduced to
// 0757: a program must not go on running as an owner it no longer has. Where root saves, both
// owner and 06755 stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOwned,
    testing::Values(
        Owned{"own_read_only_file", kNobody, 0444, true, false, kNobody, 0444},
        Owned{"roots_file_in_the_users_folder", 0, 0644, true, false, 0, 0644},
        Owned{"root_keeps_another_users_setid_file", kNobody, 06755, false, true, kNobody, 06755},
        Owned{"setid_bits_go_when_the_owner_cannot_stay", 0, 06757, true, true, kNobody, 0757}),
    [](const auto &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- modes of new files

struct NewMode {
  const char *name;
  mode_t umask;
  oc::NewFile kind;
  // For Shared files this is 0666 with the umask bits removed: 0666 & ~022 = 0644 and 0666 & ~077
  // = 0600. OwnerOnly must give 0600 even under a umask of 0, which removes nothing.
  mode_t expected;
};

class SaveNewMode : public Save, public testing::WithParamInterface<NewMode> {};

TEST_P(SaveNewMode, FollowsTheUmaskUnlessOwnerOnly) {
  const NewMode &c = GetParam();
  // The umask belongs to the whole process, so it is put back right after the write, before any
  // assertion can leave the test.
  mode_t old = ::umask(c.umask);
  oc::Status r = oc::atomic_write(path("new.txt"), Bytes{'n'}, true, c.kind);
  ::umask(old);
  ASSERT_TRUE(r.ok());
  struct stat st;
  ASSERT_EQ(::stat(path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveNewMode,
                         testing::Values(NewMode{"umask_022", 022, oc::NewFile::Shared, 0644},
                                         NewMode{"umask_002", 002, oc::NewFile::Shared, 0664},
                                         NewMode{"umask_077", 077, oc::NewFile::Shared, 0600},
                                         NewMode{"owner_only_under_umask_0", 0,
                                                 oc::NewFile::OwnerOnly, 0600}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Save, ExistingFilesKeepTheirMode) {
  for (mode_t mode : {0600, 0640, 0664, 0755}) {
    write(path("old.txt"), "o");
    ::chmod(path("old.txt").c_str(), mode);
    // Under this umask a newly made file would get no group or other bits, so 0640, 0664 and 0755
    // survive only if the save carries the old mode over explicitly.
    mode_t old = ::umask(077);
    oc::Status r = oc::atomic_write(path("old.txt"), Bytes{'p'});
    ::umask(old);
    ASSERT_TRUE(r.ok());
    struct stat st;
    ASSERT_EQ(::stat(path("old.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(read(path("old.txt")), "p");
  }
}

// ---------------------------------------------------------------- writing in place

// A full disk where no temporary file can be made: the old text survives.
TEST_F(Save, InPlaceWriteOnAFullDiskKeepsTheOldText) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small disk";
  const std::string disk = path("disk");
  fs::create_directory(disk);
  // The disk holds 65536 bytes: the old 40000 fit, the 100000 of the first save do not, not even
  // with the old text gone.
  if (!mount("tmpfs", disk, "tmpfs", 0, "size=64k,mode=0755"))
    GTEST_SKIP() << "this system allows no mounting";
  const std::string p = disk + "/doc.txt";
  const std::string old_text(40000, 'o');
  write(p, old_text);
  ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0);
  // The folder stays root's: the unprivileged user can write the file but
  // make no temporary file beside it.
  int rc = as_unprivileged([&] {
    oc::Status r = save(p, std::string(100000, 'n'));
    return !r.ok() && r.error() == CodeError::io("No space left on device (os error 28)") ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  // A save that truncated the file first and then ran out of space would have lost the old text by
  // now, so room has to be secured before anything is overwritten.
  EXPECT_EQ(read(p), old_text);
  EXPECT_EQ(names(disk), std::vector<std::string>{"doc.txt"});
  // Space enough: the same way writes the new, shorter text whole.
  rc = as_unprivileged([&] { return save(p, "short").ok() ? 0 : 1; });
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read(p), "short");
}

// The file is writable for all and its folder for nobody, so the unprivileged save can only write
// in place, and there it meets a file size limit instead of a full disk.
TEST_F(Save, SizeLimitOnTheInPlaceWriteKeepsTheOldText) {
  const std::string p = path("limited.txt");
  const std::string old_text(8000, 'o');
  write(p, old_text);
  ::chmod(p.c_str(), 0666);
  ::chmod(dir_.c_str(), 0555);
  int rc = as_unprivileged([&] {
    // A user whose privileges override the mode bits could still make a temporary file, and the
    // in-place path would not be taken; 2 reports that as a skip.
    if (::access(dir_.c_str(), W_OK) == 0) return 2;  // still writable: nothing to show
    ::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of killing the
    // process. 4096 is below even the old 8000 bytes, so a save that had destroyed the old text
    // could not write it back whole either.
    struct rlimit lim {
      4096, 4096
    };
    ::setrlimit(RLIMIT_FSIZE, &lim);
    oc::Status r = save(p, std::string(100000, 'n'));
    return !r.ok() && r.error().kind == CodeError::Kind::Io ? 0 : 1;
  });
  ::chmod(dir_.c_str(), 0755);
  if (rc == 2) GTEST_SKIP() << "the folder stays writable for this user";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(read(p), old_text);
}

// A file bind-mounted into place can be written but never renamed over.
TEST_F(Save, MountPointIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to bind-mount a file";
  const std::string source = path("source.txt"), target = path("mounted.txt");
  write(source, "the old and longer text");
  // A bind mount needs an existing file to be mounted on; its own content is hidden while the
  // mount stands.
  write(target, "");
  if (!mount(source.c_str(), target, nullptr, MS_BIND, nullptr))
    GTEST_SKIP() << "this system allows no mounting";
  ASSERT_TRUE(save(target, "new").ok());
  EXPECT_EQ(read(target), "new");
  // Both names lead to the same inode, so the source can read "new" only if the existing file was
  // written rather than replaced. The old text is longer, so a missing truncation would show as a
  // leftover tail.
  EXPECT_EQ(read(source), "new");
  EXPECT_EQ(names(dir_), (std::vector<std::string>{"mounted.txt", "source.txt"}));
  // A batch that must never write in place still refuses.
  oc::Status batch = oc::atomic_write(target, Bytes{'x'}, false);
  ASSERT_FALSE(batch.ok());
  EXPECT_EQ(batch.error(), CodeError::io("Device or resource busy (os error 16)"));
  EXPECT_EQ(read(target), "new");
}

}  // namespace
