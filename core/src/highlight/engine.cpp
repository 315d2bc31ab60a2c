#include "highlight/engine.h"

#include <oniguruma.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "frame/util.h"
#include "highlight/line_cache.h"
#include "highlight/scopes.h"

namespace oc::hl {
namespace {

// Work bounds for one line, so that a hostile text or grammar cannot hang
// the caller: scanner steps, scope operations, nesting of captures and rules.
constexpr uint32_t kMaxStepsPerLine = 200'000;
constexpr size_t kMaxOpsPerLine = 200'000;
constexpr int kMaxCaptureDepth = 24;
constexpr size_t kMaxStackDepth = 4'000;
constexpr size_t kMaxDynamicRegexes = 4'096;

// One attempt at a start position may read on to the line's end, so a
// search costs up to the square of the bytes it has left; the clock is read
// whenever about this much work may have been done since the last reading.
constexpr uint64_t kWorkPerClockRead = uint64_t{1} << 24;
// Searches over more than this are watched from inside the regex engine.
constexpr uint64_t kPlainSearchBytes = 4096;
constexpr unsigned long kRetryWork = 1ul << 32;
constexpr unsigned long kMinRetriesInMatch = 20'000;
// Up to this many starts that could still beat a match found are tried one
// by one rather than searched.
constexpr int kFewStarts = 4;
// At least this many positions that may start a pattern's match (and on
// while they are at most half of the positions passed) are tried one by
// one rather than searched.
constexpr int kFewCandidates = 8;

using Clock = std::chrono::steady_clock;

struct Span {
  int start = -1, end = -1;
};

struct MatchResult {
  const Rule *rule = nullptr;  // nullptr: the frame's end pattern
  std::vector<Span> groups;
};

struct ScanItem {
  const Regex *re;
  const Rule *rule;
  // The pattern's compiled variants, looked up once per call.
  OnigRegex compiled[4] = {};
  uint8_t looked_up = 0;

  OnigRegex variant(bool allow_a, bool allow_g) {
    int v = (allow_a ? 1 : 0) | (allow_g ? 2 : 0);
    if (!(looked_up >> v & 1)) {
      compiled[v] = re->get(allow_a, allow_g);
      looked_up = static_cast<uint8_t>(looked_up | 1 << v);
    }
    return compiled[v];
  }
};

struct Frame {
  const Rule *rule = nullptr;
  int enter_pos = -1;
  int anchor_pos = -1;
  bool begin_captured_eol = false;
  int name_list = 0;
  int content_list = 0;
  const Regex *end = nullptr;  // end or while pattern with back-references filled in
  const std::string *end_source = nullptr;  // interned, when `end` is made for this frame
};

struct Line {
  const char *str;
  int len;
  uint64_t serial;
  bool nested;             // captured text tokenized again
  uint64_t bytes[4] = {};  // the set of bytes the line holds

  Line(const char *s, int n, uint64_t serial_no, bool is_nested)
      : str(s), len(n), serial(serial_no), nested(is_nested) {
    for (int i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      bytes[c >> 6] |= uint64_t{1} << (c & 63);
    }
  }
};

struct CacheEntry {
  OnigRegex compiled = nullptr;  // the variant the entry is for
  uint64_t serial = 0;
  int pos = 0;
  int start = -1;
  OnigRegion *region = nullptr;
};

struct ActiveInjection {
  const SelectorNode *matcher;
  int priority;
  const Rule *rule;
};

struct NodeKey {
  int parent;
  const char *data;
  size_t size;
  bool operator==(const NodeKey &) const = default;
};
struct NodeKeyHash {
  size_t operator()(const NodeKey &k) const {
    return std::hash<const void *>()(k.data) ^
           (static_cast<size_t>(k.parent) * 0x9E3779B97F4A7C15ull) ^ k.size;
  }
};

}  // namespace

struct Tokenizer::Impl {
  const Grammar &base;
  const Registry &registry = Registry::instance();
  std::vector<Frame> stack;
  ScopeLists &lists = ScopeLists::instance();
  std::unordered_map<NodeKey, int, NodeKeyHash> node_index;  // in front of `lists`
  std::unordered_map<const Rule *, std::vector<ScanItem>> expanded;
  std::vector<CacheEntry> cache;  // by pattern id, twice: lines and captured text
  std::unordered_map<const std::string *, std::unique_ptr<Regex>> dynamic;  // by interned source
  std::vector<ActiveInjection> injections;
  std::deque<MatchResult> results;  // one per depth of captured text, reused
  Searcher searcher;
  bool first_line = true;
  bool failed = false;
  uint64_t serial = 0;
  uint32_t steps = 0;
  // Emission state of the current line.
  std::vector<ScopeOp> *ops = nullptr;
  int emitted = 0;
  int last_end = 0;

  bool use_prefilter = true;
  TokenizerOptions options;
  LineFailure failure = LineFailure::None;
  bool clock_started = false;
  Clock::time_point total_deadline, line_deadline;
  uint64_t work_since_clock = 0;
  SearchBudget search_budget;

  Impl(const Grammar &g, const TokenizerOptions &opts)
      : base(g), use_prefilter(opts.prefilter), options(opts) {
    int root_list = push_part(0, g.scope_name());
    Frame f;
    f.rule = g.root();
    f.name_list = f.content_list = root_list;
    stack.push_back(f);
    collect_injections();
    searcher.set_budget(&search_budget);
  }

