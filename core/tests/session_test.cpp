/*
 * Exercises saving and loading of a session: its JSON text form, the files it lives in, and the
 * two host-facing call routes. The SessionText tests and the accepted cases work on strings alone,
 * while the SessionFiles tests each run in a fresh temporary folder. The central rule checked is
 * that loading never reports an error: a missing, unreadable or malformed file gives the empty
 * session, and malformed bytes are also copied beside the original. Saving does report failure.
 * The JSON literals and the builder functions must agree field by field, since sessions are
 * compared as whole values.
 */
#include "session/session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/json.h"
#include "frame/json_codec.h"
#include "olmaris_code.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

using oc_test::call;

// Gives each test its own folder, so checks on the complete list of names see only what that test
// and the calls under it created.
class SessionFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/oc_session_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string &name) const { return (dir_ / name).string(); }
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // bytes can be read back at once.
  void write(const std::string &p, const std::string &bytes) const {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string. For the empty_file case, therefore,
  // only the check on names() proves that the copy exists.
  static std::string read(const std::string &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Directory order is unspecified, so the names are sorted before comparison. Only the top level
  // is listed, folders included.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir_)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

// The two tabs are opposites: one has a path and no unsaved text, the other unsaved text and no
// path. The second also moves the remaining fields off their defaults.
oc::Session sample() {
  oc::Session s;
  s.root_folder = "/home/me/proj";
  oc::SessionTab a;
  a.path = "/home/me/proj/main.c";
  a.title = "main.c";
  a.encoding = "UTF-8";
  a.language = "C";
  a.cursor = 12;
  oc::SessionTab b;
  b.title = "Untitled 1";
  b.unsaved_text = "line one\n\tindented \"quoted\" back\\slash\r\nTiếng Việt \xF0\x9F\x98\x80\x01";
  b.encoding = "windows-1258";
  b.has_bom = true;
  b.eol = oc::LineEnding::Crlf;
  b.language = "Plain Text";
  // Above 2147483647 but below 4294967296, so a trip through a signed 32-bit integer would change
  // it.
  b.cursor = 4000000000u;
  s.tabs = {a, b};
  s.active_index = 1;
  s.recent_folders = {"/home/me/proj", "/srv/other"};
  return s;
}

// Unset optionals are written as null, empty lists stay on one line, and no newline follows the
// closing brace.
TEST(SessionText, EmptySessionIsSixLines) {
  EXPECT_EQ(oc::session_detail::session_text(oc::Session{}),
            "{\n"
            "  \"root_folder\": null,\n"
            "  \"tabs\": [],\n"
            "  \"active_index\": 0,\n"
            "  \"recent_folders\": []\n"
            "}");
}

TEST(SessionText, TabLayout) {
  oc::Session s;
  oc::SessionTab t;
  t.path = "/a/b.txt";
  t.title = "b.txt";
  t.encoding = "UTF-8";
  t.language = "Plain Text";
  t.cursor = 3;
  s.tabs = {t};
  s.recent_folders = {"/a"};
  EXPECT_EQ(oc::session_detail::session_text(s),
            "{\n"
            "  \"root_folder\": null,\n"
            "  \"tabs\": [\n"
            "    {\n"
            "      \"path\": \"/a/b.txt\",\n"
            "      \"title\": \"b.txt\",\n"
            "      \"unsaved_text\": null,\n"
            "      \"encoding\": \"UTF-8\",\n"
            "      \"has_bom\": false,\n"
            "      \"eol\": \"Lf\",\n"
            "      \"language\": \"Plain Text\",\n"
            "      \"cursor\": 3\n"
            "    }\n"
            "  ],\n"
            "  \"active_index\": 0,\n"
            "  \"recent_folders\": [\n"
            "    \"/a\"\n"
            "  ]\n"
            "}");
  EXPECT_EQ(oc::session_detail::parse_session(oc::session_detail::session_text(s)), s);
}

// Tabs, quotes, line breaks, control and non-ASCII characters survive.
TEST(SessionText, RoundTripsThroughText) {
  EXPECT_EQ(oc::session_detail::parse_session(oc::session_detail::session_text(sample())),
            sample());
}

// The tab, quotes, backslash and 0x01 are escaped, whereas the slash, é and 0x7f pass through as
// they are. The 0x7f sits in an ordinary literal between the raw ones because raw literals do not
// interpret escapes.
TEST(SessionText, EscapesOnlyWhatJsonNeeds) {
  oc::Session s;
  s.recent_folders = {"tab\there \"q\" \\ é/ \x7f \x01"};
  std::string text = oc::session_detail::session_text(s);
  EXPECT_NE(text.find(R"("tab\there \"q\" \\ é/ )"
                      "\x7f"
                      R"( \u0001")"),
            std::string::npos)
      << text;
}

// The refused cases are made by searching this text for exact fragments, so spacing and member
// spelling matter. A fragment that is no longer found makes replace throw std::out_of_range.
const char *kTab =
    R"({"path":"/p","title":"p","unsaved_text":"x","encoding":"UTF-8","has_bom":false,)"
    R"("eol":"Lf","language":"C","cursor":1})";

// Splices the tab in verbatim, which lets malformed tab text reach the parser unchanged.
std::string with_tab(const std::string &tab) {
  return R"({"root_folder":"/r","tabs":[)" + tab + R"(],"active_index":0,"recent_folders":["/r"]})";
}

// The value that with_tab(kTab) must parse to. has_bom and eol are left at their defaults, which
// match the false and "Lf" in the text.
oc::Session tab_session(std::optional<std::string> unsaved = "x") {
  oc::Session s;
  s.root_folder = "/r";
  oc::SessionTab t;
  t.path = "/p";
  t.title = "p";
  t.unsaved_text = unsaved;
  t.encoding = "UTF-8";
  t.language = "C";
  t.cursor = 1;
  s.tabs = {t};
  s.recent_folders = {"/r"};
  return s;
}

// The name becomes part of the test's name, so it must be unique in its list and use only letters,
// digits and underscores.
struct Accepted {
  const char *name;
  std::string bytes;
  oc::Session expected;
};
class SessionAccepts : public testing::TestWithParam<Accepted> {};
TEST_P(SessionAccepts, Reads) {
  EXPECT_EQ(oc::session_detail::parse_session(GetParam().bytes), GetParam().expected);
}
oc::Session without_root() {
  oc::Session s = tab_session();
  s.root_folder.reset();
  return s;
}
// Optional members may be absent or null, and unknown members are ignored both in the session and
// in a tab. A session may also be an array holding its four values in member order. insert(1, ...)
// places the extra member just after the tab's opening brace.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionAccepts,
    testing::Values(
        Accepted{"object", with_tab(kTab), tab_session()},
        Accepted{"missing_unsaved_text",
                 with_tab(R"({"path":"/p","title":"p","encoding":"UTF-8","has_bom":false,)"
                          R"("eol":"Lf","language":"C","cursor":1})"),
                 tab_session(std::nullopt)},
        Accepted{"null_unsaved_text",
                 with_tab(R"({"path":"/p","title":"p","unsaved_text":null,"encoding":"UTF-8",)"
                          R"("has_bom":false,"eol":"Lf","language":"C","cursor":1})"),
                 tab_session(std::nullopt)},
        Accepted{
            "missing_root",
            R"({"tabs":[)" + std::string(kTab) + R"(],"active_index":0,"recent_folders":["/r"]})",
            without_root()},
        Accepted{"extra_members",
                 R"({"x":[1,{"y":2}],"root_folder":"/r","tabs":[)" +
                     std::string(kTab).insert(1, R"("extra":true,)") +
                     R"(],"active_index":0,"recent_folders":["/r"],"z":null})",
                 tab_session()},
        Accepted{"array_form", R"(["/r",[)" + std::string(kTab) + R"(],0,["/r"]])", tab_session()},
        Accepted{"trailing_white_space", with_tab(kTab) + " \n\r\n\t", tab_session()},
        // Nothing is checked beyond the form.
        Accepted{"index_beyond_tabs", R"({"tabs":[],"active_index":7,"recent_folders":[]})",
                 [] {
                   oc::Session s;
                   // The 7 is kept although there are no tabs, so code that uses the index has to
                   // check its range itself.
                   s.active_index = 7;
                   return s;
                 }()}),
    [](const auto &info) { return std::string(info.param.name); });

struct Refused {
  const char *name;
  std::string bytes;
};
// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in a second copy of that base.
class SessionRefuses : public SessionFiles, public testing::WithParamInterface<Refused> {};
// A refused file loads as the empty session and is kept beside itself.
TEST_P(SessionRefuses, EmptySessionAndCopyAside) {
  const std::string p = path("session.json");
  write(p, GetParam().bytes);
  EXPECT_EQ(oc::load_session(p), oc::Session{});
  EXPECT_EQ(read(p), GetParam().bytes);
  EXPECT_EQ(read(p + ".refused"), GetParam().bytes);
  EXPECT_EQ(names(), (std::vector<std::string>{"session.json", "session.json.refused"}));
}
// Each replace count is the length of the fragment found, for example 10 for "cursor":1 with its
// quotes. The cursor limits are tested one step outside the range: -1, and 4294967296, which is
// 2^32. The array form gets no leniency for missing values, so three of four are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionRefuses,
    testing::Values(
        Refused{"bom", "\xEF\xBB\xBF" + with_tab(kTab)},
        Refused{"eol_in_capitals",
                with_tab(std::string(kTab).replace(std::string(kTab).find("\"Lf\""), 4, "\"LF\""))},
        Refused{"negative_cursor",
                with_tab(std::string(kTab).replace(std::string(kTab).find("\"cursor\":1"), 10,
                                                   "\"cursor\":-1"))},
        Refused{"cursor_beyond_u32",
                with_tab(std::string(kTab).replace(std::string(kTab).find("\"cursor\":1"), 10,
                                                   "\"cursor\":4294967296"))},
        Refused{"trailing_text", with_tab(kTab) + "\n}"},
        Refused{
            "missing_cursor",
            with_tab(std::string(kTab).replace(std::string(kTab).find(",\"cursor\":1"), 11, ""))},
        Refused{"missing_recent_folders", R"({"tabs":[],"active_index":0})"},
        Refused{"duplicate_member",
                R"({"tabs":[],"tabs":[],"active_index":0,"recent_folders":[]})"},
        Refused{"not_json", "hello"}, Refused{"empty_file", ""},
        Refused{"invalid_utf8",
                "{\"tabs\":[],\"active_index\":0,"
                "\"recent_folders\":[\"\xC3\"]}"},
        Refused{"short_array", R"(["/r",[],0])"},
        Refused{"unsaved_text_as_number",
                with_tab(std::string(kTab).replace(std::string(kTab).find("\"x\""), 3, "5"))}),
    [](const auto &info) { return std::string(info.param.name); });

