// A test double of the core library: the same exported table, answering
// what the test scripted, counting every buffer it hands out and takes back.
#include "fake_core.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <set>
#include <thread>

#include "frame/checksum.h"
#include "olmaris_code.h"

// C linkage keeps the symbol names unmangled, so they match the C declarations that callers link
// against; default visibility exports them even from a library built with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Everything the fake remembers, shared by all threads of the process. The mutex guards the other
// fields; it is not recursive, so make, take and answer expect the caller to hold it and never
// lock it themselves.
struct State {
  std::mutex mu;
  fake::Reply reply;
  fake::Call last;
  int calls = 0;
  // Addresses handed out and not yet taken back. An entry is owned by the fake's malloc and leaves
  // the set when take or free_live frees it.
  std::set<uint8_t *> live;
  // Counts successful buffer_from_bytes calls, empty input included. Results, error buffers and
  // plain allocations go through make without touching it.
  long made = 0;
  // Counts buffers given back whose address is not in live, such as a second free of the same one.
  long foreign = 0;
  int8_t free_status = 0;
  int8_t from_bytes_status = 0;
  uint32_t contract = oc::abi::kContractVersion;
  std::string wrong_checksum;
  int contract_delay_ms = 0;
  bool trap = false;
  // Set once a wrong contract version or a wrong checksum has been returned, and never cleared.
  // With trap on, the next checksum read then ends the process.
  bool mismatch_answered = false;
  int contract_reads = 0;
  std::vector<std::string> checksums_read;
};

// A function-local static is built on first use, and the language makes that safe between threads,
// so an exported function may be the first thing to run.
State &state() {
  static State s;
  return s;
}