  ~Impl() {
    for (CacheEntry &e : cache)
      if (e.region) onig_region_free(e.region, 1);
  }

  void collect_injections() {
    for (const Injection &inj : base.injections())
      for (const auto &alt : inj.selector.alternatives())
        injections.push_back({alt.matcher.get(), alt.priority, inj.rule});
    for (const Grammar *g : registry.injected_into(base.scope_name()))
      for (const auto &alt : g->own_selector().alternatives())
        injections.push_back({alt.matcher.get(), alt.priority, g->root()});
    std::stable_sort(
        injections.begin(), injections.end(),
        [](const ActiveInjection &a, const ActiveInjection &b) { return a.priority < b.priority; });
  }

  // ---- scopes

  // Once the process's tables are full (a hostile text naming scopes after
  // what it captured, over and over), this Tokenizer numbers its own lists
  // and keeps its own strings; states that hold them are never cached.
  static constexpr int kLocal = 1 << 30;
  std::deque<ScopeNode> local_nodes;
  std::deque<std::string> local_strings;
  bool local_state_seen = false;

  const ScopeNode &node(int id) const {
    return (id & kLocal) ? local_nodes[static_cast<size_t>(id & ~kLocal)] : lists.node(id);
  }

  int push_part(int list, std::string_view part) {
    NodeKey key{list, part.data(), part.size()};
    auto it = node_index.find(key);
    if (it != node_index.end()) return it->second;
    int id = (list & kLocal) ? -1 : lists.push(list, part);
    if (id < 0) {
      id = kLocal | static_cast<int>(local_nodes.size());
      local_nodes.push_back({list, node(list).depth + 1, part});
      local_state_seen = true;
    }
    node_index.emplace(key, id);
    return id;
  }

  const std::string *keep(std::string_view text) {
    if (const std::string *stored = lists.intern(text)) return stored;
    local_state_seen = true;
    return &local_strings.emplace_back(text);
  }

