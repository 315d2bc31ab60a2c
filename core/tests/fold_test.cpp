#include "fsops/fold.h"

#include <gtest/gtest.h>

namespace {

struct FoldCase {
  std::string in, stripped, folded;
};
class Fold : public testing::TestWithParam<FoldCase> {};
TEST_P(Fold, StripsThenLowers) {
  EXPECT_EQ(oc::strip_accents(GetParam().in), GetParam().stripped);
  EXPECT_EQ(oc::fold_for_match(GetParam().in), GetParam().folded);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Fold,
    testing::Values(FoldCase{"tiếng Việt có dấu", "tieng Viet co dau", "tieng viet co dau"},
                    FoldCase{"Đà Nẵng", "Da Nang", "da nang"}, FoldCase{"Ấn Độ", "An Do", "an do"},
                    // Already decomposed input gives the same result as precomposed.
                    FoldCase{"Vie\xCC\xA3\xCC\x82t", "Viet", "viet"},
                    // Compatibility forms stay as they are.
                    FoldCase{"\xEF\xAC\x81 \xEF\xBC\xA1", "\xEF\xAC\x81 \xEF\xBC\xA1",
                             "\xEF\xAC\x81 \xEF\xBD\x81"},
                    // A Hangul syllable becomes its conjoining jamo.
                    FoldCase{"\xED\x95\x9C", "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB",
                             "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"},
                    // The dot of capital I with dot above goes before lower-casing.
                    FoldCase{"\xC4\xB0", "I", "i"},
                    // Final sigma is context-sensitive.
                    FoldCase{"ΟΔΟΣ", "ΟΔΟΣ", "οδος"}, FoldCase{"", "", ""}));

}  // namespace
