// Scope lists shared by every tokenizer of the process. A list is a node (its
// innermost scope and the list it extends) numbered once for the process, so
// that a tokenizer's state is a few numbers that compare and hash by value
// across calls and threads (the line cache keys on them).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace oc::hl {

struct ScopeNode {
  int parent = -1;
  int depth = 0;
  std::string_view scope;
};

class ScopeLists {
 public:
  static ScopeLists &instance();

  // The list `list` extended by `part`, which must outlive the process's
  // grammars (their own names, or a view of intern()); -1 when the table is
  // full. Equal (list, part view) give the same number.
  int push(int list, std::string_view part);
  // A node by a number push() gave (0 is the empty list).
  const ScopeNode &node(int id) const {
    auto u = static_cast<uint32_t>(id);
    return chunks_[u >> kChunkBits].load(std::memory_order_acquire)[u & (kChunk - 1)];
  }
  // A copy of `text` kept for the life of the process; nullptr when the
  // store is full.
  const std::string *intern(std::string_view text);

 private:
  ScopeLists();
  static constexpr int kChunkBits = 12;
  static constexpr uint32_t kChunk = 1u << kChunkBits;
  static constexpr uint32_t kMaxChunks = 64;  // 262,144 lists
  static constexpr size_t kMaxInternedBytes = 8u << 20;

  struct Key {
    int parent;
    const char *data;
    size_t size;
    bool operator==(const Key &) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key &k) const {
      return std::hash<const void *>()(k.data) ^
             (static_cast<size_t>(k.parent) * 0x9E3779B97F4A7C15ull) ^ k.size;
    }
  };

  std::mutex mutex_;
  std::atomic<ScopeNode *> chunks_[kMaxChunks] = {};
  uint32_t count_ = 0;
  std::unordered_map<Key, int, KeyHash> index_;
  std::unordered_set<std::string> interned_;
  size_t interned_bytes_ = 0;
};

}  // namespace oc::hl
