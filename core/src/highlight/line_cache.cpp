/*
 * Caches tokenized lines for the whole process: a key leads to the line's packed operations and
 * its end state. The hash picks a shard, which has its own lock, a table of slots probed in
 * sequence and a queue of entries for eviction. insert evicts from the front of the queue until
 * the new entry fits, sparing once those that find has marked. State texts are numbered
 * separately, under a lock of their own.
 */
#include "highlight/line_cache.h"

#include <cstring>
#include <functional>
#include <new>

namespace oc::hl {

LineCache &LineCache::instance() {
  static LineCache *cache = new LineCache();  // never torn down under a running thread
  return *cache;
}

namespace {
// Never 0, which marks an empty slot.
uint64_t hash_of(std::string_view key) { return std::hash<std::string_view>()(key) | 1; }
}  // namespace

// The caller holds the shard's lock. Probing ends at an empty slot, which exists because insert
// keeps the table at most half full.
LineCache::Slot *LineCache::locate(Shard &s, uint64_t hash, std::string_view key) {
  if (s.slots.empty()) return nullptr;
  const size_t mask = s.slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot &slot = s.slots[i];
    if (slot.hash == 0) return nullptr;
    if (slot.hash == hash && slot.entry->key_size == key.size() &&
        std::memcmp(slot.entry->key(), key.data(), key.size()) == 0)
      return &slot;
  }
}

void LineCache::grow(Shard &s) {
  std::vector<Slot> old = std::move(s.slots);
  s.slots.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
  const size_t mask = s.slots.size() - 1;
  for (const Slot &slot : old) {
    if (slot.hash == 0) continue;
    size_t i = slot.hash & mask;
    while (s.slots[i].hash != 0) i = (i + 1) & mask;
    s.slots[i] = slot;
  }
}

// Removes an entry's slot (shifting later ones of its run back) and frees it.
void LineCache::erase(Shard &s, Entry *e) {
  const size_t mask = s.slots.size() - 1;
  size_t i = e->hash & mask;
  while (s.slots[i].entry != e) i = (i + 1) & mask;
  for (size_t j = (i + 1) & mask; s.slots[j].hash != 0; j = (j + 1) & mask) {
    // With mask 7, i = 2 and j = 4, a slot with home 1 moves (3 >= 2), but one with home 3 stays
    // (1 < 2): placed at 2 it would lie before its home, where probing does not look.
    size_t home = s.slots[j].hash & mask;
    // The slot at j may move to i when its home does not lie in (i, j].
    if (((j - home) & mask) >= ((j - i) & mask)) {
      s.slots[i] = s.slots[j];
      i = j;
    }
  }
  s.slots[i] = Slot{};
  --s.count;
  // Must take off exactly what insert added, or the shard's size would drift.
  s.bytes -= e->bytes() + 2 * sizeof(Slot);
  ::operator delete(e);
}

bool LineCache::find(std::string_view key, std::vector<PackedOp> &ops, uint32_t &end_state) {
  const uint64_t h = hash_of(key);
  Shard &s = shards_[(h >> 40) % kShards];
  std::lock_guard<std::mutex> lock(s.mutex);
  Slot *slot = locate(s, h, key);
  if (!slot) return false;
  Entry *e = slot->entry;
  e->referenced = true;
  // Copied under the lock, since another thread may evict the entry once it is released.
  ops.assign(e->ops(), e->ops() + e->op_count);
  end_state = e->end_state;
  hits_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void LineCache::insert(std::string_view key, const std::vector<PackedOp> &ops,
                       uint32_t end_state) {
  constexpr size_t kShardBytes = kMaxBytes / kShards;
  const size_t size = sizeof(Entry) + ops.size() * sizeof(PackedOp) + key.size();
  // A line that needs more than an eighth of a shard is not kept, which limits how much one insert
  // can evict.
  if (size + 2 * sizeof(Slot) > kShardBytes / 8) return;
  const uint64_t h = hash_of(key);
  Shard &s = shards_[(h >> 40) % kShards];
  std::lock_guard<std::mutex> lock(s.mutex);
  // A line already kept has the same answer: tokenizing is deterministic.
  if (locate(s, h, key)) return;
  // The loop ends because an entry sent to the back has lost its mark and is evicted if it comes
  // round again.
  while (!s.order.empty() && s.bytes + size + 2 * sizeof(Slot) > kShardBytes) {
    Entry *oldest = s.order.front();
    s.order.pop_front();
    if (oldest->referenced) {  // a second chance
      oldest->referenced = false;
      s.order.push_back(oldest);
    } else {
      erase(s, oldest);
    }
  }
  // With 1024 slots, the 513th entry makes 1026 > 1024 and doubles the table. This comes before
  // the probe below, which needs an empty slot.
  if (2 * (s.count + 1) > s.slots.size()) grow(s);
  auto *e = static_cast<Entry *>(::operator new(size));
  e->hash = h;
  e->key_size = static_cast<uint32_t>(key.size());
  e->op_count = static_cast<uint32_t>(ops.size());
  e->end_state = end_state;
  e->referenced = false;
  if (!ops.empty()) std::memcpy(e->ops(), ops.data(), ops.size() * sizeof(PackedOp));
  std::memcpy(e->key(), key.data(), key.size());
  const size_t mask = s.slots.size() - 1;
  size_t i = h & mask;
  while (s.slots[i].hash != 0) i = (i + 1) & mask;
  s.slots[i] = {h, e};
  s.order.push_back(e);
  ++s.count;
  s.bytes += size + 2 * sizeof(Slot);
}

uint32_t LineCache::state_number(std::string_view state) {
  std::lock_guard<std::mutex> lock(state_mutex_);
  auto it = state_numbers_.find(std::string(state));
  if (it != state_numbers_.end()) return it->second;
  const size_t size = state.size() + sizeof(std::string) + 64;
  // Once the budget is spent, new states get kNoState while known ones keep their numbers. The
  // size test keeps a real number from equalling kNoState.
  if (state_bytes_ + size > kMaxStateBytes || states_.size() >= kNoState) return kNoState;
  state_bytes_ += size;
  auto number = static_cast<uint32_t>(states_.size());
  auto added = state_numbers_.emplace(std::string(state), number).first;
  states_.push_back(&added->first);
  return number;
}

// number must come from state_number and not be kNoState, as the index is unchecked.
std::string_view LineCache::state(uint32_t number) const {
  std::lock_guard<std::mutex> lock(state_mutex_);
  return *states_[number];
}

void LineCache::drop_all(Shard &s) {
  for (Entry *e : s.order) ::operator delete(e);
  s.order.clear();
  s.slots.clear();
  s.count = 0;
  s.bytes = 0;
}

// Only lines are dropped; state numbers already handed out stay valid.
void LineCache::clear() {
  for (Shard &s : shards_) {
    std::lock_guard<std::mutex> lock(s.mutex);
    drop_all(s);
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
