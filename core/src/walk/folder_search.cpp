// Find in folder and replace in files. Files are read, decoded and searched
// on all cores; the report is put together afterwards in walk order, so it is
// the same as that of a one-file-at-a-time search. Every file is reached
// again from the root's descriptor, one folder at a time without following
// links, and written inside the folder it was read from: a tree changed into
// links while the run goes on can never lead a read or a write outside it.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "encoding/encoding.h"
#include "search/find_bytes.h"
#include "search/search.h"
#include "frame/fileio.h"
#include "frame/util.h"
#include "walk/folder_search.h"
#include "walk/walker.h"

namespace oc {

namespace detail {

// Valid UTF-8, checked eight ASCII bytes at a time.
bool valid_utf8(const uint8_t *p, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      uint64_t high = w & 0x8080808080808080ull;
      if (high == 0) {
        i += 8;
        continue;
      }
      // Step over the ASCII bytes before the first high one (little-endian load).
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
      size_t skip = static_cast<size_t>(__builtin_ctzll(high)) / 8;
#else
      size_t skip = static_cast<size_t>(__builtin_clzll(high)) / 8;
#endif
      if (skip) {
        i += skip;
        continue;
      }
    }
    uint8_t b = p[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k)
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    i += len;
  }
  return true;
}

bool binary_from_head(const uint8_t *p, size_t n) {
  if (n == 0) return false;
  // A UTF-16 mark: never binary. A UTF-8 mark: binary by a NUL among the
  // 8,192 bytes after it.
  if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) return false;
  if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
    return std::memchr(p + 3, 0, std::min<size_t>(n - 3, 8192)) != nullptr;
  if (!std::memchr(p, 0, std::min<size_t>(n, 8192))) return false;
  // A NUL without a mark: the file is UTF-8 (binary) or fails the UTF-8
  // check; then only the UTF-16 test on the first 4,096 bytes can make it
  // text, as the charset detector never answers UTF-16 without a mark.
  if (n <= 3) return true;
  size_t pairs = std::min<size_t>(n, 4096) / 2, even = 0, odd = 0;
  for (size_t k = 0; k < pairs; ++k) {
    even += p[2 * k] == 0;
    odd += p[2 * k + 1] == 0;
  }
  bool le = 10 * even < pairs && 10 * odd > 4 * pairs;
  bool be = 10 * even > 4 * pairs && 10 * odd < pairs;
  return !le && !be;
}

std::atomic<size_t> folder_workers{0};

void set_folder_workers(size_t n) { folder_workers = n; }

}  // namespace detail

namespace {

using detail::valid_utf8;

// Each worker thread searches with its own copy of the descriptor table.
// Every open and close otherwise takes the one lock of the process's shared
// table, and a dozen workers that do little else but open, read and close
// then spend most of their time waiting for it (two thirds of the time of a
// search of /usr). The copy holds on to the files the process had open
// until the worker ends, so a pipe closed elsewhere meanwhile reports its end
// only once the search is over; record locks stay with their owner. Where
// the system refuses (a sandbox), the shared table serves, only slower.
// ThreadSanitizer keeps one record per descriptor number for the whole
// process, so the same number open in two tables looks to it like a race on
// one descriptor: under it the shared table serves.
void own_descriptor_table() {
#if !defined(__SANITIZE_THREAD__)
  (void)::unshare(CLONE_FILES);
#endif
}

size_t worker_count() {
  size_t n = detail::folder_workers.load();
  return n ? n : std::max(1u, std::thread::hardware_concurrency());
}

constexpr uint64_t kMaxFileSize = 33554432;
constexpr uint32_t kMaxMatches = 20000;
constexpr size_t kMaxLineChars = 400;

struct Job {
  std::string path;
  std::string rel;
};

struct Jobs {
  fileio::Fd root;
  std::vector<Job> files;  // in walk order

