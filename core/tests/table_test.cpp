// The call frame, exercised through entries shaped like the real ones.
#include "frame/table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/records.h"
#include "support.h"

namespace {

using oc_test::buf;
using oc_test::take;

using oc::abi::Enc;
using oc::abi::Flag;
using oc::abi::Str;

template <class T>
CoreBuffer encoded(const T &v) {
  return oc::wire::lower(v);
}

// Counts how often a fake operation was entered, and is shared by the tests in this file. A test
// that asserts zero sets it to zero first, because earlier tests leave it raised.
int calls = 0;

// Shaped like replace_all: string, record, string, optional record.
oc::Result<oc::ReplaceResult> fake_replace(std::string text, oc::SearchOptions opt, std::string rep,
                                           std::optional<oc::TextRange> within) {
  ++calls;
  // The pattern picks the outcome: empty returns an error value, "boom" throws a Panic, "int"
  // throws a plain int that carries no message, and other patterns succeed.
  if (opt.pattern.empty()) return oc::invalid("empty pattern");
  if (opt.pattern == "boom") throw oc::Panic("boom inside");
  if (opt.pattern == "int") throw 42;
  // The final sign shows whether the optional range arrived: "a" and "b" without a range give
  // "ab-".
  return oc::ReplaceResult{text + rep + (within ? "+" : "-"), 1};
}

CoreBuffer entry(CoreBuffer text, CoreBuffer options, CoreBuffer rep, CoreBuffer within,
                 CallStatus *st) {
  return oc::abi::run(st, fake_replace, Str("text", text),
                      Enc<oc::SearchOptions>("options", options), Str("replacement", rep),
                      Enc<std::optional<oc::TextRange>>("within", within));
}

oc::Status fake_save(std::string, bool) {
  ++calls;
  return {};
}

oc::SearchOptions opts(std::string p) {
  oc::SearchOptions o;
  o.pattern = std::move(p);
  return o;
}

TEST(Frame, SuccessLeavesStatusAlone) {
  CallStatus st{};
  auto r =
      entry(buf("a"), encoded(opts("x")), buf("b"), encoded(std::optional<oc::TextRange>{}), &st);
  EXPECT_EQ(st.code, 0);
  EXPECT_EQ(st.error_buf.data, nullptr);
  auto v = oc::wire::lift_bytes<oc::ReplaceResult>(r.data, r.len);
  EXPECT_EQ(v.text, "ab-");
  take(r);
}

TEST(Frame, CodeErrorIsStatusOne) {
  CallStatus st{};
  auto r = entry(buf("a"), encoded(opts("")), buf(""),
                 encoded(std::optional<oc::TextRange>{oc::TextRange{}}), &st);
  EXPECT_EQ(st.code, 1);
  EXPECT_EQ(r.len, 0u);
  EXPECT_EQ(r.data, nullptr);
  // Code 1 carries an encoded CodeError and must be lifted; code 2 carries bare message text that
  // take can return as it is.
  auto e = oc::wire::lift_bytes<oc::CodeError>(st.error_buf.data, st.error_buf.len);
  EXPECT_EQ(e, oc::CodeError::invalid("empty pattern"));
  take(st.error_buf);
}

TEST(Frame, UnreadableArgumentStopsBeforeTheOperation) {
  calls = 0;
  CallStatus st{};
  // The explicit length keeps the zero bytes, which a plain C string would end at. The first one
  // reads as an absent optional, so 5 - 1 = 4 bytes remain and the lift must reject them.
  CoreBuffer extra =
      buf(std::string("\0\0\0\0\0", 5));  // one byte past an absent optional... and more
  auto r = entry(buf("a"), encoded(opts("x")), buf("b"), extra, &st);
  EXPECT_EQ(st.code, 2);
  EXPECT_EQ(r.data, nullptr);
  EXPECT_EQ(take(st.error_buf),
            "Failed to convert arg 'within':\njunk data left in buffer after lifting (count: 4)");
  EXPECT_EQ(calls, 0);
}

TEST(Frame, FirstBadArgumentIsTheOneNamed) {
  CallStatus st{};
  oc::wire::ByteSink s;
  // A readable pattern, then a mode out of range. Reading stops at the mode, so the fields after
  // it need not be written.
  oc::wire::write(s, std::string("p"));
  oc::wire::write(s, uint32_t{7});  // no such SearchMode
  auto bad = s.release();
  // The range argument is not a valid encoding either, but the message must name options, which
  // comes earlier.
  auto r = entry(buf("a"), bad, buf("b"), buf("\x05"), &st);
  EXPECT_EQ(st.code, 2);
  EXPECT_EQ(take(st.error_buf),
            "Failed to convert arg 'options':\nInvalid SearchMode enum value: 7");
  take(r);
}

TEST(Frame, BoolOtherThanZeroOrOne) {
  calls = 0;
  CallStatus st{};
  oc::abi::run(&st, fake_save, Str("path", buf("/x")), Flag("show_hidden", 2));
  EXPECT_EQ(st.code, 2);
  EXPECT_EQ(take(st.error_buf),
            "Failed to convert arg 'show_hidden':\nunexpected byte for Boolean");
  EXPECT_EQ(calls, 0);
}

TEST(Frame, PanicsBecomeStatusTwoAndTheNextCallWorks) {
  CallStatus st{};
  // Exceptions must not cross the C-style entry. A Panic passes on its own text, while a thrown
  // int has none and gets a fixed message.
  entry(buf("a"), encoded(opts("boom")), buf(""), encoded(std::optional<oc::TextRange>{}), &st);
  EXPECT_EQ(st.code, 2);
  EXPECT_EQ(take(st.error_buf), "boom inside");
  CallStatus st2{};
  entry(buf("a"), encoded(opts("int")), buf(""), encoded(std::optional<oc::TextRange>{}), &st2);
  EXPECT_EQ(st2.code, 2);
  EXPECT_EQ(take(st2.error_buf), "Unknown panic!");
  CallStatus st3{};
  take(entry(buf("a"), encoded(opts("x")), buf(""), encoded(std::optional<oc::TextRange>{}), &st3));
  EXPECT_EQ(st3.code, 0);
}

TEST(Frame, InconsistentBufferIsRefused) {
  CallStatus st{};
  // Claims five bytes behind a null pointer; copying them would read through null, so the call has
  // to fail with a status.
  CoreBuffer liar{0, 5, nullptr};
  entry(liar, encoded(opts("x")), buf(""), encoded(std::optional<oc::TextRange>{}), &st);
  EXPECT_EQ(st.code, 2);
  take(st.error_buf);
}

TEST(Frame, EmptyStringMayBeTheEmptyBuffer) {
  CallStatus st{};
  // A null pointer is fine when the length is zero. With text and replacement both empty, only the
  // "-" of the absent range remains.
  auto r = entry(CoreBuffer{0, 0, nullptr}, encoded(opts("x")), CoreBuffer{0, 0, nullptr},
                 encoded(std::optional<oc::TextRange>{}), &st);
  EXPECT_EQ(st.code, 0);
  EXPECT_EQ(oc::wire::lift_bytes<oc::ReplaceResult>(r.data, r.len).text, "-");
  take(r);
}

TEST(Buffers, Operations) {
  CallStatus st{};
  auto a = olmaris_code_buffer_alloc(16, &st);
  ASSERT_EQ(st.code, 0);
  EXPECT_EQ(a.len, 16u);
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(a.data[k], 0);
  // Reserve counts extra room beyond the length, so 16 + 100 needs a capacity of at least 116. The
  // returned buffer replaces the old one, whose storage may have moved.
  a = olmaris_code_buffer_reserve(a, 100, &st);
  EXPECT_GE(a.capacity, 116u);
  EXPECT_EQ(a.len, 16u);
  olmaris_code_buffer_free(a, &st);
  olmaris_code_buffer_free(CoreBuffer{0, 0, nullptr}, &st);
  EXPECT_EQ(st.code, 0);

  CallStatus bad{};
  auto r = olmaris_code_buffer_from_bytes(ByteView{-1, nullptr}, &bad);
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(r.data, nullptr);
  take(bad.error_buf);
}

TEST(Table, CoreVersion) {
  CallStatus st{};
  EXPECT_EQ(take(olmaris_code_fn_func_core_version(&st)), "0.1.0");
  EXPECT_EQ(st.code, 0);
  EXPECT_EQ(olmaris_code_contract_version(), oc::abi::kContractVersion);
  EXPECT_NE(olmaris_code_checksum_core_version(), 0);
}

}  // namespace
