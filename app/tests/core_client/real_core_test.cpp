// The face against the real core library: every function whose operation
// this build's core has, called as the application calls it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core_client.h"
#include "oc_client_ops.h"

namespace {

using namespace oc::client;
namespace fs = std::filesystem;

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "oc_client_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string &name) const { return (dir_ / name).string(); }
  void write(const std::string &name, std::string_view bytes) const {
    std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), bytes.size());
  }
  fs::path dir_;
};

TEST(RealCore, CoreVersion) { EXPECT_EQ(coreVersion(), "0.1.0"); }

TEST(RealCore, CallsFromManyThreads) {
  std::vector<std::thread> threads;
  std::vector<std::string> got(8);
  for (size_t k = 0; k < got.size(); ++k)
    threads.emplace_back([&, k] {
      for (int n = 0; n < 200; ++n) got[k] = coreVersion();
    });
  for (auto &t : threads) t.join();
  for (const auto &g : got) EXPECT_EQ(g, "0.1.0");
}

}  // namespace
