// Reading the real texts that tests run the engine over.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace oc_test {

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first lines of a file, up to about `limit` bytes.
inline std::string head(const std::string &path, size_t limit) {
  std::string t = read_file(path);
  size_t nl = t.find('\n', std::min(limit, t.size()));
  return nl == std::string::npos ? t : t.substr(0, nl + 1);
}

}  // namespace oc_test