  void add(const WalkEntry &e) { files.push_back({e.path, e.rel}); }
};

// The regular files of the walk, in walk order, below the root opened once.
Result<Jobs> collect(const Walk &walk) {
  Jobs jobs;
  auto root = open_root_folder(walk.root());
  if (!root.ok()) return jobs;  // an unreadable root holds nothing to search
  jobs.root = std::move(root).value();
  walk.run_at(jobs.root.get(), [&](const WalkEntry &e) {
    if (e.type != EntryType::File) return true;
    jobs.add(e);
    return true;
  });
  return jobs;
}

// One worker's file contents, kept from file to file: most files fit in
// what an earlier one needed, so the hot path allocates nothing and touches
// no fresh pages. The bytes past `size` are left as they are.
class FileBuffer {
 public:
  // Room for `n` bytes, the first `keep` of them kept; false when memory
  // runs out.
  bool reserve(size_t n, size_t keep) {
    if (n <= cap_) return true;
    size_t want = std::max(n, std::min<size_t>(cap_ * 2, kMaxFileSize));
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[want]);
    if (!grown) return false;
    if (keep) std::memcpy(grown.get(), data_.get(), keep);
    data_ = std::move(grown);
    cap_ = want;
    return true;
  }
  uint8_t *data() { return data_.get(); }
  std::span<const uint8_t> bytes() const { return {data_.get(), size}; }
  // A very large file's room is given back before the next file is read,
  // so that every worker does not keep the largest file it met.
  void trim() {
    if (cap_ > kKeptRoom) {
      data_.reset();
      cap_ = 0;
    }
  }

  size_t size = 0;

 private:
  static constexpr size_t kKeptRoom = size_t{4} << 20;
  std::unique_ptr<uint8_t[]> data_;
  size_t cap_ = 0;
};

// What one worker keeps between files: its matcher, its buffer, and the
// open folders from the root down to the folder of the last file it took
// (files of one folder come one after the other, and the next folder is
// most often a sibling or a child: one more openat, not one per component).
class Worker {
 public:
  Worker(const Regex &re, int root) : matcher(re), folders_(root) {}

  Matcher matcher;
  FileBuffer buffer;

  // The open folder of `job`, or -1 when it cannot be reached without
  // following a link.
  int folder(const Job &job) { return folders_.open(folder_of(job.rel)); }
  const CodeError &folder_error() const { return folders_.error(); }

 private:
  FolderCursor folders_;
};

enum class Read { Text, Binary, Failed };

// Fills the buffer from the file's current position as far as it goes.
size_t fill(int fd, uint8_t *p, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

// Reads `name` in the open folder `dir` without following a link, up to its
// size when opened (to its end, within the size limit, when it reports none,
// as proc files do). A file that the head already shows to be binary is not
// read further (most files of a mixed tree are). One open, one fstat and
// most often one read per file.
Read read_candidate(int dir, const std::string &name, FileBuffer &out) {
  out.trim();
  out.size = 0;
  int raw = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
  if (raw < 0) return Read::Failed;
  fileio::Fd fd(raw);
  struct stat st;
  if (::fstat(raw, &st) != 0 || !S_ISREG(st.st_mode)) return Read::Failed;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > kMaxFileSize) return Read::Failed;
  if (size == 0) {
    size_t got = 0;
    for (size_t room = 16384;; room = std::min<size_t>(room * 2, kMaxFileSize + 1)) {
      if (!out.reserve(room, got)) return Read::Failed;
      got += fill(raw, out.data() + got, room - got);
      if (got < room) break;
      if (got > kMaxFileSize) return Read::Failed;
    }
    out.size = got;
    return detail::binary_from_head(out.data(), got) ? Read::Binary : Read::Text;
  }
  if (!out.reserve(static_cast<size_t>(size), 0)) return Read::Failed;
  size_t got = fill(raw, out.data(), std::min<size_t>(size, detail::kBinaryHead));
  if (got == detail::kBinaryHead && size > detail::kBinaryHead) {
    if (detail::binary_from_head(out.data(), got)) return Read::Binary;
    got += fill(raw, out.data() + got, static_cast<size_t>(size) - got);
  } else if (detail::binary_from_head(out.data(), got)) {
    return Read::Binary;
  }
  out.size = got;
  return Read::Text;
}

// A file's bytes, or why it could not be read.
Read read_job(Worker &w, const Job &job) {
  int dir = w.folder(job);
  if (dir < 0) return Read::Failed;
  return read_candidate(dir, std::string(name_of(job.rel)), w.buffer);
}

