// What the compare views ask of the core, and the form its answers take on
// the way to the GUI thread: texts become QString on the worker, so the
// main thread only swaps a pointer when an outcome arrives.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core_client.h"

namespace oc::compare {

// The core calls the views make; the real ones unless a test fakes them.
// Both run on a worker thread.
struct CompareCore {
  std::function<oc::DiffResult(std::string_view left, std::string_view right)> diffFiles;
  std::function<oc::FolderCompareReport(std::string_view left, std::string_view right,
                                        const oc::FolderFilter &filter)>
      compareFolders;
  static CompareCore real();
};

// The text a compare view shows in place of a failed comparison: a core
// error as its case with the message (Io(msg: "…")), anything else by its
// own description.
QString failureText(const std::exception &error);

// Runs a comparison's work on the worker's thread: nothing when it
// succeeds, the text of its failure when it throws.
template <typename Work>
std::optional<QString> failureOf(Work &&work) {
  try {
    work();
    return std::nullopt;
  } catch (const std::exception &error) {
    return failureText(error);
  }
}

// The rows show a line up to this many UTF-16 units: wider than any
// screen, and a minified megabyte on one line stays cheap to paint.
inline constexpr qsizetype kShownColumns = 20000;
// Tab stops of the rows, in columns.
inline constexpr int kTabColumns = 4;

// One row of a file comparison as the core gives it: its texts stay UTF-8
// and become QString only for the rows painted or copied.
using DiffLine = oc::DiffRow;

struct Comparison {
  std::vector<DiffLine> rows;
  std::vector<uint32_t> changeStarts;  // row indices, ascending
  uint32_t insertions = 0;
  uint32_t deletions = 0;
  qsizetype widestLine = 0;  // columns of the longest line of either side, tabs expanded
};

Comparison toComparison(oc::DiffResult result);

// Hands the last reference of a big outcome to a worker, where freeing its
// many lines does not hold up the window.
void releaseOnWorker(std::shared_ptr<const void> outcome);

// The outcome of one file comparison: a result or the failure's text.
struct DiffOutcome {
  std::shared_ptr<const Comparison> result;
  std::optional<QString> error;
};

// One entry of a folder comparison, with the parts the list shows.
struct FolderEntry {
  QString relPath;
  QString name;    // the last component
  QString parent;  // relPath without its last component; "" at the top
  bool isDir = false;
  oc::CompareStatus status = oc::CompareStatus::Same;
  uint64_t leftSize = 0;
  uint64_t rightSize = 0;
  int components = 0;  // non-empty components of relPath
};

struct FolderComparison {
  std::vector<FolderEntry> entries;  // in the core's order
  uint32_t same = 0;
  uint32_t different = 0;
  uint32_t leftOnly = 0;
  uint32_t rightOnly = 0;
  bool truncated = false;
};

FolderComparison toFolderComparison(oc::FolderCompareReport report);

struct FolderOutcome {
  std::shared_ptr<const FolderComparison> report;
  std::optional<QString> error;
};

}  // namespace oc::compare
