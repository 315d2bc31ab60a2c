// Find in folder and replace in files. Files are read, decoded and searched
// on all cores; the report is put together afterwards in walk order, so it is
// the same as that of a one-file-at-a-time search.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "encoding/encoding.h"
#include "search/search.h"
#include "walk/folder_search.h"
#include "frame/util.h"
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

}  // namespace detail

namespace {

using detail::valid_utf8;

constexpr uint64_t kMaxFileSize = 33554432;
constexpr uint32_t kMaxMatches = 20000;
constexpr size_t kMaxLineChars = 400;

struct Job {
  std::string path;
  std::string rel;
};

// The regular files of the walk, in walk order.
std::vector<Job> collect(const Walk &walk) {
  std::vector<Job> jobs;
  walk.run([&](const WalkEntry &e) {
    if (e.type == EntryType::File) jobs.push_back({e.path, e.rel});
    return true;
  });
  return jobs;
}

// The whole file, or nothing when it cannot be read or is over the size limit.
std::optional<Bytes> read_small_file(const std::string &path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    return std::nullopt;
  }
  Bytes out(static_cast<size_t>(st.st_size));
  size_t got = 0;
  for (;;) {
    if (got == out.size()) {
      // The file may have grown since fstat; read on but stay within the limit.
      if (out.size() > kMaxFileSize) break;
      out.resize(std::min<size_t>(kMaxFileSize + 1, out.size() + 65536));
    }
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > kMaxFileSize) return std::nullopt;
  out.resize(got);
  return out;
}

// Runs `work(i, matcher)` for every job index on all cores. Indices are taken
// in ascending order and `stop()` ends the taking, so the finished jobs always
// form a prefix of the list; returns its length.
template <class Work, class Stop>
size_t run_parallel(size_t n, const Regex &re, Work &&work, Stop &&stop) {
  std::atomic<size_t> next{0};
  std::atomic<bool> broken{false};
  std::mutex fault_mu;
  std::exception_ptr fault;
  // A fault in a worker must not end the process: it stops every worker and
  // is raised again on the caller's thread.
  auto loop = [&] {
    try {
      Matcher m(re);
      for (;;) {
        if (broken || stop()) return;
        size_t i = next.fetch_add(1);
        if (i >= n) return;
        work(i, m);
      }
    } catch (...) {
      std::lock_guard<std::mutex> lock(fault_mu);
      if (!fault) fault = std::current_exception();
      broken = true;
    }
  };
  size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), n);
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(loop);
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
bool reads_as_itself(const Bytes &b) {
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return false;
  if (std::memchr(b.data(), '\r', b.size())) return false;
  return valid_utf8(b.data(), b.size());
}

bool has_nul_at_start(const Bytes &b) {
  return std::memchr(b.data(), 0, std::min<size_t>(b.size(), 8192)) != nullptr;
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

}  // namespace

Result<FolderSearchReport> search_folder(const std::string &root, const SearchOptions &options,
                                         const FolderFilter &filter) {
  auto t0 = std::chrono::steady_clock::now();
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  Result<Walk> walk = walker(root, filter);
  if (!walk.ok()) return walk.take_error();
  std::vector<Job> jobs = collect(walk.value());

  std::vector<Searched> results(jobs.size());
  std::atomic<uint64_t> found{0};
  std::atomic<bool> failed{false};
  size_t done = run_parallel(
      jobs.size(), re.value(),
      [&](size_t i, Matcher &m) {
        m.new_budget();
        std::optional<Bytes> bytes = read_small_file(jobs[i].path);
        if (!bytes) return;
        Searched &r = results[i];
        if (reads_as_itself(*bytes)) {
          if (has_nul_at_start(*bytes)) return;
          r.searched = true;
          search_text(
              m, std::string_view(reinterpret_cast<const char *>(bytes->data()), bytes->size()), r);
          r.fm.encoding = "UTF-8";
        } else {
          DecodedText d = decode_bytes(*bytes);
          bytes.reset();
          if (d.is_binary) return;
          r.searched = true;
          search_text(m, d.text, r);
          r.fm.encoding = std::move(d.encoding);
        }
        if (r.error) failed = true;
        found += r.fm.matches.size();
      },
      [&] { return failed.load() || found.load() >= kMaxMatches; });

  FolderSearchReport rep;
  for (size_t i = 0; i < done; ++i) {
    Searched &r = results[i];
    if (!r.searched) continue;
    ++rep.files_searched;
    if (r.error) return *r.error;
    if (r.fm.matches.empty()) continue;
    uint32_t room = kMaxMatches - rep.total_matches;
    if (r.fm.matches.size() >= room) {
      r.fm.matches.resize(room);
      rep.truncated = true;
    }
    rep.total_matches += static_cast<uint32_t>(r.fm.matches.size());
    r.fm.path = utf8_lossy(jobs[i].path);
    r.fm.relative_path = utf8_lossy(jobs[i].rel);
    rep.files.push_back(std::move(r.fm));
    if (rep.truncated) break;
  }
  std::stable_sort(
      rep.files.begin(), rep.files.end(),
      [](const FileMatches &a, const FileMatches &b) { return a.relative_path < b.relative_path; });
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  rep.elapsed_ms = static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
  return rep;
}

Result<FolderReplaceReport> replace_in_folder(const std::string &root, const SearchOptions &options,
                                              const std::string &replacement,
                                              const FolderFilter &filter) {
  Result<Regex> re = build_regex(options);
  if (!re.ok()) return re.take_error();
  Expansion exp(re.value(), prepare_replacement(options, replacement));
  Result<Walk> walk = walker(root, filter);
  if (!walk.ok()) return walk.take_error();
  std::vector<Job> jobs = collect(walk.value());

  struct Replaced {
    uint32_t count = 0;
    bool changed = false;
    std::optional<std::string> skipped;
  };
  std::vector<Replaced> results(jobs.size());
  run_parallel(
      jobs.size(), re.value(),
      [&](size_t i, Matcher &m) {
        m.new_budget();
        std::optional<Bytes> bytes = read_small_file(jobs[i].path);
        if (!bytes) return;
        if (reads_as_itself(*bytes)) {
          // Most files hold no match: find that out before decoding.
          if (has_nul_at_start(*bytes)) return;
          std::string_view raw(reinterpret_cast<const char *>(bytes->data()), bytes->size());
          bool any = false;
          Status st = for_each_match(m, raw, [&](const Matcher &mm) {
            any = mm.end() > mm.start();
            return !any;
          });
          if (st.ok() && !any) return;
        }
        DecodedText d = decode_bytes(*bytes);
        bytes.reset();
        if (d.is_binary) return;
        Replaced &r = results[i];
        std::string path = utf8_lossy(jobs[i].path);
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
        Result<Bytes> enc = encode_text(out, d.encoding, d.has_bom, d.eol);
        if (!enc.ok()) {
          r.skipped = path + ": " + enc.error().text();
          return;
        }
        // Never the plain-write fallback: a failure part-way would leave a
        // user's file cut short. A folder that refuses new files is reported.
        Status w = atomic_write(jobs[i].path, enc.value(), false);
        if (!w.ok()) {
          r.skipped = path + ": " + w.error().text();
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