// Runs `work(i, worker)` for every job index on all cores. Indices are taken
// in ascending order and `stop()` ends the taking, so the finished jobs always
// form a prefix of the list; returns its length.
template <class Work, class Stop>
size_t run_parallel(const Jobs &jobs, const Regex &re, Work &&work, Stop &&stop) {
  const size_t n = jobs.files.size();
  std::atomic<size_t> next{0};
  std::atomic<bool> broken{false};
  std::mutex fault_mu;
  std::exception_ptr fault;
  // A fault in a worker must not end the process: it stops every worker and
  // is raised again on the caller's thread.
  auto loop = [&] {
    try {
      Worker w(re, jobs.root.get());
      for (;;) {
        if (broken || stop()) return;
        size_t i = next.fetch_add(1);
        if (i >= n) return;
        work(i, w);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(fault_mu);
      if (!fault) fault = std::current_exception();
      broken = true;
    }
  };
  size_t threads = std::min<size_t>(worker_count(), n);
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back([&] {
        own_descriptor_table();
        loop();
      });
    } catch (const std::system_error &) {
      break;  // fewer threads then
    }
  }
  if (threads > 0) loop();
  for (std::thread &t : pool) t.join();
  if (fault) std::rethrow_exception(fault);
  return std::min(next.load(), n);
}

// Decoding gives back the very bytes of a file that is valid UTF-8 without a
// byte-order mark and without CR: such files are searched as they are read,
// and only decoded for real when something must be written.
bool reads_as_itself(std::span<const uint8_t> b) {
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return false;
  if (std::memchr(b.data(), '\r', b.size())) return false;
  return valid_utf8(b.data(), b.size());
}

bool has_nul_at_start(std::span<const uint8_t> b) {
  return !b.empty() && std::memchr(b.data(), 0, std::min<size_t>(b.size(), 8192)) != nullptr;
}

// The literal as UTF-16 code units of one byte order.
std::string utf16_of(const std::string &lit, bool little) {
  std::string out;
  for (char c : lit) {
    out += little ? c : '\0';
    out += little ? '\0' : c;
  }
  return out;
}

bool holds(std::span<const uint8_t> b, const std::string &needle) {
  return find_bytes({reinterpret_cast<const char *>(b.data()), b.size()}, needle) !=
         std::string_view::npos;
}

// What a file that is not plain UTF-8 surely is, without detecting its
// encoding and decoding it (the charset detector and the decoders are by far
// the dearest steps): true for a text file without a match of the
// case-sensitive literal `lit`, false for a binary file, nothing when only
// decoding can tell. Printable ASCII decodes only from the same ASCII bytes,
// side by side, in every encoding the detector can answer except ISO-2022-JP
// (ruled out by the absence of an escape byte); in UTF-16 only from the same
// code units.
std::optional<bool> text_without(std::span<const uint8_t> b, const std::optional<std::string> &lit) {
  if (!lit || lit->empty() || b.size() < 2) return std::nullopt;
  for (char c : *lit)
    if (!((c >= 0x20 && c <= 0x7E) || c == '\t')) return std::nullopt;
  // A UTF-16 mark decides the encoding, and UTF-16 is never binary.
  if ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)) {
    if (holds(b, utf16_of(*lit, b[0] == 0xFF))) return std::nullopt;
    return true;
  }
  // The binary test looks at the 8,192 bytes after a UTF-8 mark.
  const size_t skip = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
  if (!std::memchr(b.data() + skip, 0, std::min<size_t>(b.size() - skip, 8192))) {
    // Text whatever its encoding (UTF-16 without a mark needs NUL bytes).
    if (std::memchr(b.data(), 0x1B, b.size()) || holds(b, *lit)) return std::nullopt;
    return true;
  }
  if (skip || b.size() <= 3) return std::nullopt;
  // A NUL without a mark: binary when the whole file is UTF-8; otherwise
  // the UTF-16 test decides between UTF-16 and binary.
  if (valid_utf8(b.data(), b.size())) return false;
  size_t pairs = std::min<size_t>(b.size(), 4096) / 2, even = 0, odd = 0;
  for (size_t k = 0; k < pairs; ++k) {
    even += b[2 * k] == 0;
    odd += b[2 * k + 1] == 0;
  }
  const bool le = 10 * even < pairs && 10 * odd > 4 * pairs;
  const bool be = 10 * even > 4 * pairs && 10 * odd < pairs;
  if (!le && !be) return std::nullopt;
  if (holds(b, utf16_of(*lit, le))) return std::nullopt;
  return true;
}

