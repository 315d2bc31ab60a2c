// The listed entries of a file comparison for the rows view: row indices
// and gap entries, over the comparison shared with the view.
#pragma once

#include <QAbstractListModel>
#include <memory>
#include <vector>

#include "compare/compare_core.h"

namespace oc::compare {

class DiffRowsModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // A new listing: the comparison's rows, all or only the differing ones.
  void setListing(std::shared_ptr<const Comparison> comparison, bool hideSame);

  int rowCount(const QModelIndex &parent = {}) const override;
  // The display role is the left line, the row's text for accessibility.
  QVariant data(const QModelIndex &index, int role) const override;

  // The row index at a listing position, or kGapEntry.
  int entry(int position) const;
  // The listing position of a row index; -1 when it is not listed.
  int positionOf(int row) const;
  const DiffLine *line(int position) const;
  const Comparison *comparison() const { return comparison_.get(); }

 private:
  std::shared_ptr<const Comparison> comparison_;
  std::vector<int> entries_;
  std::vector<int> positions_;  // per row index
};

}  // namespace oc::compare
