#include <gtest/gtest.h>

#include "olmaris_code.h"
#include "support.h"

namespace {

using oc_test::call;

struct CallCase {
  const char *method;
  const char *args;
  const char *reply;
};
class OcCall : public testing::TestWithParam<CallCase> {};
TEST_P(OcCall, Envelope) { EXPECT_EQ(call(GetParam().method, GetParam().args), GetParam().reply); }
INSTANTIATE_TEST_SUITE_P(
    Cases, OcCall,
    testing::Values(CallCase{"core_version", nullptr, R"({"ok":"0.1.0"})"},
                    CallCase{"core_version", R"({"unused":[1,2]})", R"({"ok":"0.1.0"})"},
                    CallCase{"core_version", "not json", R"({"ok":"0.1.0"})"},
                    CallCase{"Core_Version", nullptr,
                             "{\"err\":\"unknown method `Core_Version`\"}"},
                    CallCase{nullptr, nullptr, "{\"err\":\"unknown method ``\"}"},
                    CallCase{"", "{}", "{\"err\":\"unknown method ``\"}"},
                    CallCase{"encode_text", "{}", "{\"err\":\"unknown method `encode_text`\"}"},
                    CallCase{"decode_bytes", "{}", "{\"err\":\"unknown method `decode_bytes`\"}"},
                    CallCase{"language_for_first_line", "{}",
                             "{\"err\":\"unknown method `language_for_first_line`\"}"}));

TEST(OcCall, FreeOfNullDoesNothing) { oc_free(nullptr); }

}  // namespace