// The text that every match holds, where plain ASCII bytes stand for it in
// every encoding the file may be in: a case-sensitive literal, or the text
// that a case-sensitive regular expression cannot do without.
const std::string *plain_needle(const Regex &re) {
  const std::optional<std::string> &t = re.literal() ? re.literal() : re.required();
  if (!t || t->empty()) return nullptr;
  for (char c : *t)
    if (!((c >= 0x20 && c <= 0x7E) || c == '\t')) return nullptr;
  return &*t;
}

// True when the file surely is a text file without a match, told from its
// bytes alone: the UTF-8 check, the line splitting and decoding are left to
// the few files that hold the needle's bytes. Without a NUL byte in its head
// the file is text, and without a UTF-16 mark (UTF-16 needs NUL bytes
// otherwise) and without an escape byte (ISO-2022-JP) every encoding it may
// be read in decodes the needle only from its own bytes side by side.
bool surely_without(std::span<const uint8_t> b, const std::string &needle) {
  if (holds(b, needle)) return false;
  if (b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
    return false;
  if (std::memchr(b.data(), 0, std::min(b.size(), detail::kBinaryHead))) return false;
  return !std::memchr(b.data(), 0x1B, b.size());
}

struct Searched {
  bool searched = false;
  std::optional<CodeError> error;
  FileMatches fm;
};

std::string cut_line(std::string_view line) {
  size_t chars = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if ((static_cast<uint8_t>(line[i]) & 0xC0) == 0x80) continue;
    if (chars == kMaxLineChars) return std::string(line.substr(0, i)) + "\xE2\x80\xA6";
    ++chars;
  }
  return std::string(line);
}

void search_text(Matcher &m, std::string_view text, Searched &out) {
  std::vector<size_t> starts;
  size_t cur_line = SIZE_MAX;
  std::string_view line;
  std::optional<U16Map> map;
  std::string line_text;
  Status st = for_each_match(m, text, [&](const Matcher &mm) {
    size_t s = mm.start(), e = mm.end();
    if (s == e) return true;
    if (starts.empty()) {
      starts.push_back(0);
      for (size_t p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 1))
        starts.push_back(p + 1);
    }
    size_t idx =
        static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), s) - starts.begin()) - 1;
    if (idx != cur_line) {
      cur_line = idx;
      size_t ls = starts[idx];
      size_t le = idx + 1 < starts.size() ? starts[idx + 1] - 1 : text.size();
      line = text.substr(ls, le - ls);
      map.emplace(line);
      line_text = cut_line(line);
    }
    size_t ls = starts[idx];
    LineMatch lm;
    lm.line = static_cast<uint32_t>(idx + 1);
    lm.start = map->at(s - ls);
    lm.end = map->at(std::min(e - ls, line.size()));
    lm.line_text = line_text;
    out.fm.matches.push_back(std::move(lm));
    // No file needs more than the whole search may report.
    return out.fm.matches.size() < kMaxMatches;
  });
  if (!st.ok()) out.error = st.error();
}


// Searches `job` with the worker's matcher into `r`.
void search_job(const Job &job, const Regex &re, Worker &w, Searched &r) {
  Matcher &m = w.matcher;
  m.new_budget();
  // Unreadable, too large, a link, no regular file or binary: passed over.
  if (read_job(w, job) != Read::Text) return;
  std::span<const uint8_t> bytes = w.buffer.bytes();
  if (const std::string *needle = plain_needle(re); needle && surely_without(bytes, *needle)) {
    r.searched = true;
  } else if (reads_as_itself(bytes)) {
    if (has_nul_at_start(bytes)) return;
    r.searched = true;
    search_text(m, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
                r);
    r.fm.encoding = "UTF-8";
  } else if (auto text = text_without(bytes, re.literal())) {
    r.searched = *text;  // a text file without a match, or a binary one
  } else {
    DecodedText d = decode_bytes(Bytes(bytes.begin(), bytes.end()));
    if (d.is_binary) return;
    r.searched = true;
    search_text(m, d.text, r);
    r.fm.encoding = std::move(d.encoding);
  }
}

