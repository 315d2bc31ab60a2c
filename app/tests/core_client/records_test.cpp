// What the face adds to the core's records: hashing consistent with
// equality, and the errors with their text forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core_client.h"

namespace {

using namespace oc::client;

// Checks both operators and the hash together. Unordered containers need equal values to have
// equal hashes, otherwise a stored key could not be found again.
template <class T>
void expect_equal_and_same_hash(const T &a, const T &b) {
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_EQ(std::hash<T>{}(a), std::hash<T>{}(b));
}

template <class T>
void expect_different(const T &a, const T &b) {
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
  // Not guaranteed by hashing, but these inputs differ early and a collision
  // here would point at a field that is not fed.
  EXPECT_NE(std::hash<T>{}(a), std::hash<T>{}(b));
}

TEST(RecordEquality, DoublesCompareNumerically) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  NumberSummary n{1, nan, 0};
  // NaN is not equal to itself, so a record holding one is not equal to itself either. Comparing
  // the raw bytes of the record would say otherwise.
  EXPECT_FALSE(n == n);
  // The two zeros compare equal but differ in their sign bit, so hashing the raw bits would give
  // equal records different hashes.
  expect_equal_and_same_hash(NumberSummary{0, 0.0, 1}, NumberSummary{0, -0.0, 1});
  expect_different(NumberSummary{0, 1.0, 1}, NumberSummary{0, 2.0, 1});
}

TEST(RecordEquality, AbsentDiffersFromEmpty) {
  expect_different(Session{std::nullopt, {}, 0, {}}, Session{std::string(), {}, 0, {}});
  SessionTab absent{"", "", std::nullopt, "UTF-8", false, LineEnding::Lf, "", 0};
  SessionTab empty = absent;
  // Sets the optional text to a present but empty string. Nothing else changes, so the difference
  // must come from the presence of the value, in the hash as well.
  empty.unsaved_text = "";
  expect_different(absent, empty);
}

TEST(RecordEquality, EveryFieldAndEveryElementCounts) {
  expect_different(CsvTable{",", {{"a", "b"}}, {1}, false}, CsvTable{",", {{"a", "b"}}, {1}, true});
  // Both tables hold the cells a and b in the same order, once as one row of two and once as two
  // rows of one. The hash must include the lengths of the lists to keep them apart.
  expect_different(CsvTable{",", {{"a", "b"}}, {1}, false},
                   CsvTable{",", {{"a"}, {"b"}}, {1}, false});
  // The same for strings: one cell "ab" against the cells "a" and "b" differ only in where the
  // text is divided.
  expect_different(CsvTable{",", {{"ab"}}, {1}, false}, CsvTable{",", {{"a", "b"}}, {1}, false});
  DiffRow row{DiffKind::Changed, 1, 1, "ab", "ac", {{1, 2}}, {{1, 2}}};
  DiffRow other = row;
  // Changes one nested range from {1, 2} to {0, 2}, so both equality and hash have to reach into
  // the lists inside a row.
  other.left_changes = {{0, 2}};
  expect_different(row, other);
  expect_different(DirEntry{"a", "/a", false, 1, 0}, DirEntry{"a", "/a", false, 1, -1});
  // The two reports are built separately and share no storage, so equality and hash must follow
  // the contents at each level.
  expect_equal_and_same_hash(
      FolderSearchReport{{{"/a", "a", "UTF-8", {{1, 0, 1, "x"}}}}, 1, 1, 0, false},
      FolderSearchReport{{{"/a", "a", "UTF-8", {{1, 0, 1, "x"}}}}, 1, 1, 0, false});
}

TEST(RecordEquality, StringsCompareByteForByte) {
  // Precomposed é against e + combining acute: different bytes, different values.
  expect_different(DirEntry{"\xC3\xA9", "", false, 0, 0}, DirEntry{"e\xCC\x81", "", false, 0, 0});
}

