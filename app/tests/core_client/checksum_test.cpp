// The interface check's values: the face expects exactly what the core of
// this build exports, and a checksum follows the records' declarations.
#include "frame/checksum.h"

#include <gtest/gtest.h>

#include "core_client.h"

namespace {

// The names come from the included .def list: OC_SIGNATURE turns an entry into one expectation, so
// an operation added there is checked with no edit here. The name is streamed as text so that a
// failure says which operation disagrees.
TEST(Checksums, FaceAndCoreAgree) {
  EXPECT_EQ(olmaris_code_contract_version(), oc::abi::kContractVersion);
#define OC_EXPECT_SAME(name) \
  EXPECT_EQ(olmaris_code_checksum_##name(), oc::abi::checksum(oc::abi::sig::name)) << #name;
#define OC_SIGNATURE(name, text) OC_EXPECT_SAME(name)
#include "frame/signatures.def"
#undef OC_SIGNATURE
#undef OC_EXPECT_SAME
}

namespace before {
// The variants below reuse the unqualified names Pair, Outer and Mode, so a differing checksum
// comes from the declaration inside the type and not from a new type name.
struct Pair {
  uint32_t x = 0;
  std::string y;
  OC_RECORD(Pair, x, y);
};
struct Outer {
  std::vector<Pair> pairs;
  OC_RECORD(Outer, pairs);
};
enum class Mode : int32_t { A = 1, B };
}  // namespace before

namespace reordered {
struct Pair {
  std::string y;
  uint32_t x = 0;
  OC_RECORD(Pair, y, x);
};
struct Outer {
  std::vector<Pair> pairs;
  OC_RECORD(Outer, pairs);
};
// Swaps the cases: before has A = 1 and B = 2, here B = 1 and A = 2.
enum class Mode : int32_t { B = 1, A };
}  // namespace reordered

namespace renamed {
struct Pair {
  uint32_t x = 0;
  std::string z;
  OC_RECORD(Pair, x, z);
};
}  // namespace renamed

namespace retyped {
struct Pair {
  uint64_t x = 0;
  std::string y;
  OC_RECORD(Pair, x, y);
};
}  // namespace retyped

}  // namespace

namespace oc {
// These specialisations must stand in namespace oc, after the enums and ahead of the first
// checksum that uses them, which is why the unnamed namespace is closed and opened again.
template <>
struct EnumInfo<before::Mode> {
  static constexpr bool is_enum = true;
  static constexpr std::string_view name = "Mode";
  static constexpr std::array<std::string_view, 2> cases = {"A", "B"};
};
template <>
struct EnumInfo<reordered::Mode> {
  static constexpr bool is_enum = true;
  static constexpr std::string_view name = "Mode";
  static constexpr std::array<std::string_view, 2> cases = {"B", "A"};
};
}  // namespace oc

namespace {

using oc::abi::checksum;
using oc::abi::TypeList;

constexpr std::string_view kSig = "op(p: Pair) -> Outer fails";

TEST(Checksums, FollowTheFieldsOfEveryRecordInTheSignature) {
  // Being constexpr, the base also proves that the checksum can be computed at compile time.
  constexpr auto base = checksum<TypeList<before::Pair, before::Outer>>(kSig);
  EXPECT_NE(base, (checksum<TypeList<reordered::Pair, before::Outer>>(kSig)));
  // Nested: Outer's own declaration is unchanged, its element's is not.
  EXPECT_NE(base, (checksum<TypeList<before::Pair, reordered::Outer>>(kSig)));
  EXPECT_NE(base, (checksum<TypeList<renamed::Pair, before::Outer>>(kSig)));
  EXPECT_NE(base, (checksum<TypeList<retyped::Pair, before::Outer>>(kSig)));
  // The control: an equal list and text give the base again.
  EXPECT_EQ(base, (checksum<TypeList<before::Pair, before::Outer>>(kSig)));
}

TEST(Checksums, FollowTheSignatureText) {
  using L = TypeList<before::Pair, before::Outer>;
  constexpr auto base = checksum<L>(kSig);
  // The texts differ from kSig in one place at a time: the failure mark, the parameter's name, the
  // operation's name.
  EXPECT_NE(base, checksum<L>("op(p: Pair) -> Outer"));
  EXPECT_NE(base, checksum<L>("op(q: Pair) -> Outer fails"));
  EXPECT_NE(base, checksum<L>("op2(p: Pair) -> Outer fails"));
}

TEST(Checksums, FollowEnumCaseOrder) {
  constexpr std::string_view sig = "op(m: Mode) -> nothing";
  EXPECT_NE(checksum<TypeList<reordered::Mode>>(sig), checksum<TypeList<before::Mode>>(sig));
}

}  // namespace