// The report of the finished files, taken in walk order one file at a
// time: the match limit cuts the same file, and a file's failure ends the
// search at the same place, however the workers were scheduled.
class Assembly {
 public:
  // Takes the next file in walk order; false once the report is complete
  // (truncated) or failed.
  bool take(const Job &job, Searched &r) {
    if (!r.searched) return true;
    ++rep.files_searched;
    if (r.error) {
      error = std::move(r.error);
      return false;
    }
    if (r.fm.matches.empty()) return true;
    uint32_t room = kMaxMatches - rep.total_matches;
    if (r.fm.matches.size() >= room) {
      r.fm.matches.resize(room);
      rep.truncated = true;
    }
    rep.total_matches += static_cast<uint32_t>(r.fm.matches.size());
    r.fm.path = utf8_lossy(job.path);
    r.fm.relative_path = utf8_lossy(job.rel);
    rep.files.push_back(std::move(r.fm));
    return !rep.truncated;
  }

  // The report as it is returned: files by relative path, the time taken.
  FolderSearchReport finish(std::chrono::steady_clock::time_point t0) {
    std::stable_sort(rep.files.begin(), rep.files.end(),
                     [](const FileMatches &a, const FileMatches &b) {
                       return a.relative_path < b.relative_path;
                     });
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - t0)
                  .count();
    rep.elapsed_ms = static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
    return std::move(rep);
  }

  FolderSearchReport rep;
  std::optional<CodeError> error;
};

}  // namespace

namespace {

// The files of a search that goes on while the walk lists them. The walk
// appends on the calling thread and hands them out in batches; a deque keeps
// every taken entry in place as the list grows.
class Pipeline {
 public:
  struct Entry {
    explicit Entry(Job j) : job(std::move(j)) {}
    Job job;
    Searched result;
    std::atomic<bool> finished{false};  // the result may be read
  };
  // The most files one worker takes at once: enough to stay in one folder
  // for a while, few enough to share out the last of them.
  static constexpr size_t kBatch = 8;

  // Appends a file; visible to the workers once published.
  void add(const WalkEntry &e) { pending_.push_back({e.path, e.rel}); }
  size_t pending() const { return pending_.size(); }
  // Hands the files added so far to the workers; with `last`, the walk is
  // over. Returns how many wait for a worker. Waiting workers look again
  // on their own: the walk is the critical path, and waking one costs it a
  // system call for every few files.
  size_t publish(bool last) {
    size_t backlog;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (Job &j : pending_) entries_.emplace_back(std::move(j));
      if (last) listed_all_ = true;
      listed_ = entries_.size();
      backlog = listed_ - taken_;
    }
    pending_.clear();
    if (last) more_.notify_all();
    return backlog;
  }
  // Takes the next files into `out` (at most kBatch); 0 once every file is
  // taken and the walk is over, or the search stops.
  size_t take(Entry **out) {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      if (stop_) return 0;
      if (taken_ < entries_.size()) break;
      if (listed_all_) return 0;
      more_.wait_for(lock, std::chrono::microseconds(200));
    }
    size_t n = std::min(kBatch, entries_.size() - taken_);
    for (size_t k = 0; k < n; ++k) out[k] = &entries_[taken_ + k];
    taken_ += n;
    return n;
  }
  // Ends the taking: the files taken so far are the finished prefix.
  void stop() {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
    more_.notify_all();
  }
  bool stopped() {
    std::lock_guard<std::mutex> lock(mu_);
    return stop_;
  }
  // The number published, on the walk's thread.
  size_t listed() const { return listed_; }
  // Entry `i` of those published, on the walk's thread or once it is over.
  Entry &at(size_t i) {
    std::lock_guard<std::mutex> lock(mu_);
    return entries_[i];
  }
  // Only once every worker has ended.
  size_t taken() const { return taken_; }

 private:
  std::vector<Job> pending_;  // the walk's own, not yet published
  std::mutex mu_;
  std::condition_variable more_;
  std::deque<Entry> entries_;
  size_t listed_ = 0;
  size_t taken_ = 0;
  bool listed_all_ = false;
  bool stop_ = false;
};

