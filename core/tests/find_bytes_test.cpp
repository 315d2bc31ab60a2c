#include "search/find_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Every place the vector scans could slip: the last full block of either
// width, the tail left to memmem, a needle longer than the rest, repeated
// and equal bytes, high and NUL bytes, a start past the first hit.
TEST(FindBytes, AgreesWithTheStringSearch) {
  struct Case {
    std::string hay, needle;
    size_t from;
  };
  const std::string block(40, '.');
  const Case cases[] = {
      {"", "", 0},
      {"abc", "", 3},
      {"abc", "", 4},
      {"abc", "abcd", 0},
      {"abc", "c", 2},
      {"abc", "bc", 3},
      {block + "quokka", "quokka", 0},
      {block + "quokk", "quokka", 0},
      {"quokka" + block, "quokka", 1},
      {"qquokka" + block + "quokka", "quokka", 0},
      {std::string(17, 'q') + "quokka" + block, "quokka", 0},
      {std::string(33, 'q') + "quokka", "quokka", 0},
      {std::string(70, 'a') + "b", "aab", 0},
      {std::string(70, 'a'), "aaaa", 60},
      {block + "\xC3\xA9t\xC3\xA9" + block, "\xC3\xA9t\xC3\xA9", 0},
      {block + std::string("a\0b", 3) + block, std::string("\0b", 2), 0},
      {block + "deprecated" + block + "deprecated", "deprecated", 41},
  };
  for (const Case &c : cases)
    EXPECT_EQ(oc::find_bytes(c.hay, c.needle, c.from), std::string_view(c.hay).find(c.needle, c.from))
        << c.hay << " / " << c.needle << " @" << c.from;
}

TEST(FindBytes, AgreesWithTheStringSearchOnRandomText) {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  };
  // A small alphabet makes partial hits, and so the checks after them, common.
  const std::string alphabet = "abq_(\xC3";
  for (int k = 0; k < 20000; ++k) {
    std::string hay(next() % 200, ' '), needle(1 + next() % 9, ' ');
    for (char &c : hay) c = alphabet[next() % alphabet.size()];
    for (char &c : needle) c = alphabet[next() % alphabet.size()];
    const size_t from = next() % (hay.size() + 2);
    ASSERT_EQ(oc::find_bytes(hay, needle, from), std::string_view(hay).find(needle, from))
        << hay << " / " << needle << " @" << from;
  }
}

}  // namespace
