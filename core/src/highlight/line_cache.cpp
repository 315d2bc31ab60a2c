#include "highlight/line_cache.h"

#include <functional>

namespace oc::hl {

LineCache &LineCache::instance() {
  static LineCache *cache = new LineCache();  // never torn down under a running thread
  return *cache;
}

namespace {
uint64_t hash_of(std::string_view key) { return std::hash<std::string_view>()(key); }
}  // namespace

bool LineCache::find(std::string_view key, std::vector<PackedOp> &ops, uint32_t &end_state) {
  uint64_t h = hash_of(key);
  Shard &s = shards_[h % kShards];
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.index.find(h);
  if (it == s.index.end() || it->second->key != key) return false;
  s.lru.splice(s.lru.begin(), s.lru, it->second);
  ops = it->second->ops;
  end_state = it->second->end_state;
  hits_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void LineCache::insert(std::string_view key, const std::vector<PackedOp> &ops,
                       uint32_t end_state) {
  constexpr size_t kShardBytes = kMaxBytes / kShards;
  uint64_t h = hash_of(key);
  Entry e{h, std::string(key), ops, end_state};
  const size_t size = e.bytes();
  if (size > kShardBytes / 8) return;
  Shard &s = shards_[h % kShards];
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.index.find(h);
  if (it != s.index.end()) {  // the same line again, or another under the same hash
    s.bytes -= it->second->bytes();
    s.lru.erase(it->second);
    s.index.erase(it);
  }
  while (!s.lru.empty() && s.bytes + size > kShardBytes) {
    s.bytes -= s.lru.back().bytes();
    s.index.erase(s.lru.back().hash);
    s.lru.pop_back();
  }
  s.lru.push_front(std::move(e));
  s.index.emplace(h, s.lru.begin());
  s.bytes += size;
}

uint32_t LineCache::state_number(std::string_view state) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  auto it = state_numbers_.find(std::string(state));
  if (it != state_numbers_.end()) return it->second;
  const size_t size = state.size() + sizeof(std::string) + 64;
  if (state_bytes_ + size > kMaxStateBytes || states_.size() >= kNoState) return kNoState;
  state_bytes_ += size;
  auto number = static_cast<uint32_t>(states_.size());
  auto added = state_numbers_.emplace(std::string(state), number).first;
  states_.push_back(&added->first);
  return number;
}

std::string_view LineCache::state(uint32_t number) const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return *states_[number];
}

void LineCache::clear() {
  for (Shard &s : shards_) {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lru.clear();
    s.index.clear();
    s.bytes = 0;
  }
}

size_t LineCache::bytes() const {
  size_t total = 0;
  for (const Shard &s : shards_) {
    std::lock_guard<std::mutex> lock(s.mutex);
    total += s.bytes;
  }
  return total;
}

}  // namespace oc::hl