// The workers of one search over a Pipeline. Each takes batches until there
// are none; a batch is finished whole, so the taken files stay a finished
// prefix. A fault in a worker must not end the process: it stops the search
// and is raised again on the caller's thread by join().
class Crew {
 public:
  Crew(Pipeline &files, const Regex &re, int rootfd) : files_(files), re_(re), rootfd_(rootfd) {}
  ~Crew() { join(); }

  // The work of one worker, on whichever thread calls it.
  void work() {
    try {
      Worker w(re_, rootfd_);
      Pipeline::Entry *batch[Pipeline::kBatch];
      while (size_t n = files_.take(batch)) {
        bool stop = false;
        for (size_t k = 0; k < n; ++k) {
          Searched &r = batch[k]->result;
          search_job(batch[k]->job, re_, w, r);
          found_ += r.fm.matches.size();
          stop = stop || r.error || found_.load() >= kMaxMatches;
          batch[k]->finished.store(true, std::memory_order_release);
        }
        if (stop) files_.stop();
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(mu_);
      if (!fault_) fault_ = std::current_exception();
      files_.stop();
    }
  }
  // One more worker thread, with its own descriptor table, when there are
  // fewer than `most`; without it (the system refuses) fewer then.
  void add(size_t most) {
    if (pool_.size() >= most) return;
    {
      std::lock_guard<std::mutex> lock(mu_);
      ++running_;
    }
    try {
      pool_.emplace_back([this] {
        own_descriptor_table();
        work();
        std::lock_guard<std::mutex> lock(mu_);
        --running_;
        ended_.notify_all();
      });
    } catch (const std::system_error &) {
      std::lock_guard<std::mutex> lock(mu_);
      --running_;
    }
  }
  // Starts one more worker whenever those there fall behind the walk, up to
  // `most`: on a fast disk a few keep up with it, and more would only take
  // turns on the same locks.
  void keep_up(size_t backlog, size_t most) {
    if (pool_.empty() || backlog > 2 * Pipeline::kBatch) add(most);
  }
  size_t threads() const { return pool_.size(); }
  // True once every worker thread has ended, waiting at most `d`.
  bool wait_ended(std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(mu_);
    return ended_.wait_for(lock, d, [&] { return running_ == 0; });
  }
  void join() {
    files_.stop();
    for (std::thread &t : pool_) t.join();
    pool_.clear();
  }
  // After join(): the first fault of a worker, raised here.
  void rethrow() {
    if (fault_) std::rethrow_exception(fault_);
  }

 private:
  Pipeline &files_;
  const Regex &re_;
  const int rootfd_;
  std::vector<std::thread> pool_;
  std::atomic<uint64_t> found_{0};
  std::mutex mu_;
  std::condition_variable ended_;
  size_t running_ = 0;  // worker threads not yet ended
  std::exception_ptr fault_;
};

constexpr auto kReportEvery = std::chrono::milliseconds(50);

}  // namespace

Result<FolderSearchReport> search_folder(const std::string &root, const SearchOptions &options,
                                         const FolderFilter &filter) {
  auto t0 = std::chrono::steady_clock::now();
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  Result<Walk> walk = walker(root, filter);
  if (!walk.ok()) return walk.take_error();
  Assembly a;
  auto root_fd = open_root_folder(walk.value().root());
  if (!root_fd.ok()) return a.finish(t0);  // an unreadable root holds nothing to search

  // The files are searched while the walk goes on; the calling thread walks
  // and then joins the workers.
  Pipeline files;
  {
    Crew crew(files, re.value(), root_fd.value().get());
    const size_t helpers = worker_count() - 1;
    walk.value().run_at(root_fd.value().get(), [&](const WalkEntry &e) {
      if (e.type != EntryType::File) return true;
      files.add(e);
      if (files.pending() == 4 * Pipeline::kBatch) {
        crew.keep_up(files.publish(false), helpers);
        if (files.stopped()) return false;  // the rest would not be reported
      }
      return true;
    });
    crew.keep_up(files.publish(true), helpers);
    crew.work();
    crew.join();
    crew.rethrow();
  }
  for (size_t i = 0; i < files.taken(); ++i) {
    Pipeline::Entry &e = files.at(i);
    if (!a.take(e.job, e.result)) break;
  }
  if (a.error) return *a.error;
  return a.finish(t0);
}

