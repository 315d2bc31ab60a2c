/*
 * Turns a comparison into a flat list of entries, each a row index or the gap marker, and keeps
 * the inverse map from row index to listing position. Both are rebuilt inside one model reset, so
 * lookups in either direction agree.
 */
#include "compare/diff_rows_model.h"

#include "compare/diff_listing.h"
#include "model/core_text.h"

namespace oc::compare {

void DiffRowsModel::setListing(std::shared_ptr<const Comparison> comparison, bool hideSame) {
  beginResetModel();
  comparison_ = std::move(comparison);
  entries_.clear();
  positions_.clear();
  if (comparison_) {
    entries_ = listedEntries(comparison_->rows, hideSame);
    // For five rows listed as 0, gap, 4, positions_ ends up as 0, -1, -1, -1, 2.
    positions_.assign(comparison_->rows.size(), -1);
    for (size_t k = 0; k < entries_.size(); ++k)
      if (entries_[k] != kGapEntry) positions_[size_t(entries_[k])] = int(k);
  }
  endResetModel();
}

int DiffRowsModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant DiffRowsModel::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole) return {};
  const DiffLine *l = line(index.row());
  return l ? QVariant(oc::model::fromCore(l->left)) : QVariant(QStringLiteral("\u22EF"));
}

int DiffRowsModel::entry(int position) const {
  if (position < 0 || size_t(position) >= entries_.size()) return kGapEntry;
  return entries_[size_t(position)];
}

int DiffRowsModel::positionOf(int row) const {
  if (row < 0 || size_t(row) >= positions_.size()) return -1;
  return positions_[size_t(row)];
}

// Null for a gap or a position out of range; otherwise it points into the shared comparison and
// lives no longer than that.
const DiffLine *DiffRowsModel::line(int position) const {
  const int row = entry(position);
  if (row == kGapEntry || !comparison_) return nullptr;
  return &comparison_->rows[size_t(row)];
}

}  // namespace oc::compare