// With .refused and .refused-1 taken, the copy goes to the next free suffix, .refused-2, and both
// older copies keep their contents.
TEST_F(SessionFiles, CopyAsideNeverOverwrites) {
  const std::string p = path("session.json");
  write(p, "broken one");
  write(p + ".refused", "older copy");
  write(p + ".refused-1", "older copy 2");
  EXPECT_EQ(oc::load_session(p), oc::Session{});
  EXPECT_EQ(read(p + ".refused"), "older copy");
  EXPECT_EQ(read(p + ".refused-1"), "older copy 2");
  EXPECT_EQ(read(p + ".refused-2"), "broken one");
}

TEST_F(SessionFiles, CopyAsideFailureIsIgnored) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::string p = path("session.json");
  write(p, "broken");
  // Mode 0500 still allows listing and reading but not creating entries, so the load can read the
  // file while the copy fails.
  ASSERT_EQ(::chmod(dir_.c_str(), 0500), 0);
  // EXPECT and not ASSERT, since returning early would skip restoring the mode and TearDown could
  // not empty the folder.
  EXPECT_EQ(oc::load_session(p), oc::Session{});
  ::chmod(dir_.c_str(), 0700);
  EXPECT_EQ(names(), std::vector<std::string>{"session.json"});
}

// Neither a missing file nor a folder yields bytes to preserve, so unlike malformed content they
// leave no .refused entry.
TEST_F(SessionFiles, UnreadableGivesEmptyWithoutCopy) {
  EXPECT_EQ(oc::load_session(path("none.json")), oc::Session{});
  fs::create_directory(path("folder.json"));
  EXPECT_EQ(oc::load_session(path("folder.json")), oc::Session{});
  EXPECT_EQ(names(), std::vector<std::string>{"folder.json"});
}