Result<FolderSearchReport> search_folder_stream(const std::string &root,
                                                const SearchOptions &options,
                                                const FolderFilter &filter,
                                                const FolderProgressSink &sink) {
  auto t0 = std::chrono::steady_clock::now();
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  Result<Walk> walk = walker(root, filter);
  if (!walk.ok()) return walk.take_error();
  Assembly a;
  auto root_fd = open_root_folder(walk.value().root());
  if (!root_fd.ok()) return a.finish(t0);  // an unreadable root holds nothing to search

  // Workers search the files while this thread walks; afterwards it only
  // gathers the finished prefix and hands it to the sink, so the sink never
  // runs beside itself.
  Pipeline files;
  Crew crew(files, re.value(), root_fd.value().get());
  const size_t workers = worker_count();
  auto last = std::chrono::steady_clock::now();
  size_t seen = 0;
  bool go_on = true;
  try {
    walk.value().run_at(root_fd.value().get(), [&](const WalkEntry &e) {
      if ((++seen & 63) == 0) {
        auto now = std::chrono::steady_clock::now();
        if (now - last >= kReportEvery) {
          last = now;
          FolderSearchProgress p;
          p.files_listed =
              static_cast<uint32_t>(std::min<size_t>(files.listed() + files.pending(), UINT32_MAX));
          if (!sink(p)) return go_on = false;
        }
      }
      if (e.type != EntryType::File) return true;
      files.add(e);
      if (files.pending() == 4 * Pipeline::kBatch) crew.keep_up(files.publish(false), workers);
      return true;
    });
  } catch (...) {
    crew.join();
    throw;
  }
  if (!go_on) {
    crew.join();
    crew.rethrow();
    return a.finish(t0);
  }
  crew.keep_up(files.publish(true), workers);
  // Without a single worker thread the search runs here, reporting once at
  // its end.
  if (crew.threads() == 0) crew.work();
  const size_t n = files.listed();
  const uint32_t listed = static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX));

  size_t cursor = 0;
  bool complete = false;  // truncated or failed: nothing after counts
  // Moves the finished prefix, in walk order, into the report.
  auto gather = [&] {
    while (!complete && cursor < n) {
      Pipeline::Entry &e = files.at(cursor);
      if (!e.finished.load(std::memory_order_acquire)) break;
      if (!a.take(e.job, e.result)) complete = true;
      e.result = Searched{};
      ++cursor;
    }
  };
  // Lends rep.files[from, end) to the sink for one call.
  auto report = [&](size_t from) {
    FolderSearchProgress p;
    p.files_listed = listed;
    p.listing_done = true;
    p.files_searched = a.rep.files_searched;
    p.total_matches = a.rep.total_matches;
    auto first = a.rep.files.begin() + static_cast<ptrdiff_t>(from);
    p.files.assign(std::make_move_iterator(first), std::make_move_iterator(a.rep.files.end()));
    struct GiveBack {
      FolderSearchProgress &p;
      std::vector<FileMatches>::iterator to;
      ~GiveBack() { std::move(p.files.begin(), p.files.end(), to); }
    } give_back{p, first};
    return sink(p);
  };
  size_t from = 0;
  try {
    for (;;) {
      const bool workers_done = crew.wait_ended(kReportEvery);
      from = a.rep.files.size();
      gather();
      if (workers_done) break;
      if (complete) files.stop();
      if (!report(from)) {
        // The finished prefix that the sink has seen, and nothing after it.
        crew.join();
        crew.rethrow();
        if (a.error) return *a.error;
        return a.finish(t0);
      }
    }
    crew.join();
    crew.rethrow();
    if (a.error) return *a.error;
    report(from);  // the last files; a stop asked now changes nothing
  } catch (...) {
    crew.join();
    throw;
  }
  return a.finish(t0);
}