// Hashing numbers the cases from 0, while the byte encoding numbers them from 1: Crlf feeds 1 here
// but is written as 2. The two numberings must not be mixed up.
TEST(Hashing, EnumsFeedTheirCaseNumberFromZero) {
  Hasher zero, one;
  zero.add_u64(0);
  one.add_u64(1);
  EXPECT_EQ(hash_value(LineEnding::Lf), zero.finish());
  EXPECT_EQ(hash_value(LineEnding::Crlf), one.finish());
}

TEST(Hashing, ValuesServeAsKeys) {
  std::unordered_map<TokenKind, int> colours{{TokenKind::Comment, 1}, {TokenKind::Deleted, 2}};
  EXPECT_EQ(colours.at(TokenKind::Deleted), 2);
  std::unordered_set<SearchOptions> seen;
  seen.insert({"a", SearchMode::Regex, true, false, false});
  // An exact duplicate of the line above, which the set drops. The next one differs in its mode
  // alone and is kept, so the size is 2.
  seen.insert({"a", SearchMode::Regex, true, false, false});
  seen.insert({"a", SearchMode::Normal, true, false, false});
  EXPECT_EQ(seen.size(), 2u);
  std::unordered_set<CodeError> errors{CodeError::Io("x"), CodeError::Invalid("x")};
  EXPECT_EQ(errors.size(), 2u);
}

TEST(CodeErrorForms, DescriptionsNameTheCaseAndQuoteTheMessage) {
  CodeError e = CodeError::Invalid("already exists");
  // The long form puts a type name in front of the short form that description() returns.
  EXPECT_EQ(e.errorDescription(), "OlmarisCodeCore.CodeError.Invalid(msg: \"already exists\")");
  EXPECT_EQ(e.localizedDescription(), *e.errorDescription());
  // A catch-all handler shows what(): the user's text, not the debugging form.
  EXPECT_STREQ(e.what(), "already exists");
  EXPECT_EQ(e.description(), "Invalid(msg: \"already exists\")");
  EXPECT_EQ(e.msg(), "already exists");
  EXPECT_FALSE(e.failureReason());
  EXPECT_FALSE(e.recoverySuggestion());
  EXPECT_FALSE(e.helpAnchor());
  EXPECT_EQ(CodeError::Io("a \"b\" \\ c\nd\re\tf\x01").description(),
            "Io(msg: \"a \\\"b\\\" \\\\ c\\nd\\re\\tf\\u{1}\")");
}

TEST(CodeErrorForms, CasesDiffer) {
  expect_different(CodeError::Io("same"), CodeError::Invalid("same"));
  expect_equal_and_same_hash(CodeError::Io("same"), CodeError::Io("same"));
}

TEST(CoreInternalErrorForms, Descriptions) {
  using C = CoreInternalError::Case;
  EXPECT_STREQ(CoreInternalError(C::bufferOverflow).what(),
               "Reading the requested value would read past the end of the buffer");
  EXPECT_STREQ(CoreInternalError(C::incompleteData).what(),
               "The buffer still has data after lifting its containing value");
  EXPECT_STREQ(CoreInternalError(C::unexpectedOptionalTag).what(),
               "Unexpected optional tag; should be 0 or 1");
  EXPECT_STREQ(CoreInternalError(C::unexpectedEnumCase).what(),
               "Raw enum value doesn't match any cases");
  EXPECT_STREQ(CoreInternalError(C::unexpectedCallError).what(),
               "CALL_ERROR but no errorClass specified");
  // A panic shows the message it was created with, while the cases above have a fixed text.
  EXPECT_EQ(CoreInternalError::corePanic("boom").localizedDescription(), "boom");
  // The case name is the spelling of the enumerator, so renaming the enumerator changes this text.
  EXPECT_EQ(CoreInternalError(C::unexpectedCallStatusCode).caseName(), "unexpectedCallStatusCode");
}

}  // namespace