  std::string resolve_name(const std::string &text, const Line &line, const MatchResult &m) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '$' && i + 1 < text.size()) {
        size_t j = i + 1;
        int group = -1;
        int fold = 0;  // 1 downcase, 2 upcase
        size_t end = std::string::npos;
        if (std::isdigit(static_cast<unsigned char>(text[j]))) {
          group = 0;
          while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) &&
                 group < 1000)
            group = group * 10 + (text[j++] - '0');
          end = j;
        } else if (text[j] == '{') {
          size_t k = j + 1;
          int g = 0;
          bool digits = false;
          while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) && g < 1000) {
            g = g * 10 + (text[k++] - '0');
            digits = true;
          }
          std::string_view rest = std::string_view(text).substr(k);
          if (digits && rest.starts_with(":/downcase}")) {
            group = g, fold = 1, end = k + 11;
          } else if (digits && rest.starts_with(":/upcase}")) {
            group = g, fold = 2, end = k + 9;
          }
        }
        if (group >= 0 && static_cast<size_t>(group) < m.groups.size() &&
            m.groups[static_cast<size_t>(group)].start >= 0) {
          Span s = m.groups[static_cast<size_t>(group)];
          std::string cap(line.str + s.start, static_cast<size_t>(s.end - s.start));
          size_t dots = 0;
          while (dots < cap.size() && cap[dots] == '.') ++dots;
          cap.erase(0, dots);
          for (char &c : cap) {
            if (fold == 1) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (fold == 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          }
          out += cap;
          i = end;
          continue;
        }
        if (end != std::string::npos) {  // a reference to a group that did not take part
          out.append(text, i, end - i);
          i = end;
          continue;
        }
      }
      out += text[i++];
    }
    return out;
  }

  // Static names pushed onto a list, remembered by (list, name).
  struct NameMemo {
    int list = -1;
    const ScopeName *name = nullptr;
    int result = 0;
  };
  std::vector<NameMemo> name_memo = std::vector<NameMemo>(4096);

  int push_name(int list, const ScopeName &name, const Line &line, const MatchResult &m) {
    if (name.empty()) return list;
    if (!name.dynamic) {
      size_t h =
          (std::hash<const void *>()(&name) ^ (static_cast<size_t>(list) * 0x9E3779B97F4A7C15ull)) &
          (name_memo.size() - 1);
      NameMemo &memo = name_memo[h];
      if (memo.list == list && memo.name == &name) return memo.result;
      int start = list;
      for (std::string_view p : name.parts) list = push_part(list, p);
      memo = {start, &name, list};
      return list;
    }
    std::string text = resolve_name(name.text, line, m);
    std::string_view t = text;
    size_t i = 0;
    while (i < t.size()) {
      while (i < t.size() && t[i] == ' ') ++i;
      size_t j = i;
      while (j < t.size() && t[j] != ' ') ++j;
      if (j > i) {
        list = push_part(list, *keep(t.substr(i, j - i)));
      }
      i = j;
    }
    return list;
  }

  // Scope names of a list from the outermost to the innermost.
  std::vector<std::string_view> names_of(int list) const {
    std::vector<std::string_view> out(static_cast<size_t>(node(list).depth));
    for (int n = list; n > 0; n = node(n).parent)
      out[static_cast<size_t>(node(n).depth - 1)] = node(n).scope;
    return out;
  }

  static LineCache::PackedOp pack(uint32_t at, ScopeOp::Kind kind, int list) {
    return uint64_t{at} << 32 | uint64_t{kind} << 31 | static_cast<uint32_t>(list);
  }
  void unpack(const std::vector<LineCache::PackedOp> &packed, std::vector<ScopeOp> &out) const {
    out.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
      uint64_t p = packed[i];
      out[i] = {static_cast<uint32_t>(p >> 32), static_cast<ScopeOp::Kind>(p >> 31 & 1),
                node(static_cast<int>(p & 0x7FFFFFFF)).scope};
    }
  }

  void emit(int at, ScopeOp::Kind kind, int list) {
    ops->push_back({static_cast<uint32_t>(at), kind, node(list).scope});
    packed_ops.push_back(pack(static_cast<uint32_t>(at), kind, list));
  }

  std::vector<int> pushes_buf;  // reused by every transition

  // Moves the emitted scopes to `list` at byte `at`: pops to the common
  // ancestor, then pushes the rest.
  void transition(int list, int at) {
    if (list == emitted) return;
    int a = emitted, b = list;
    std::vector<int> &pushes = pushes_buf;
    pushes.clear();
    while (node(a).depth > node(b).depth) {
      emit(at, ScopeOp::Pop, a);
      a = node(a).parent;
    }
    while (node(b).depth > node(a).depth) {
      pushes.push_back(b);
      b = node(b).parent;
    }
    while (a != b) {
      emit(at, ScopeOp::Pop, a);
      a = node(a).parent;
      pushes.push_back(b);
      b = node(b).parent;
    }
    for (auto it = pushes.rbegin(); it != pushes.rend(); ++it) emit(at, ScopeOp::Push, *it);
    emitted = list;
    if (ops->size() > kMaxOpsPerLine) failed = true;
  }

  // The token [last_end, end) carries the scopes of `list`.
  void produce(int list, int end) {
    if (end <= last_end) return;
    transition(list, last_end);
    last_end = end;
  }

  // ---- patterns

  const Rule *resolve(const Include &inc) const {
    switch (inc.kind) {
      case Include::Direct:
        return inc.rule;
      case Include::Base:
        return base.root();
      case Include::External: {
        const Grammar *g = registry.find(inc.scope);
        if (!g) return nullptr;
        return inc.name.empty() ? g->root() : g->repository_entry(inc.name);
      }
    }
    return nullptr;
  }

  void collect(const Rule *r, std::vector<ScanItem> &out, std::unordered_set<const Rule *> &seen) {
    if (!r || !seen.insert(r).second) return;
    if (r->kind == Rule::Patterns) {
      for (const Include &inc : r->patterns) collect(resolve(inc), out, seen);
    } else if (r->match) {
      out.push_back({r->match.get(), r});
    }
  }

  // The patterns tried inside a frame of `rule` (its own patterns, includes
  // expanded); for a rule given directly as an injection, the rule itself.
  std::vector<ScanItem> &items_of(const Rule *rule, bool as_injection) {
    auto it = expanded.find(rule);
    if (it != expanded.end()) return it->second;
    std::vector<ScanItem> out;
    std::unordered_set<const Rule *> seen;
    if (as_injection && rule->kind != Rule::Patterns) {
      if (rule->match) out.push_back({rule->match.get(), rule});
    } else {
      // A begin rule may hold itself among its patterns (nested brackets), so
      // only an include-only rule is marked as already expanded.
      if (rule->kind == Rule::Patterns) seen.insert(rule);
      for (const Include &inc : rule->patterns) collect(resolve(inc), out, seen);
    }
    return expanded.emplace(rule, std::move(out)).first->second;
  }

  // ---- the work budget

  static auto to_duration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // Starts the line's budget; false when the whole budget is already spent.
  bool start_line_clock() {
    Clock::time_point now = Clock::now();
    if (!clock_started) {
      clock_started = true;
      total_deadline = now + to_duration(options.total_seconds);
    }
    line_deadline = std::min(total_deadline, now + to_duration(options.line_seconds));
    search_budget.deadline = line_deadline;
    work_since_clock = 0;
    return now < total_deadline;
  }

  // Counts estimated work; true (and the line failed) once the budget is spent.
  bool over_budget(uint64_t work) {
    work_since_clock += work;
    if (work_since_clock < kWorkPerClockRead) return false;
    work_since_clock = 0;
    if (Clock::now() < line_deadline) return false;
    failure = LineFailure::Budget;
    failed = true;
    return true;
  }

  // One search. Over a long rest of line a single search may cost the
  // square of its length without ever reaching the engine's retry limits,
  // so there the variant that checks the budget at each start position is
  // used; shorter searches are counted by their worst case between clock reads.
  int timed_search(const Regex *re, OnigRegex compiled, const Line &line, int pos, bool allow_a,
                   bool allow_g, OnigRegion *region) {
    const char *start = line.str + pos, *end = line.str + line.len;
    uint64_t rest = static_cast<uint64_t>(line.len - pos) + 1;
    if (rest <= kPlainSearchBytes) {
      if (over_budget(rest * rest)) return -2;
      searcher.set_retry_limits(kRetryLimitInMatch, kRetryLimitInSearch);
      return searcher.search(compiled, line.str, end, start, region);
    }
    if (over_budget(kWorkPerClockRead)) return -2;
    OnigRegex watched = re->get(allow_a, allow_g, true);
    if (!watched) watched = compiled;
    // Between two start positions the callout does not run, and each retry
    // there may scan on to the line's end, so the search first runs with
    // fewer retries, and again with twice as many while the budget lasts: it
    // ends as it would have with the full limits, or on the budget.
    unsigned long in_match =
        std::clamp<unsigned long>(kRetryWork / rest, kMinRetriesInMatch, kRetryLimitInMatch);
    for (;;) {
      const bool full = in_match == kRetryLimitInMatch;
      searcher.set_retry_limits(in_match,
                                full ? kRetryLimitInSearch : std::min(kRetryLimitInSearch, 4 * in_match));
      search_budget.spent = false;
      int r = searcher.search(watched, line.str, end, start, region);
      if (r == -2 && search_budget.spent) {
        failure = LineFailure::Budget;
        return -2;
      }
      if (r != -2 || full) return r;
      if (Clock::now() >= line_deadline) {
        failure = LineFailure::Budget;
        return -2;
      }
      in_match = std::min(kRetryLimitInMatch, 2 * in_match);
    }
  }

  static constexpr int kUnknown = -3;

  // What is known of one pattern from `pos` without searching (and, with
  // `read_line`, from its literals): the start, -1 for none, kUnknown when
  // it must be searched. A pattern's leftmost match from an earlier position
  // of the same line still holds while it lies at or after `pos`, and so
  // does finding none.
  int known(const Regex *re, OnigRegex compiled, const Line &line, int pos, bool allow_g,
            OnigRegion **region, bool read_line) {
    if (!compiled) return -1;
    CacheEntry &e = entry(re, line);
    bool cacheable = !(re->has_anchor_g() && allow_g);
    if (cacheable && e.compiled == compiled && e.serial == line.serial && e.pos <= pos) {
      if (e.start < 0) return -1;
      if (e.start >= pos) {
        *region = e.region;
        return e.start;
      }
    }
    if (!read_line) return kUnknown;
    if (use_prefilter && (!re->prefilter().may_start(line.bytes) ||
                          !re->prefilter().may_match(std::string_view(
                              line.str + pos, static_cast<size_t>(line.len - pos))))) {
      if (cacheable) {
        e.compiled = compiled;
        e.serial = line.serial;
        e.pos = pos;
        e.start = -1;
      }
      return -1;
    }
    return kUnknown;
  }

  // Captured text tokenized again is a shorter line: it keeps its own entry
  // so that the enclosing line's results survive.
  CacheEntry &entry(const Regex *re, const Line &line) {
    size_t key = size_t{re->id()} * 2 + (line.nested ? 1 : 0);
    if (key >= cache.size()) cache.resize(std::max(key + 1, cache.size() * 2));
    return cache[key];
  }

  // One pattern from `pos`, searched unless known, for a match starting at
  // or before `last` (any, when negative): the start, -1 for none, -2 on
  // failure.
  int search(const Regex *re, OnigRegex compiled, const Line &line, int pos, bool allow_a,
             bool allow_g, OnigRegion **region, int last = -1) {
    int k = known(re, compiled, line, pos, allow_g, region, true);
    if (k != kUnknown) return k;
    CacheEntry &e = entry(re, line);
    bool cacheable = !(re->has_anchor_g() && allow_g);
    if (!e.region) e.region = onig_region_new();
    if (use_prefilter && re->start_set(allow_g).known) {
      int r = search_starts(re, compiled, line, pos, allow_a, allow_g, e, last);
      if (r >= 0) *region = e.region;
      return r;
    }
    int r;
    // When a match already found leaves only a few starts that could beat
    // it, those are tried alone rather than searching on to this pattern's
    // own match or the line's end. (\G would hold at each of them.)
    if (use_prefilter && last >= pos && last - pos < kFewStarts &&
        (last - pos + 1) * 4 <= line.len - pos && cacheable &&
        static_cast<uint64_t>(line.len - pos) < kPlainSearchBytes) {
      uint64_t rest = static_cast<uint64_t>(line.len - pos) + 1;
      if (over_budget(rest * static_cast<uint64_t>(last - pos + 1))) return -2;
      searcher.set_retry_limits(kRetryLimitInMatch, kRetryLimitInSearch);
      r = searcher.match_from(compiled, line.str, line.str + line.len, line.str + pos,
                              line.str + last, e.region);
      if (r == -1) {
        // Says nothing of later starts, and the region is spent.
        e.serial = 0;
        return -1;
      }
    } else {
      r = timed_search(re, compiled, line, pos, allow_a, allow_g, e.region);
    }
    if (r == -2) {
      failed = true;
      return -2;
    }
    e.compiled = compiled;
    e.serial = cacheable ? line.serial : 0;
    e.pos = pos;
    e.start = r;
    *region = e.region;
    return r;
  }

  // search() for a pattern whose matches start only at some positions: the
  // search begins at the first of them (\G cannot hold here, so where it
  // begins changes nothing else), and where few of them remain before the
  // line's end or before `last`, each is tried alone.
  int search_starts(const Regex *re, OnigRegex compiled, const Line &line, int pos, bool allow_a,
                    bool allow_g, CacheEntry &e, int last) {
    const StartSet &set = re->start_set(allow_g);
    const int from = set.next(line.str, pos, line.len, pos);
    auto settle = [&](int r) {
      e.compiled = compiled;
      e.serial = line.serial;
      e.pos = pos;
      e.start = r;
      return r;
    };
    if (from > line.len) return settle(-1);
    const int limit = last >= 0 ? std::min(last, line.len) : line.len;
    if (from > limit) return -1;  // says nothing of later starts
    const uint64_t rest = static_cast<uint64_t>(line.len - from) + 1;
    int at = from;
    if (rest < kPlainSearchBytes) {
      searcher.set_retry_limits(kRetryLimitInMatch, kRetryLimitInSearch);
      for (int tried = 0; at <= limit; at = set.next(line.str, at + 1, line.len, pos), ++tried) {
        // Each start tried alone costs a call into the engine; a search
        // costs the pattern's own scan at every position it has not ruled
        // out, so once the starts tried are many and over half of the
        // positions passed, the rest is searched.
        if (tried >= kFewCandidates && tried * 2 > at - from) break;
        if (over_budget(rest)) return -2;
        int m = searcher.match_at(compiled, line.str, line.str + line.len, line.str + at, e.region);
        if (m < 0) {
          failed = true;
          return -2;
        }
        if (m > 0) return settle(at);
      }
      if (at > limit) {
        if (limit == line.len) return settle(-1);
        e.serial = 0;  // the region is spent
        return -1;
      }
    }
    // No match starts before `at`.
    int r = timed_search(re, compiled, line, at, allow_a, allow_g, e.region);
    if (r == -2) {
      failed = true;
      return -2;
    }
    return settle(r);
  }

  static void take_groups(const OnigRegion *region, MatchResult &m) {
    m.groups.resize(static_cast<size_t>(region->num_regs));
    for (int i = 0; i < region->num_regs; ++i)
      m.groups[static_cast<size_t>(i)] = {region->beg[i], region->end[i]};
  }

  // Leftmost match over the end pattern and the items; ties go to the
  // earlier pattern. 1 found, 0 none, -1 failure. Whatever is known without
  // searching comes first: the best of it bounds where the patterns that
  // must be searched can still win.
  struct Pending {
    const Regex *re;
    OnigRegex compiled;
    const Rule *rule;
    int order;
  };
  std::vector<Pending> pending_buf;

  int scan(std::vector<ScanItem> &items, const Regex *end, bool end_last, const Line &line, int pos,
           bool allow_a, bool allow_g, MatchResult &best) {
    int best_start = -1, best_order = 0;
    // Each pattern is looked at once per scan, so the region of the best
    // one stays as it was until the end.
    OnigRegion *best_region = nullptr;
    const Rule *best_rule = nullptr;
    std::vector<Pending> &pending = pending_buf;
    const size_t pending_from = pending.size();
    int order = 0;
    auto take = [&](int s, OnigRegion *region, const Rule *rule, int ord) {
      if (s >= 0 && (best_start < 0 || s < best_start || (s == best_start && ord < best_order))) {
        best_start = s;
        best_order = ord;
        best_rule = rule;
        best_region = region;
      }
    };
    auto look = [&](const Regex *re, OnigRegex compiled, const Rule *rule) {
      OnigRegion *region = nullptr;
      int s = known(re, compiled, line, pos, allow_g, &region, false);
      if (s == kUnknown)
        pending.push_back({re, compiled, rule, order});
      else
        take(s, region, rule, order);
      ++order;
      return best_start == pos;  // nothing after this can beat a match at pos
    };
    bool done = false;
    if (end && !end_last) done = look(end, end->get(allow_a, allow_g), nullptr);
    for (size_t k = 0; !done && k < items.size(); ++k)
      done = look(items[k].re, items[k].variant(allow_a, allow_g), items[k].rule);
    if (!done && end && end_last) look(end, end->get(allow_a, allow_g), nullptr);
    int result = 1;
    for (size_t k = pending_from; k < pending.size(); ++k) {
      const Pending p = pending[k];
      // An earlier pattern wins a tie; a later one must start before.
      int last = best_start < 0 ? -1 : p.order < best_order ? best_start : best_start - 1;
      if (best_start >= 0 && last < pos) continue;
      OnigRegion *region = nullptr;
      int s = search(p.re, p.compiled, line, pos, allow_a, allow_g, &region, last);
      if (s == -2) {
        result = -1;
        break;
      }
      if (s >= 0 && last >= 0 && s > last) continue;
      take(s, region, p.rule, p.order);
    }
    pending.resize(pending_from);
    if (result < 0) return -1;
    if (best_start < 0) return 0;
    take_groups(best_region, best);
    best.rule = best_rule;
    return 1;
  }

  int match_rule(const Line &line, bool first, int pos, int anchor, MatchResult &m) {
    const Frame &f = stack.back();
    std::vector<ScanItem> &items = items_of(f.rule, false);
    const Regex *end = f.rule->kind == Rule::BeginEnd ? f.end : nullptr;
    bool end_last = f.rule->apply_end_pattern_last;
    return scan(items, end, f.rule->kind == Rule::BeginEnd && end_last, line, pos, first,
                pos == anchor, m);
  }

  MatchResult inj_cand, inj_best;
  std::unordered_map<int, uint64_t> injection_memo;

  // Which injections (by index, the first 64) apply under a scope list.
  uint64_t active_injections(int list) {
    auto it = injection_memo.find(list);
    if (it != injection_memo.end()) return it->second;
    std::vector<std::string_view> scopes = names_of(list);
    uint64_t mask = 0;
    for (size_t k = 0; k < injections.size() && k < 64; ++k)
      if (ScopeSelector::matches(*injections[k].matcher, scopes)) mask |= uint64_t{1} << k;
    injection_memo.emplace(list, mask);
    return mask;
  }

  int match_rule_or_injections(const Line &line, bool first, int pos, int anchor, MatchResult &m) {
    int r = match_rule(line, first, pos, anchor, m);
    if (r < 0 || injections.empty()) return r;
    uint64_t active = active_injections(stack.back().content_list);
    MatchResult &best_inj = inj_best;
    int best_start = -1, best_priority = 0;
    for (size_t k = 0; k < injections.size() && k < 64; ++k) {
      if (!(active >> k & 1)) continue;
      const ActiveInjection &inj = injections[k];
      int s =
          scan(items_of(inj.rule, true), nullptr, false, line, pos, first, pos == anchor, inj_cand);
      if (s < 0) return -1;
      if (s == 0) continue;
      int start = inj_cand.groups[0].start;
      if (best_start >= 0 && start >= best_start) continue;
      best_start = start;
      best_priority = inj.priority;
      std::swap(best_inj.groups, inj_cand.groups);
      best_inj.rule = inj_cand.rule;
      if (best_start == pos) break;
    }
    if (best_start < 0) return r;
    int normal = r == 0 ? -1 : m.groups[0].start;
    if (r == 0 || best_start < normal || (best_priority == -1 && best_start == normal)) {
      std::swap(m.groups, best_inj.groups);
      m.rule = best_inj.rule;
    }
    return 1;
  }

  const Regex *resolve_end(const Rule *rule, const Line &line, const MatchResult &m,
                           const std::string **source) {
    *source = nullptr;
    if (!rule->end) return nullptr;
    if (!rule->end_has_backrefs) return rule->end.get();
    const std::string &src = rule->end->source();
    std::string out;
    for (size_t i = 0; i < src.size(); ++i) {
      if (src[i] == '\\' && i + 1 < src.size()) {
        if (std::isdigit(static_cast<unsigned char>(src[i + 1]))) {
          size_t j = i + 1;
          size_t g = 0;
          while (j < src.size() && std::isdigit(static_cast<unsigned char>(src[j])) && g < 1000)
            g = g * 10 + static_cast<size_t>(src[j++] - '0');
          if (g < m.groups.size() && m.groups[g].start >= 0)
            out += escape_for_pattern(
                std::string_view(line.str + m.groups[g].start,
                                 static_cast<size_t>(m.groups[g].end - m.groups[g].start)));
          i = j - 1;
          continue;
        }
        out += src[i];
        out += src[++i];
        continue;
      }
      out += src[i];
    }
    *source = keep(out);
    return dynamic_regex(*source);
  }

  // The pattern compiled from an interned source, made once per Tokenizer.
  // `restoring` a state from the cache makes one even past the cap: that
  // state was reached before, and the Tokenizer must reach it too.
  const Regex *dynamic_regex(const std::string *source, bool restoring = false) {
    if (!source) {
      failed = true;
      return nullptr;
    }
    auto it = dynamic.find(source);
    if (it != dynamic.end()) return it->second.get();
    if (dynamic.size() >= kMaxDynamicRegexes && !restoring) {
      // Frames may still point at these; keep them and stop caching new ones
      // only by refusing further growth of distinct patterns.
      failed = true;
      return nullptr;
    }
    auto re = std::make_unique<Regex>(*source);
    const Regex *p = re.get();
    dynamic.emplace(source, std::move(re));
    return p;
  }

  bool has_same_rule_as(size_t before, const Frame &pushed) const {
    for (size_t i = before + 1; i-- > 0;) {
      if (stack[i].enter_pos != pushed.enter_pos) break;
      if (stack[i].rule == pushed.rule) return true;
    }
    return false;
  }

  // ---- captures

  struct Local {
    int list, end;
  };
  std::deque<std::vector<Local>> locals;

  bool handle_captures(const Line &line, bool first, size_t ctx, const std::vector<Capture> &caps,
                       const MatchResult &m, int depth) {
    if (caps.empty()) return true;
    size_t len = std::min(caps.size(), m.groups.size());
    // Captured text tokenized again comes back here one depth further down,
    // so each depth has its own reused list.
    while (locals.size() <= static_cast<size_t>(depth)) locals.emplace_back();
    std::vector<Local> &local = locals[static_cast<size_t>(depth)];
    local.clear();
    int max_end = m.groups[0].end;
    for (size_t i = 0; i < len; ++i) {
      const Capture &cap = caps[i];
      if (cap.name.empty() && !cap.patterns) continue;
      Span s = m.groups[i];
      if (s.start < 0 || s.end - s.start == 0) continue;
      if (s.start > max_end) break;
      while (!local.empty() && local.back().end <= s.start) {
        produce(local.back().list, local.back().end);
        local.pop_back();
      }
      produce(local.empty() ? stack[ctx].content_list : local.back().list, s.start);
      if (cap.patterns) {
        if (depth >= kMaxCaptureDepth) {
          failed = true;
          return false;
        }
        int name_list = push_name(stack[ctx].content_list, cap.name, line, m);
        int content_list = push_name(name_list, cap.content_name, line, m);
        std::vector<Frame> saved = stack;
        stack.resize(ctx + 1);
        Frame f;
        f.rule = cap.patterns;
        f.enter_pos = s.start;
        f.name_list = name_list;
        f.content_list = content_list;
        stack.push_back(f);
        Line sub(line.str, s.end, ++serial, true);
        bool ok = tokenize_string(sub, first && s.start == 0, s.start, false, depth + 1);
        stack = std::move(saved);
        if (!ok) return false;
        continue;
      }
      int base_list = local.empty() ? stack[ctx].content_list : local.back().list;
      local.push_back({push_name(base_list, cap.name, line, m), s.end});
    }
    while (!local.empty()) {
      produce(local.back().list, local.back().end);
      local.pop_back();
    }
    return !failed;
  }

  // ---- lines

  bool check_while(const Line &line, bool &first, int &pos, int &anchor, int depth) {
    anchor = stack.back().begin_captured_eol ? 0 : -1;
    std::vector<size_t> whiles;
    for (size_t i = stack.size(); i-- > 0;)
      if (stack[i].rule->kind == Rule::BeginWhile) whiles.push_back(i);
    while (!whiles.empty()) {
      size_t idx = whiles.back();
      whiles.pop_back();
      const Frame f = stack[idx];
      MatchResult m;
      int r = 0;
      if (f.end) {
        std::vector<ScanItem> none;
        r = scan(none, f.end, false, line, pos, first, anchor == pos, m);
      }
      if (r < 0) return false;
      if (r == 0) {
        stack.resize(idx);
        break;
      }
      produce(f.content_list, m.groups[0].start);
      if (!handle_captures(line, first, idx, f.rule->end_captures, m, depth)) return false;
      produce(f.content_list, m.groups[0].end);
      anchor = m.groups[0].end;
      if (m.groups[0].end > pos) {
        pos = m.groups[0].end;
        first = false;
      }
    }
    return true;
  }

  bool tokenize_string(const Line &line, bool first, int pos, bool check_whiles, int depth) {
    int anchor = -1;
    if (check_whiles && !check_while(line, first, pos, anchor, depth)) return false;
    const int line_len = line.len;
    for (;;) {
      if (failed) return false;
      if (++steps > kMaxStepsPerLine || stack.size() > kMaxStackDepth) {
        failed = true;
        return false;
      }
      while (results.size() <= static_cast<size_t>(depth)) results.emplace_back();
      MatchResult &m = results[static_cast<size_t>(depth)];
      int r = match_rule_or_injections(line, first, pos, anchor, m);
      if (r < 0) return false;
      if (r == 0) {
        produce(stack.back().content_list, line_len);
        return !failed;
      }
      const int m_start = m.groups[0].start, m_end = m.groups[0].end;
      const bool advanced = m_end > pos;
      if (!m.rule) {  // the frame's end pattern
        Frame popped = stack.back();
        produce(stack.back().content_list, m_start);
        stack.back().content_list = stack.back().name_list;
        if (!handle_captures(line, first, stack.size() - 1, popped.rule->end_captures, m, depth))
          return false;
        produce(stack.back().content_list, m_end);
        Frame now = stack.back();
        stack.pop_back();
        anchor = popped.anchor_pos;
        if (!advanced && popped.enter_pos == pos) {
          // Pushed and popped without moving: keep the frame and give up the line.
          stack.push_back(now);
          produce(stack.back().content_list, line_len);
          return !failed;
        }
      } else {
        const Rule *rule = m.rule;
        produce(stack.back().content_list, m_start);
        size_t before = stack.size() - 1;
        int name_list = push_name(stack.back().content_list, rule->name, line, m);
        Frame f;
        f.rule = rule;
        f.enter_pos = pos;
        f.anchor_pos = anchor;
        f.begin_captured_eol = m_end == line_len;
        f.name_list = f.content_list = name_list;
        stack.push_back(f);
        if (rule->kind == Rule::BeginEnd || rule->kind == Rule::BeginWhile) {
          if (!handle_captures(line, first, stack.size() - 1, rule->captures, m, depth))
            return false;
          produce(stack.back().content_list, m_end);
          anchor = m_end;
          stack.back().content_list = push_name(name_list, rule->content_name, line, m);
          stack.back().end = resolve_end(rule, line, m, &stack.back().end_source);
          if (failed) return false;
          if (!advanced && has_same_rule_as(before, stack.back())) {
            stack.pop_back();
            produce(stack.back().content_list, line_len);
            return !failed;
          }
        } else {
          if (!handle_captures(line, first, stack.size() - 1, rule->captures, m, depth))
            return false;
          produce(stack.back().content_list, m_end);
          stack.pop_back();
          if (!advanced) {
            if (stack.size() > 1) stack.pop_back();
            produce(stack.back().content_list, line_len);
            return !failed;
          }
        }
      }
      if (m_end > pos) {
        pos = m_end;
        first = false;
      }
    }
  }

  // ---- the process's line cache

  // A frame as the cache keys it: no padding, so equal states are equal bytes.
  struct PackedFrame {
    const Rule *rule;
    // nullptr, the rule's own end pattern, or the interned source of the one
    // made for this frame from its begin's captures.
    const void *end;
    int32_t name_list, content_list, begin_captured_eol, unused;
  };
  static_assert(sizeof(PackedFrame) == 32);

  std::vector<Frame> saved_stack, restored;
  std::string cache_key, state_bytes;
  std::vector<LineCache::PackedOp> packed_ops;  // the line's operations as the cache keeps them
  // The state by its number in the cache; while lines come from the cache,
  // `stack` and `emitted` lag behind it and are made from it when needed.
  uint32_t state_no = LineCache::kNoState;
  bool stack_current = true;

  // The number of the state (scopes emitted so far and the stack); none
  // once this Tokenizer has made anything of its own, which other calls
  // could not read back.
  uint32_t number_state() {
    if (local_state_seen) return LineCache::kNoState;
    state_bytes.clear();
    const int32_t e = emitted;
    state_bytes.append(reinterpret_cast<const char *>(&e), sizeof e);
    for (const Frame &f : stack) {
      PackedFrame p{f.rule,
                    f.end_source ? static_cast<const void *>(f.end_source)
                                 : static_cast<const void *>(f.end),
                    f.name_list, f.content_list, f.begin_captured_eol ? 1 : 0, 0};
      state_bytes.append(reinterpret_cast<const char *>(&p), sizeof p);
    }
    return LineCache::instance().state_number(state_bytes);
  }

  // The key of a line: the grammar (its injections and $base), the state,
  // then the line's bytes.
  void make_key(std::string_view text) {
    cache_key.clear();
    const void *g = &base;
    cache_key.append(reinterpret_cast<const char *>(&g), sizeof g);
    cache_key.append(reinterpret_cast<const char *>(&state_no), sizeof state_no);
    cache_key.append(text);
  }

  // Makes `stack` and `emitted` those of the numbered state.
  void restore(uint32_t number) {
    std::string_view packed = LineCache::instance().state(number);
    int32_t e;
    std::memcpy(&e, packed.data(), sizeof e);
    packed.remove_prefix(sizeof e);
    std::vector<Frame> &frames = restored;
    frames.assign(packed.size() / sizeof(PackedFrame), Frame{});
    for (size_t i = 0; i < frames.size(); ++i) {
      PackedFrame p;
      std::memcpy(&p, packed.data() + i * sizeof p, sizeof p);
      Frame &f = frames[i];
      f.rule = p.rule;
      f.name_list = p.name_list;
      f.content_list = p.content_list;
      f.begin_captured_eol = p.begin_captured_eol != 0;
      if (p.end && !(p.rule->end && p.end == p.rule->end.get())) {
        f.end_source = static_cast<const std::string *>(p.end);
        f.end = dynamic_regex(f.end_source, true);
      } else {
        f.end = static_cast<const Regex *>(p.end);
      }
    }
    stack.swap(frames);
    emitted = e;
  }

  bool line(std::string_view text, std::vector<ScopeOp> &out) {
    out.clear();
    failure = LineFailure::None;
    // \A only holds on the first line, so that line is never cached. Only
    // lines that were tokenized in full are kept, so a line found needs no
    // checks and costs no budget.
    const bool cached = options.shared_cache && !first_line;
    if (cached && text.size() <= kMaxLineBytes) {
      if (state_no == LineCache::kNoState) state_no = number_state();
      uint32_t end_no;
      if (state_no != LineCache::kNoState) {
        make_key(text);
        if (LineCache::instance().find(cache_key, packed_ops, end_no)) {
          unpack(packed_ops, out);
          state_no = end_no;
          stack_current = false;
          return true;
        }
      }
    }
    failure = text.size() > kMaxLineBytes ? LineFailure::TooLong
              : !is_valid_utf8(text)      ? LineFailure::NotUtf8
              : !start_line_clock()       ? LineFailure::Budget
                                          : LineFailure::None;
    if (failure != LineFailure::None) {
      first_line = false;
      return false;
    }
    if (!stack_current) {
      restore(state_no);
      stack_current = true;
    }
    for (Frame &f : stack) f.enter_pos = f.anchor_pos = -1;
    packed_ops.clear();
    // A line the engine gives up on leaves the state as the line found it, so
    // that the lines after it are still tokenized.
    saved_stack = stack;
    const int saved_emitted = emitted;
    ops = &out;
    last_end = 0;
    steps = 0;
    failed = false;
    Line l(text.data(), static_cast<int>(text.size()), ++serial, false);
    bool ok = tokenize_string(l, first_line, 0, true, 0);
    if (ok && !failed) {
      // Scopes closed by a match that took the line feed are popped behind it.
      transition(stack.back().content_list, static_cast<int>(text.size()));
    }
    ops = nullptr;
    first_line = false;
    if (!ok || failed) {
      if (failure == LineFailure::None) failure = LineFailure::Limits;
      failed = false;
      stack.swap(saved_stack);
      emitted = saved_emitted;
      out.clear();
      return false;
    }
    const uint32_t start_no = state_no;
    state_no = cached ? number_state() : LineCache::kNoState;
    if (cached && start_no != LineCache::kNoState && state_no != LineCache::kNoState)
      LineCache::instance().insert(cache_key, packed_ops, state_no);
    return true;
  }
};

Tokenizer::Tokenizer(const Grammar &grammar, bool prefilter)
    // Without the prefilter, the Tokenizer is there to check the fast path:
    // it must not take its lines from the cache the fast path filled.
    : impl_(std::make_unique<Impl>(
          grammar, TokenizerOptions{.prefilter = prefilter, .shared_cache = prefilter})) {}
Tokenizer::Tokenizer(const Grammar &grammar, const TokenizerOptions &options)
    : impl_(std::make_unique<Impl>(grammar, options)) {}
Tokenizer::~Tokenizer() = default;

bool Tokenizer::tokenize_line(std::string_view line, std::vector<ScopeOp> &ops) {
  return impl_->line(line, ops);
}

LineFailure Tokenizer::last_failure() const { return impl_->failure; }

}  // namespace oc::hl