Result<FolderReplaceReport> replace_in_folder(const std::string &root, const SearchOptions &options,
                                              const std::string &replacement,
                                              const FolderFilter &filter) {
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  Expansion exp(re.value(), prepare_replacement(options, replacement));
  Result<Walk> walk = walker(root, filter);
  if (!walk.ok()) return walk.take_error();
  Result<Jobs> collected = collect(walk.value());
  if (!collected.ok()) return collected.take_error();
  const Jobs &jobs = collected.value();

  struct Replaced {
    uint32_t count = 0;
    bool changed = false;
    std::optional<std::string> skipped;
  };
  std::vector<Replaced> results(jobs.files.size());
  run_parallel(
      jobs, re.value(),
      [&](size_t i, Worker &w) {
        Matcher &m = w.matcher;
        m.new_budget();
        const Job &job = jobs.files[i];
        Replaced &r = results[i];
        int dir = w.folder(job);
        if (dir < 0) {
          // A folder on the way became a link (or vanished) since the walk.
          r.skipped = utf8_lossy(job.path) + ": " + w.folder_error().text();
          return;
        }
        const std::string name(name_of(job.rel));
        const Read read = read_candidate(dir, name, w.buffer);
        if (read == Read::Binary) return;
        if (read == Read::Failed) {
          // The walk saw a regular file here: a link in its place now is
          // reported, anything else unreadable is passed over.
          struct stat st;
          if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            r.skipped = utf8_lossy(job.path) + ": " + io_error(ELOOP).text();
          return;
        }
        std::span<const uint8_t> head = w.buffer.bytes();
        const std::string *needle = plain_needle(re.value());
        if (needle && surely_without(head, *needle)) return;
        bool exact = false;  // decoding gives back these very bytes
        if (reads_as_itself(head)) {
          exact = true;
          // Most files hold no match: find that out before decoding.
          if (has_nul_at_start(head)) return;
          std::string_view raw(reinterpret_cast<const char *>(head.data()), head.size());
          bool any = false;
          Status st = for_each_match(m, raw, [&](const Matcher &mm) {
            any = mm.end() > mm.start();
            return !any;
          });
          if (st.ok() && !any) return;
        } else if (text_without(head, re.value().literal())) {
          return;  // no match, or binary
        }
        std::optional<Bytes> bytes(std::in_place, head.begin(), head.end());
        w.buffer.trim();
        DecodedText d = decode_bytes(*bytes);
        if (d.is_binary) return;
        std::string path = utf8_lossy(job.path);
        std::string out;
        out.reserve(d.text.size());
        uint32_t count = 0;
        Status st = replace_matches(m, exp, d.text, out, count);
        if (!st.ok()) {
          // The engine gave up on this file: it stays as it was.
          r.skipped = path + ": " + st.error().text();
          return;
        }
        if (count == 0) return;
        if (d.had_errors) {
          r.skipped = path + ": not valid " + d.encoding;
          return;
        }
        // Re-encoding writes every line with the dominant line ending and in
        // the encoding's canonical form: when that would change bytes outside
        // the matches, the file is left alone rather than silently altered.
        if (!exact) {
          Result<Bytes> again = encode_text(d.text, d.encoding, d.has_bom, d.eol);
          if (!again.ok() || again.value() != *bytes) {
            r.skipped = path +
                        ": cannot be rewritten exactly (mixed line endings or a non-canonical "
                        "form)";
            return;
          }
        }
        bytes.reset();
        Result<Bytes> enc = encode_text(out, d.encoding, d.has_bom, d.eol);
        if (!enc.ok()) {
          r.skipped = path + ": " + enc.error().text();
          return;
        }
        // Never the plain-write fallback: a failure part-way would leave a
        // user's file cut short. A folder that refuses new files is reported.
        // Written inside the folder it was read from; a link put in the
        // file's place meanwhile is replaced, never followed.
        Status written = atomic_write_at(dir, name, path, enc.value(), false);
        if (!written.ok()) {
          r.skipped = path + ": " + written.error().text();
          return;
        }
        r.changed = true;
        r.count = count;
      },
      [] { return false; });

  FolderReplaceReport rep;
  for (Replaced &r : results) {
    if (r.skipped) rep.skipped.push_back(std::move(*r.skipped));
    if (r.changed) {
      ++rep.files_changed;
      rep.replacements += r.count;
    }
  }
  return rep;
}

}  // namespace oc
