// load_session on any file content: it gives exactly the session that the
// JSON reader makes of the bytes, or the empty session with the refused
// bytes kept aside unchanged; a loaded session saves and loads back
// unchanged. Every file lives in one fresh temporary folder made for this
// process and removed at exit; no other path is used.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "frame/json.h"
#include "frame/json_codec.h"
#include "frame/records.h"
#include "session/session.h"
#include "frame/util.h"

namespace {

struct Scratch {
  std::string dir;
  Scratch() {
    const char *tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/oc-fuzz-session-XXXXXX";
    FUZZ_CHECK(mkdtemp(tmpl.data()) != nullptr);
    dir = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const Scratch &scratch() {
  static Scratch s;
  return s;
}

void write_file(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
  FUZZ_CHECK(std::fclose(f) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string file = scratch().dir + "/session.json";
  write_file(file, data, size);
  oc::Session got = oc::load_session(file);

  // What the file should give: the reader's session, or the empty one.
  oc::Session want;
  std::string_view text(reinterpret_cast<const char *>(data), size);
  // The JSON reader takes only UTF-8.
  auto parsed = oc::json::parse(oc::is_valid_utf8(text) ? text : std::string_view("-"));
  if (parsed.ok) {
    // The reader itself may refuse what the JSON parser takes.
    try {
      want = oc::json::from_json<oc::Session>(parsed.value);
    } catch (const oc::json::ReadError &) {
    }
  }
  FUZZ_CHECK(got == want);

  // A refused file is copied aside before anything can overwrite it. The
  // copy is removed again, so that the next refusal takes the same name.
  const std::string refused = file + ".refused";
  std::error_code ec;
  if (!oc::session_detail::parse_session(text)) {
    FILE *f = std::fopen(refused.c_str(), "rb");
    FUZZ_CHECK(f != nullptr);
    std::string kept;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) kept.append(buf, n);
    std::fclose(f);
    FUZZ_CHECK(kept == text);
    std::filesystem::remove(refused, ec);
  } else {
    FUZZ_CHECK(!std::filesystem::exists(refused, ec));
  }

  // What a save writes reads back as the same session.
  auto again = oc::session_detail::parse_session(oc::session_detail::session_text(got));
  FUZZ_CHECK(again && *again == got);
  // A save syncs to disk: only one input in sixteen goes the whole way.
  if (size % 16 == 0) {
    const std::string saved = scratch().dir + "/saved/session.json";
    FUZZ_CHECK(oc::save_session(saved, got).ok());
    FUZZ_CHECK(oc::load_session(saved) == got);
  }
  return 0;
}