TEST_F(SessionFiles, PathWithNulNamesNoFile) {
  const std::string p = path("s.json");
  write(p, with_tab(kTab));
  // Passed on as a C string, this path would end at the NUL and name s.json. The load would then
  // return its tab, and the save below would overwrite it.
  EXPECT_EQ(oc::load_session(p + std::string(1, '\0') + "x"), oc::Session{});
  EXPECT_FALSE(oc::save_session(p + std::string(1, '\0') + "x", oc::Session{}).ok());
  EXPECT_EQ(read(p), with_tab(kTab));
  EXPECT_EQ(names(), std::vector<std::string>{"s.json"});
}

TEST_F(SessionFiles, LoadsAValidFileUntouched) {
  const std::string p = path("s.json");
  write(p, with_tab(kTab));
  EXPECT_EQ(oc::load_session(p), tab_session());
  EXPECT_EQ(names(), std::vector<std::string>{"s.json"});
}

TEST_F(SessionFiles, SaveThenLoadRoundTrips) {
  // Neither parent folder exists yet, so the save has to create both.
  const std::string p = path("OlmarisCode/deeper/session.json");
  ASSERT_TRUE(oc::save_session(p, sample()).ok());
  EXPECT_EQ(read(p), oc::session_detail::session_text(sample()));
  EXPECT_EQ(oc::load_session(p), sample());
  // A second save replaces the file whole.
  ASSERT_TRUE(oc::save_session(p, oc::Session{}).ok());
  EXPECT_EQ(read(p), oc::session_detail::session_text(oc::Session{}));
}

