// Tokenized lines kept for the whole process: (grammar and tokenizer state at
// the start of a line, the line's bytes) -> (the line's scope operations, the
// state at its end). The editor asks for the whole text after every pause in
// typing; with this, only the edited lines and those whose start state
// changed are tokenized again. Bounded in bytes, least recently used out,
// in shards with a lock each so that many threads colour at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>


namespace oc::hl {

class LineCache {
 public:
  // Lines take up to kMaxBytes; the states they start and end in, which are
  // few and shared by many lines, are kept once each, numbered, in up to
  // kMaxStateBytes more (and then no new state is cached).
  static constexpr size_t kMaxBytes = 48u << 20;
  static constexpr size_t kMaxStateBytes = 16u << 20;
  static constexpr uint32_t kNoState = UINT32_MAX;

  static LineCache &instance();

  // A scope operation as kept here: offset << 32 | kind << 31 | scope list.
  using PackedOp = uint64_t;

  // `key` names the grammar and the start state, then holds the line. On a
  // hit, fills `ops` and `end_state` and answers true.
  bool find(std::string_view key, std::vector<PackedOp> &ops, uint32_t &end_state);
  void insert(std::string_view key, const std::vector<PackedOp> &ops, uint32_t end_state);
  // The number of an encoded state, kNoState when the table is full; and
  // back (a view valid for the life of the process).
  uint32_t state_number(std::string_view state);
  std::string_view state(uint32_t number) const;
  // Drops every line (the numbered states stay: tokenizers hold them).
  void clear();
  size_t bytes() const;
  uint64_t hits() const { return hits_.load(std::memory_order_relaxed); }

 private:
  static constexpr size_t kShards = 32;
  // One allocation per line: this header, its operations, then its key.
  struct Entry {
    uint64_t hash;
    uint32_t key_size, op_count, end_state;
    bool referenced;  // used since the eviction hand last passed
    PackedOp *ops() { return reinterpret_cast<PackedOp *>(this + 1); }
    char *key() { return reinterpret_cast<char *>(ops() + op_count); }
    size_t bytes() const { return sizeof(Entry) + op_count * sizeof(PackedOp) + key_size; }
  };
  static_assert(sizeof(Entry) % alignof(PackedOp) == 0);
  struct Slot {
    uint64_t hash = 0;  // 0: empty
    Entry *entry = nullptr;
  };
  // Open addressing over the hashes, so that a lookup touches one array
  // and then the entry; eviction by a clock over the insertion order.
  struct Shard {
    mutable std::mutex mutex;
    std::vector<Slot> slots;
    std::deque<Entry *> order;
    size_t count = 0, bytes = 0;
  };
  static Slot *locate(Shard &s, uint64_t hash, std::string_view key);
  static void grow(Shard &s);
  static void erase(Shard &s, Entry *e);
  static void drop_all(Shard &s);
  Shard shards_[kShards];
  std::atomic<uint64_t> hits_{0};
  mutable std::mutex state_mutex_;
  std::unordered_map<std::string, uint32_t> state_numbers_;
  std::vector<const std::string *> states_;
  size_t state_bytes_ = 0;
};

}  // namespace oc::hl
