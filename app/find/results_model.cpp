/*
 * Holds search results as a two-level tree for Qt views, files on top and their matches below.
 * Each Entry sits behind a unique_ptr, so its address survives moves inside the vector and can
 * serve as the internal id of its match rows. entryOf turns either kind of index back into its
 * Entry, and parent reads the row stored there, which must therefore equal the Entry's position in
 * the vector.
 */
#include "find/results_model.h"

#include <algorithm>

#include "model/core_text.h"
#include "model/number_text.h"

namespace oc::find {

using oc::model::fromCore;

ResultsModel::ResultsModel(QObject *parent) : QAbstractItemModel(parent) {}

void ResultsModel::insertFiles(std::vector<oc::FileMatches> files) {
  for (oc::FileMatches &f : files) {
    // std::string compares as unsigned bytes: the order of the core's
    // report, which QString's UTF-16 order is not above U+FFFF.
    auto at = std::upper_bound(
        entries_.begin(), entries_.end(), f.relative_path,
        [](const std::string &path, const auto &e) { return path < e->file.relative_path; });
    // With a and c held, b gets row 1 and c is renumbered to 2 below.
    const int row = int(at - entries_.begin());
    beginInsertRows({}, row, row);
    auto entry = std::make_unique<Entry>();
    entry->file = std::move(f);
    entries_.insert(at, std::move(entry));
    // Files mostly arrive in their final order: few rows to renumber.
    for (size_t i = size_t(row); i < entries_.size(); ++i) entries_[i]->row = int(i);
    // Comes after the renumbering, because views may call parent() as soon as this signals.
    endInsertRows();
  }
}

void ResultsModel::clear() {
  if (entries_.empty()) return;
  // A reset: persistent indexes of match rows name their entry, which goes.
  beginResetModel();
  entries_.clear();
  endResetModel();
}

void ResultsModel::show(const oc::FolderSearchReport &report) {
  beginResetModel();
  entries_.clear();
  // Takes the report's order as it stands. A later insertFiles does a binary search over it, so it
  // has to be in byte order.
  for (const oc::FileMatches &f : report.files) {
    auto entry = std::make_unique<Entry>();
    entry->file = f;
    entry->row = int(entries_.size());
    entries_.push_back(std::move(entry));
  }
  endResetModel();
}

const ResultsModel::Entry *ResultsModel::entryOf(const QModelIndex &index) const {
  if (!index.isValid()) return nullptr;
  // The address is good only until the next reset, so an index kept across one must not be passed
  // in.
  if (index.internalId() != 0) return reinterpret_cast<const Entry *>(index.internalId());
  return size_t(index.row()) < entries_.size() ? entries_[size_t(index.row())].get() : nullptr;
}

const oc::FileMatches *ResultsModel::fileAt(const QModelIndex &index) const {
  const Entry *e = entryOf(index);
  return e ? &e->file : nullptr;
}

const oc::LineMatch *ResultsModel::matchAt(const QModelIndex &index) const {
  // Without the id test a file row's number would be read as a match number: file row 2 would give
  // that file's third match.
  if (!index.isValid() || index.internalId() == 0) return nullptr;
  const Entry *e = entryOf(index);
  if (!e || size_t(index.row()) >= e->file.matches.size()) return nullptr;
  return &e->file.matches[size_t(index.row())];
}

QModelIndex ResultsModel::index(int row, int column, const QModelIndex &parent) const {
  if (row < 0 || column != 0) return {};
  if (!parent.isValid())
    return size_t(row) < entries_.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
  if (parent.internalId() != 0) return {};
  const Entry *e = entryOf(parent);
  if (!e || size_t(row) >= e->file.matches.size()) return {};
  return createIndex(row, 0, reinterpret_cast<quintptr>(e));
}

QModelIndex ResultsModel::parent(const QModelIndex &child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  // The child's own row() counts matches within the file, so the file's row has to come from the
  // entry.
  return createIndex(entryOf(child)->row, 0, quintptr(0));
}

int ResultsModel::rowCount(const QModelIndex &parent) const {
  if (!parent.isValid()) return int(entries_.size());
  if (parent.internalId() != 0) return 0;
  const Entry *e = entryOf(parent);
  return e ? int(e->file.matches.size()) : 0;
}

int ResultsModel::columnCount(const QModelIndex &) const { return 1; }

QVariant ResultsModel::data(const QModelIndex &index, int role) const {
  const oc::FileMatches *f = fileAt(index);
  if (!f) return {};
  const oc::LineMatch *m = matchAt(index);
  switch (role) {
    case Qt::DisplayRole:
      if (m) return oc::model::decimalText(m->line) + u' ' + fromCore(m->line_text);
      return fromCore(f->relative_path);
    case Qt::ToolTipRole:
    case FileRole:
      return fromCore(f->path);
    case LineRole:
      return m ? QVariant(qlonglong(m->line)) : QVariant();
    case IsMatchRole:
      return m != nullptr;
    default:
      return {};
  }
}

}  // namespace oc::find
