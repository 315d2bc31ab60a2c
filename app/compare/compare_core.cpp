#include "compare/compare_core.h"

#include <QThreadPool>

#include "model/core_text.h"
#include "model/paths.h"

namespace oc::compare {

using oc::model::fromCore;

CompareCore CompareCore::real() {
  return {[](std::string_view left, std::string_view right) {
            return oc::client::diffFiles(left, right);
          },
          [](std::string_view left, std::string_view right, const oc::FolderFilter &filter) {
            // The folder walk passes over a root it cannot open, so a missing
            // folder would compare as an empty one ("identical"). Listing
            // each root first fails with the system's reason instead.
            oc::client::listDir(left, false);
            oc::client::listDir(right, false);
            return oc::client::compareFolders(left, right, filter);
          }};
}

QString failureText(const std::exception &error) {
  if (auto *core = dynamic_cast<const oc::client::CodeError *>(&error))
    return fromCore(core->description());
  if (auto *internal = dynamic_cast<const oc::client::CoreInternalError *>(&error))
    return fromCore(internal->localizedDescription());
  return fromCore(error.what());
}

namespace {

// Columns of a UTF-8 line: one per code point, tabs to the next stop.
qsizetype columns(const std::string &line) {
  qsizetype n = 0;
  for (const char ch : line) {
    if (ch == '\t')
      n = (n / kTabColumns + 1) * kTabColumns;
    else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
      ++n;
  }
  return n;
}

}  // namespace

Comparison toComparison(oc::DiffResult result) {
  Comparison c;
  // Without a tab a line has at most as many columns as bytes, so only a
  // longer line or one with a tab is counted.
  const auto widen = [&c](const std::string &line) {
    if (qsizetype(line.size()) <= c.widestLine && line.find('\t') == std::string::npos) return;
    c.widestLine = std::max(c.widestLine, columns(line));
  };
  for (const oc::DiffRow &row : result.rows) {
    widen(row.left);
    widen(row.right);
  }
  c.rows = std::move(result.rows);
  c.changeStarts = std::move(result.change_starts);
  c.insertions = result.insertions;
  c.deletions = result.deletions;
  return c;
}

void releaseOnWorker(std::shared_ptr<const void> outcome) {
  if (!outcome || outcome.use_count() > 1) return;
  QThreadPool::globalInstance()->start(
      [outcome = std::move(outcome)]() mutable { outcome.reset(); });
}

FolderComparison toFolderComparison(oc::FolderCompareReport report) {
  FolderComparison f;
  f.entries.reserve(report.entries.size());
  for (const oc::FolderCompareEntry &e : report.entries) {
    FolderEntry entry;
    entry.relPath = fromCore(e.rel_path);
    entry.name = oc::model::lastComponent(entry.relPath);
    entry.parent = oc::model::deleteLastComponent(entry.relPath);
    entry.isDir = e.is_dir;
    entry.status = e.status;
    entry.leftSize = e.left_size;
    entry.rightSize = e.right_size;
    bool inPart = false;
    for (QChar ch : entry.relPath) {
      if (ch == u'/') {
        inPart = false;
      } else if (!inPart) {
        inPart = true;
        ++entry.components;
      }
    }
    f.entries.push_back(std::move(entry));
  }
  f.same = report.same;
  f.different = report.different;
  f.leftOnly = report.left_only;
  f.rightOnly = report.right_only;
  f.truncated = report.truncated;
  return f;
}

}  // namespace oc::compare
