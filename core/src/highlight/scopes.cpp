/*
 * Numbers scope lists and keeps text for them in append-only, process-wide tables. push() and
 * intern() change the tables under one mutex, while node() reads without it, relying on chunks
 * that never move once published.
 */
#include "highlight/scopes.h"

namespace oc::hl {

ScopeLists &ScopeLists::instance() {
  static ScopeLists *lists = new ScopeLists();  // lives as long as the grammars
  return *lists;
}

ScopeLists::ScopeLists() {
  chunks_[0].store(new ScopeNode[kChunk], std::memory_order_release);
  count_ = 1;  // node 0: the empty list
}

int ScopeLists::push(int list, std::string_view part) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The key holds the address of the part, not its characters, so equal text at two addresses gets
  // two numbers.
  Key key{list, part.data(), part.size()};
  auto it = index_.find(key);
  if (it != index_.end()) return it->second;
  if (count_ >= kChunk * kMaxChunks) return -1;
  uint32_t id = count_;
  ScopeNode *chunk = chunks_[id >> kChunkBits].load(std::memory_order_relaxed);
  if (!chunk) {
    chunk = new ScopeNode[kChunk];
    chunks_[id >> kChunkBits].store(chunk, std::memory_order_release);
  }
  // With 4096 nodes to a chunk, id 5000 is slot 904 of chunk 1.
  chunk[id & (kChunk - 1)] = {list, node(list).depth + 1, part};
  ++count_;
  index_.emplace(key, static_cast<int>(id));
  return static_cast<int>(id);
}

const std::string *ScopeLists::intern(std::string_view text) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = interned_.find(std::string(text));
  if (it != interned_.end()) return &*it;
  if (interned_bytes_ + text.size() > kMaxInternedBytes) return nullptr;
  interned_bytes_ += text.size() + sizeof(std::string);
  return &*interned_.emplace(text).first;
}

}  // namespace oc::hl