// Allocates a buffer with the given bytes; with_data false gives a length
// and no data, which a sound core never hands out.
CoreBuffer make(State &s, const std::vector<uint8_t> &bytes, bool with_data = true) {
  // The length is that of the given bytes but the pointer is null: three bytes give sizes of 3 and
  // no data. Nothing was allocated, so nothing enters live and take later ignores the buffer.
  if (!with_data) return CoreBuffer{bytes.size(), bytes.size(), nullptr};
  // An empty buffer is plain zeros and null, with no allocation. It never counts as live, and a
  // caller that doesn't give it back leaves no trace in the counters.
  if (bytes.empty()) return CoreBuffer{0, 0, nullptr};
  auto *p = static_cast<uint8_t *>(std::malloc(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  s.live.insert(p);
  return CoreBuffer{bytes.size(), bytes.size(), p};
}

// Takes back ownership of a buffer. Null data is accepted silently, which covers empty buffers and
// those made without data.
void take(State &s, CoreBuffer b) {
  if (!b.data) return;
  // The erase is both the check and the removal. Given the same pointer twice, the first call
  // erases one entry and frees it; the second erases none, adds one to foreign and returns before
  // std::free, so a test can report the double free instead of crashing on it.
  if (s.live.erase(b.data) == 0) {
    ++s.foreign;
    return;
  }
  std::free(b.data);
}

// The operation consumes its arguments, then answers the scripted reply.
void answer(State &s, const char *op, CallStatus *st, std::initializer_list<CoreBuffer> args,
            std::initializer_list<double> direct) {
  // The record of the call before is replaced as a whole, so last_call shows the latest operation
  // and nothing left over from earlier ones.
  s.last = fake::Call{op, {}, std::vector<double>(direct)};
  ++s.calls;
  for (const CoreBuffer &b : args) {
    // The bytes are copied before take, because take frees the memory they are in. For an argument
    // with null data and zero length the copy is an empty vector.
    s.last.buffers.emplace_back(b.data, b.data + b.len);
    take(s, b);
  }
  // On success the status is left untouched, so its code stays what the caller set before the
  // call. On failure an error buffer is given only if the script has error bytes or asks for one
  // without data; otherwise error_buf is left alone too.
  if (s.reply.status != 0) {
    st->code = s.reply.status;
    if (!s.reply.error.empty() || s.reply.error_without_data)
      st->error_buf = make(s, s.reply.error, !s.reply.error_without_data);
  }
}

// Shared body of the operations that return a buffer. The lock is held from reading the arguments
// to building the result, so concurrent calls can't mix their records or see half of a new reply.
CoreBuffer buffer_op(const char *op, CallStatus *st, std::initializer_list<CoreBuffer> args,
                     std::initializer_list<double> direct) {
  State &s = state();
  std::lock_guard lock(s.mu);
  answer(s, op, st, args, direct);
  // Runs for a failing reply too: a script that sets both a status and result bytes hands out a
  // result buffer beside the error buffer, and both count as live.
  return make(s, s.reply.result, !s.reply.result_without_data);
}

// As buffer_op, for a flag result. The scripted flag is returned whatever the status says.
int8_t bool_op(const char *op, CallStatus *st, std::initializer_list<CoreBuffer> args,
               std::initializer_list<double> direct) {
  State &s = state();
  std::lock_guard lock(s.mu);
  answer(s, op, st, args, direct);
  return s.reply.bool_result;
}

// An operation without a result can report failure through the status alone.
void void_op(const char *op, CallStatus *st, std::initializer_list<CoreBuffer> args,
             std::initializer_list<double> direct) {
  State &s = state();
  std::lock_guard lock(s.mu);
  answer(s, op, st, args, direct);
}

// Logs the read and answers the value computed for this build, unless the test has named this
// operation as the wrong one.
uint16_t checksum_of(const char *op, uint16_t right) {
  State &s = state();
  std::lock_guard lock(s.mu);
  // The mismatch itself returns normally; it is the next read that ends the process. _exit skips
  // exit handlers and stream flushing, and the status 8 tells this case apart from the 9 used in
  // buffer_from_bytes.
  if (s.trap && s.mismatch_answered) _exit(8);
  s.checksums_read.emplace_back(op);
  if (s.wrong_checksum == op) {
    s.mismatch_answered = true;
    // XOR with a nonzero mask can't give the old value back, so the answer is wrong for every
    // operation: 0x1234 becomes 0x486E. The cast is needed because the operands are promoted to
    // int.
    return static_cast<uint16_t>(right ^ 0x5A5A);
  }
  return right;
}

}  // namespace

namespace fake {

// The reply stays in force until replaced and answers every operation, whatever its name.
void set_reply(const Reply &r) {
  std::lock_guard lock(state().mu);
  state().reply = r;
}
// Puts back the reply alone. Counters, logs, live buffers, failure codes, the contract version,
// the delay and the trap keep their values from one test to the next.
void reset() { set_reply(Reply{}); }
// Returns a copy taken under the lock, so later operations don't change what the test holds.
Call last_call() {
  std::lock_guard lock(state().mu);
  return state().last;
}
int calls() {
  std::lock_guard lock(state().mu);
  return state().calls;
}
long live_buffers() {
  std::lock_guard lock(state().mu);
  return static_cast<long>(state().live.size());
}
// Frees what is still out and empties the set. A pointer from before this call must not be used
// again; if it is given back later, it counts as foreign unless its address has been handed out
// anew.
void free_live() {
  std::lock_guard lock(state().mu);
  for (uint8_t *p : state().live) std::free(p);
  state().live.clear();
}
long buffers_made() {
  std::lock_guard lock(state().mu);
  return state().made;
}
long foreign_frees() {
  std::lock_guard lock(state().mu);
  return state().foreign;
}
// Stays on until set back to 0. While it is on, refused buffers remain live.
void fail_free(int8_t status) {
  std::lock_guard lock(state().mu);
  state().free_status = status;
}
void fail_from_bytes(int8_t status) {
  std::lock_guard lock(state().mu);
  state().from_bytes_status = status;
}
void set_contract_version(uint32_t v) {
  std::lock_guard lock(state().mu);
  state().contract = v;
}
// Names one operation, spelled as in the signature list; a new name replaces the old. A name that
// matches no operation changes no checksum.
void set_wrong_checksum(const std::string &op) {
  std::lock_guard lock(state().mu);
  state().wrong_checksum = op;
}
void set_contract_delay_ms(int ms) {
  std::lock_guard lock(state().mu);
  state().contract_delay_ms = ms;
}
// With the trap on, a checksum read after a mismatch ends the process, and so does any
// buffer_from_bytes call. Since the whole process goes, a test needs a child process to observe
// it.
void trap_after_mismatch(bool on) {
  std::lock_guard lock(state().mu);
  state().trap = on;
}
// Counts entries into the version function, including calls that are still waiting out the delay.
int contract_reads() {
  std::lock_guard lock(state().mu);
  return state().contract_reads;
}
// Operation names in the order their checksums were read, with repeats kept, as a copy.
std::vector<std::string> checksums_read() {
  std::lock_guard lock(state().mu);
  return state().checksums_read;
}

}  // namespace fake

// Gives zero-filled memory, or the null buffer for size 0. The status is never written, and
// buffers_made doesn't count it.
FAKE_EXPORT CoreBuffer olmaris_code_buffer_alloc(uint64_t size, CallStatus *) noexcept {
  State &s = state();
  std::lock_guard lock(s.mu);
  return make(s, std::vector<uint8_t>(size));
}

FAKE_EXPORT CoreBuffer olmaris_code_buffer_from_bytes(ByteView bytes, CallStatus *st) noexcept {
  State &s = state();
  std::lock_guard lock(s.mu);
  // Doesn't wait for a mismatch: once the trap is on, the first conversion of bytes into a core
  // buffer ends the process with status 9.
  if (s.trap) _exit(9);
  // The scripted failure returns before the count and the allocation, so neither buffers_made nor
  // live_buffers moves.
  if (s.from_bytes_status != 0) {
    st->code = s.from_bytes_status;
    return CoreBuffer{0, 0, nullptr};
  }
  ++s.made;
  return make(s, std::vector<uint8_t>(bytes.data, bytes.data + bytes.len));
}

FAKE_EXPORT void olmaris_code_buffer_free(CoreBuffer buf, CallStatus *st) noexcept {
  State &s = state();
  std::lock_guard lock(s.mu);
  // A refused free leaves the buffer in live and its memory allocated, so live_buffers still
  // reports it and free_live can release it afterwards.
  if (s.free_status != 0) {
    st->code = s.free_status;
    return;
  }
  take(s, buf);
}

// Hands the buffer back as it came, with no growth and no change of ownership; the requested extra
// size is ignored.
FAKE_EXPORT CoreBuffer olmaris_code_buffer_reserve(CoreBuffer buf, uint64_t,
                                                   CallStatus *) noexcept {
  return buf;
}

FAKE_EXPORT uint32_t olmaris_code_contract_version(void) noexcept {
  int delay;
  {
    // The inner scope releases the lock before the sleep. Holding it would make racing callers
    // queue here one by one and block every other call for the length of the delay.
    State &s = state();
    std::lock_guard lock(s.mu);
    ++s.contract_reads;
    delay = s.contract_delay_ms;
  }
  // Held open so that racing first calls meet inside the check.
  if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  // The version is read after the sleep, so a value set during the delay is the one returned.
  State &s = state();
  std::lock_guard lock(s.mu);
  if (s.contract != oc::abi::kContractVersion) s.mismatch_answered = true;
  return s.contract;
}

// Defines one exported checksum function for an entry of the list. The right value is a
// compile-time constant from the same signature tables the caller's side uses, so the two agree
// until set_wrong_checksum names the operation. The module and text arguments go unused.
#define OC_SIGNATURE(module, name, text)                                         \
  FAKE_EXPORT uint16_t olmaris_code_checksum_##name(void) noexcept {             \
    static constexpr uint16_t right = ::oc::abi::checksum(::oc::abi::sig::name); \
    return checksum_of(#name, right);                                            \
  }
#include "olmaris_code/signatures.def"
#undef OC_SIGNATURE

// The operations from here on do no work of their own. They pass their name, their buffers in
// parameter order and their plain numbers to a shared body, which takes over the buffers; callers
// must not free an argument afterwards.
FAKE_EXPORT int8_t olmaris_code_fn_func_accent_insensitive_contains(CoreBuffer name,
                                                                    CoreBuffer query,
                                                                    CallStatus *status) noexcept {
  return bool_op("accent_insensitive_contains", status, {name, query}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_compare_folders(CoreBuffer left, CoreBuffer right,
                                                            CoreBuffer filter,
                                                            CallStatus *status) noexcept {
  return buffer_op("compare_folders", status, {left, right, filter}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_convert_csv(CoreBuffer text, CoreBuffer delimiter,
                                                        CoreBuffer target,
                                                        CallStatus *status) noexcept {
  return buffer_op("convert_csv", status, {text, delimiter, target}, {});
}
// Without arguments the call is still counted and recorded, with both lists empty.
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_core_version(CallStatus *status) noexcept {
  return buffer_op("core_version", status, {}, {});
}
FAKE_EXPORT void olmaris_code_fn_func_create_file(CoreBuffer path, CallStatus *status) noexcept {
  void_op("create_file", status, {path}, {});
}
FAKE_EXPORT void olmaris_code_fn_func_create_folder(CoreBuffer path, CallStatus *status) noexcept {
  void_op("create_folder", status, {path}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_csv_column_spans(CoreBuffer text, CoreBuffer delimiter,
                                                             CallStatus *status) noexcept {
  return buffer_op("csv_column_spans", status, {text, delimiter}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_decode_bytes(CoreBuffer bytes,
                                                         CallStatus *status) noexcept {
  return buffer_op("decode_bytes", status, {bytes}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_decode_bytes_as(CoreBuffer bytes, CoreBuffer encoding,
                                                            CallStatus *status) noexcept {
  return buffer_op("decode_bytes_as", status, {bytes, encoding}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_detect_csv_delimiter(CoreBuffer text,
                                                                 CallStatus *status) noexcept {
  return buffer_op("detect_csv_delimiter", status, {text}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_detect_encoding(CoreBuffer bytes,
                                                            CallStatus *status) noexcept {
  return buffer_op("detect_encoding", status, {bytes}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_diff_files(CoreBuffer left, CoreBuffer right,
                                                       CallStatus *status) noexcept {
  return buffer_op("diff_files", status, {left, right}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_diff_texts(CoreBuffer left, CoreBuffer right,
                                                       CallStatus *status) noexcept {
  return buffer_op("diff_texts", status, {left, right}, {});
}
// Buffers and numbers are recorded in separate lists, so positions shift: eol is the fourth
// parameter but the third buffer, and bom is the first direct value.
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_encode_text(CoreBuffer text, CoreBuffer encoding,
                                                        int8_t bom, CoreBuffer eol,
                                                        CallStatus *status) noexcept {
  return buffer_op("encode_text", status, {text, encoding, eol}, {double(bom)});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_expand_replacement(CoreBuffer matched,
                                                               CoreBuffer options,
                                                               CoreBuffer replacement,
                                                               CallStatus *status) noexcept {
  return buffer_op("expand_replacement", status, {matched, options, replacement}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_find_all(CoreBuffer text, CoreBuffer options,
                                                     CallStatus *status) noexcept {
  return buffer_op("find_all", status, {text, options}, {});
}
// A double holds every uint32_t exactly, so a test can compare the recorded limit with ==, even at
// 4294967295.
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_fuzzy_filter(CoreBuffer items, CoreBuffer query,
                                                         uint32_t limit,
                                                         CallStatus *status) noexcept {
  return buffer_op("fuzzy_filter", status, {items, query}, {double(limit)});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_highlight(CoreBuffer text, CoreBuffer language,
                                                      CallStatus *status) noexcept {
  return buffer_op("highlight", status, {text, language}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_language_for_first_line(CoreBuffer line,
                                                                    CallStatus *status) noexcept {
  return buffer_op("language_for_first_line", status, {line}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_language_for_path(CoreBuffer path,
                                                              CallStatus *status) noexcept {
  return buffer_op("language_for_path", status, {path}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_language_names(CallStatus *status) noexcept {
  return buffer_op("language_names", status, {}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_list_dir(CoreBuffer path, int8_t show_hidden,
                                                     CallStatus *status) noexcept {
  return buffer_op("list_dir", status, {path}, {double(show_hidden)});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_list_files(CoreBuffer root, uint32_t limit,
                                                       CallStatus *status) noexcept {
  return buffer_op("list_files", status, {root}, {double(limit)});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_load_session(CoreBuffer path,
                                                         CallStatus *status) noexcept {
  return buffer_op("load_session", status, {path}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_markdown_outline(CoreBuffer markdown,
                                                             CallStatus *status) noexcept {
  return buffer_op("markdown_outline", status, {markdown}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_markdown_preview_page(CoreBuffer markdown, int8_t dark,
                                                                  CoreBuffer accent,
                                                                  CallStatus *status) noexcept {
  return buffer_op("markdown_preview_page", status, {markdown, accent}, {double(dark)});
}
// Two direct values, in parameter order: dark, then font_scale. Widening a float to double is
// exact, so 1.1f is recorded as the float's value, which is not equal to the double 1.1.
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_markdown_reader_page(CoreBuffer markdown, int8_t dark,
                                                                 CoreBuffer accent,
                                                                 float font_scale,
                                                                 CallStatus *status) noexcept {
  return buffer_op("markdown_reader_page", status, {markdown, accent},
                   {double(dark), double(font_scale)});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_markdown_to_html(CoreBuffer markdown,
                                                             CallStatus *status) noexcept {
  return buffer_op("markdown_to_html", status, {markdown}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_open_text_file(CoreBuffer path,
                                                           CallStatus *status) noexcept {
  return buffer_op("open_text_file", status, {path}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_open_text_file_as(CoreBuffer path, CoreBuffer encoding,
                                                              CallStatus *status) noexcept {
  return buffer_op("open_text_file_as", status, {path, encoding}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_parse_csv(CoreBuffer text, CoreBuffer delimiter,
                                                      uint32_t max_rows,
                                                      CallStatus *status) noexcept {
  return buffer_op("parse_csv", status, {text, delimiter}, {double(max_rows)});
}
FAKE_EXPORT void olmaris_code_fn_func_rename_path(CoreBuffer from, CoreBuffer to,
                                                  CallStatus *status) noexcept {
  void_op("rename_path", status, {from, to}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_replace_all(CoreBuffer text, CoreBuffer options,
                                                        CoreBuffer replacement, CoreBuffer within,
                                                        CallStatus *status) noexcept {
  return buffer_op("replace_all", status, {text, options, replacement, within}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_replace_in_folder(CoreBuffer root, CoreBuffer options,
                                                              CoreBuffer replacement,
                                                              CoreBuffer filter,
                                                              CallStatus *status) noexcept {
  return buffer_op("replace_in_folder", status, {root, options, replacement, filter}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_run_text_tool(CoreBuffer id, CoreBuffer text,
                                                          CallStatus *status) noexcept {
  return buffer_op("run_text_tool", status, {id, text}, {});
}
FAKE_EXPORT void olmaris_code_fn_func_save_session(CoreBuffer path, CoreBuffer session,
                                                   CallStatus *status) noexcept {
  void_op("save_session", status, {path, session}, {});
}
// Four buffers and one number: path, text, encoding and eol are buffers 0 to 3, and bom is
// recorded apart from them.
FAKE_EXPORT void olmaris_code_fn_func_save_text_file(CoreBuffer path, CoreBuffer text,
                                                     CoreBuffer encoding, int8_t bom,
                                                     CoreBuffer eol, CallStatus *status) noexcept {
  void_op("save_text_file", status, {path, text, encoding, eol}, {double(bom)});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_search_folder(CoreBuffer root, CoreBuffer options,
                                                          CoreBuffer filter,
                                                          CallStatus *status) noexcept {
  return buffer_op("search_folder", status, {root, options, filter}, {});
}
// The sink is left unnamed and is neither called nor recorded, so no partial results arrive; the
// scripted reply is the whole answer.
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_search_folder_stream(CoreBuffer root,
                                                                 CoreBuffer options,
                                                                 CoreBuffer filter,
                                                                 FolderSearchSink,
                                                                 CallStatus *status) noexcept {
  return buffer_op("search_folder_stream", status, {root, options, filter}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_strip_accents(CoreBuffer text,
                                                          CallStatus *status) noexcept {
  return buffer_op("strip_accents", status, {text}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_summarize_numbers(CoreBuffer text,
                                                              CallStatus *status) noexcept {
  return buffer_op("summarize_numbers", status, {text}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_supported_encodings(CallStatus *status) noexcept {
  return buffer_op("supported_encodings", status, {}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_text_stats(CoreBuffer text,
                                                       CallStatus *status) noexcept {
  return buffer_op("text_stats", status, {text}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_text_tools(CallStatus *status) noexcept {
  return buffer_op("text_tools", status, {}, {});
}
FAKE_EXPORT CoreBuffer olmaris_code_fn_func_validate_json(CoreBuffer text,
                                                          CallStatus *status) noexcept {
  return buffer_op("validate_json", status, {text}, {});
}