// A regular file stands where a folder is needed, first as the direct parent and then one level
// higher, where a folder would have to be created beneath it.
TEST_F(SessionFiles, SaveUnderAFileFails) {
  write(path("plain"), "x");
  oc::Status st = oc::save_session(path("plain/session.json"), oc::Session{});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().kind, oc::CodeError::Kind::Io);
  EXPECT_EQ(read(path("plain")), "x");
  st = oc::save_session(path("plain/sub/session.json"), oc::Session{});
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().kind, oc::CodeError::Kind::Io);
}

TEST_F(SessionFiles, TableEntries) {
  const std::string p = path("t/s.json");
  CallStatus st{};
  olmaris_code_fn_func_save_session(oc_test::buf(p), oc::wire::lower(sample()), &st);
  ASSERT_EQ(st.code, 0);
  // lift also frees the returned buffer, so nothing is left to release here.
  EXPECT_EQ(oc_test::lift<oc::Session>(olmaris_code_fn_func_load_session(oc_test::buf(p), &st)),
            sample());
  ASSERT_EQ(st.code, 0);
  // A failed save reports its CodeError through the status.
  write(path("plain"), "x");
  olmaris_code_fn_func_save_session(oc_test::buf(path("plain/s.json")),
                                    oc::wire::lower(oc::Session{}), &st);
  EXPECT_EQ(st.code, 1);
  // The error buffer belongs to the caller once the call has failed. Freeing it takes a separate
  // status, which leaves the one under test as it was.
  CallStatus free_st{};
  olmaris_code_buffer_free(st.error_buf, &free_st);
}

TEST_F(SessionFiles, JsonMethods) {
  // The path is spliced into the JSON unescaped, which works because the temporary folder's name
  // and s.json contain no quotes or backslashes.
  const std::string p = path("s.json");
  EXPECT_EQ(call("save_session", R"({"path":")" + p + R"(","session":)" + with_tab(kTab) + "}"),
            R"({"ok":null})");
  EXPECT_EQ(call("load_session", R"({"path":")" + p + R"("})"),
            R"({"ok":)" + oc::json::write(oc::json::to_json(tab_session())) + "}");
  EXPECT_EQ(call("load_session", R"({"path":")" + path("missing") + R"("})"),
            R"({"ok":{"root_folder":null,"tabs":[],"active_index":0,"recent_folders":[]}})");
  // An argument left out is treated as null, which is why the message speaks of null although none
  // was sent.
  EXPECT_EQ(call("save_session", R"({"path":")" + p + R"("})"),
            R"({"err":"argument `session`: invalid type: null, expected struct Session"})");
}

}  // namespace
