// Line diff of two texts into side-by-side rows, with the changed characters
// of each changed row. The alignment is a patience diff: tokens unique on
// both sides anchor it, the stretches between anchors get a minimal
// (linear-space Myers) diff, change runs are slid together and a deletion
// next to an insertion becomes one replacement. A changed row whose
// character diff would cost too much (long unrelated lines) or that is longer
// than 1 MiB on a side gets its common ends as equal and everything between
// them as one changed range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/records.h"

namespace oc {

DiffResult diff_texts(const std::string &left, const std::string &right);

namespace diff_detail {

enum class OpKind { Equal, Delete, Insert, Replace };

// One run of the edit script: `left_len` lines from `left_start` against
// `right_len` lines from `right_start` (0-based).
struct Op {
  OpKind kind;
  size_t left_start;
  size_t left_len;
  size_t right_start;
  size_t right_len;
  bool operator==(const Op &) const = default;
};

// Tokens are dense ids below `alphabet` (equal ids are equal tokens).
// With `patience` false the whole range gets the plain minimal diff.
std::vector<Op> diff_tokens(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b,
                            uint32_t alphabet, bool patience = true);

// Appends [start, start + length) to `ranges`, extending the last range
// instead when it ends exactly at `start`.
void push(std::vector<TextRange> &ranges, uint32_t start, uint32_t length);

}  // namespace diff_detail
}  // namespace oc
