/*
 * Checks reading, folder making and writing in oc::fileio against real files, comparing both the
 * error kind and the exact message text. Each test works in its own temporary folder, which the
 * fixture makes beforehand and removes afterwards. The refusals are a table run through one test
 * body that builds the same set of awkward paths for each row. The other tests cover successful
 * reads up to the cap, files that report no size, and a write through an owned descriptor.
 */
#include "frame/fileio.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using oc::fileio::kNoCap;

class FileIo : public testing::Test {
 protected:
  // mkdtemp overwrites the X's in place, so the template must be a writable string, and dir takes
  // the finished name only once the call has succeeded.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "oc-fileio-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  // The error_code overload keeps a failed removal from throwing out of the test.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string at(const std::string &name) const { return dir + "/" + name; }
  void write(const std::string &name, const std::string &content) const {
    std::ofstream(at(name), std::ios::binary) << content;
  }
  static std::string text(const oc::Bytes &b) { return std::string(b.begin(), b.end()); }
  std::string dir;
};

struct Refusal {
  const char *what;
  std::string path;  // "{dir}" stands for the test folder
  uint64_t cap;
  oc::CodeError::Kind kind;
  std::string msg;  // "{path}" stands for the path
};

class FileIoRefusal : public FileIo, public testing::WithParamInterface<Refusal> {};

TEST_P(FileIoRefusal, RefusesWithoutBlocking) {
  const Refusal &c = GetParam();
  // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader that
  // opened it in the plain way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  write("big", std::string(100, 'x'));
  fs::create_directory(at("sub"));
  fs::create_symlink(at("big"), at("link"));
  std::string path = c.path;
  if (auto p = path.find("{dir}"); p != std::string::npos) path.replace(p, 5, dir);
  oc::fileio::OpenFlags flags;
  // Just the row whose path contains "link" turns link following off; the others keep it on.
  flags.follow_links = path.find("link") == std::string::npos;
  auto r = oc::fileio::read_regular_file(path, c.cap, flags);
  ASSERT_FALSE(r.ok()) << c.what;
  std::string msg = c.msg;
  if (auto p = msg.find("{path}"); p != std::string::npos) msg.replace(p, 6, path);
  EXPECT_EQ(r.error().kind, c.kind) << c.what;
  EXPECT_EQ(r.error().msg, msg) << c.what;
}

using K = oc::CodeError::Kind;
// The explicit length 12 keeps the bytes after the NUL: 9 for "{dir}/big", 1 for the NUL and 2 for
// ".x". The cap row sets 99 against a file of 100 bytes, one too many.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileIoRefusal,
    testing::Values(
        Refusal{"fifo", "{dir}/fifo", kNoCap, K::Invalid, "{path}: not a regular file"},
        Refusal{"device", "/dev/zero", kNoCap, K::Invalid, "{path}: not a regular file"},
        Refusal{"folder", "{dir}/sub", kNoCap, K::Io, "Is a directory (os error 21)"},
        Refusal{"missing", "{dir}/none", kNoCap, K::Io, "No such file or directory (os error 2)"},
        Refusal{"over the cap", "{dir}/big", 99, K::Invalid, "{path}: file is too large"},
        Refusal{"link not followed", "{dir}/link", kNoCap, K::Io,
                "Too many levels of symbolic links (os error 40)"},
        Refusal{"NUL in the path", std::string("{dir}/big\0.x", 12), kNoCap, K::Io,
                "file name contained an unexpected NUL byte"}));

// The cap is inclusive: 6 bytes pass a cap of 6, and an empty file passes a cap of 0.
TEST_F(FileIo, ReadsWholeFilesAndSizelessOnesToTheirEnd) {
  write("a", "hello\n");
  write("empty", "");
  auto a = oc::fileio::read_regular_file(at("a"), 6);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(text(a.value()), "hello\n");
  auto empty = oc::fileio::read_regular_file(at("empty"), 0);
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().empty());
  // /proc files report size 0 but have content.
  auto status = oc::fileio::read_regular_file("/proc/self/status", kNoCap);
  ASSERT_TRUE(status.ok());
  EXPECT_NE(text(status.value()).find("Name:"), std::string::npos);
  // The reported size of 0 is below the cap, so this refusal has to come from counting the bytes
  // really read.
  auto capped = oc::fileio::read_regular_file("/proc/self/status", 10);
  ASSERT_FALSE(capped.ok());
  EXPECT_EQ(capped.error().msg, "/proc/self/status: file is too large");
}

TEST_F(FileIo, MakesFoldersAndWritesAll) {
  ASSERT_TRUE(oc::fileio::make_folders(at("x/y/z")).ok());
  EXPECT_TRUE(fs::is_directory(at("x/y/z")));
  // Folders that already exist count as success.
  EXPECT_TRUE(oc::fileio::make_folders(at("x/y")).ok());
  write("file", "");
  auto blocked = oc::fileio::make_folders(at("file/sub"));
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().msg, "Not a directory (os error 20)");

  int raw = ::open(at("out").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(raw, 0);
  oc::fileio::Fd fd(raw);
  // One mebibyte, 1048576 bytes; the size check at the end would expose a write that stopped part
  // way.
  std::string big(1 << 20, 'q');
  ASSERT_TRUE(oc::fileio::write_all(fd.get(), big).ok());
  EXPECT_TRUE(fd.close().ok());
  // After close the owner holds no descriptor and tests false.
  EXPECT_FALSE(fd);
  EXPECT_EQ(fs::file_size(at("out")), big.size());
}

}  // namespace
