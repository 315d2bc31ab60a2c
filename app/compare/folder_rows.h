// The list of a folder comparison: the shown entries over the comparison
// shared with the view, and the painter of one row.
#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

#include "compare/compare_core.h"
#include "compare/folder_listing.h"

namespace oc::compare {

class FolderRowsModel final : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void setListing(std::shared_ptr<const FolderComparison> report, const FolderFilters &filters);
  int rowCount(const QModelIndex &parent = {}) const override;
  // The display role is the relative path.
  QVariant data(const QModelIndex &index, int role) const override;
  const FolderEntry *entry(int position) const;
  const FolderComparison *report() const { return report_.get(); }

 private:
  std::shared_ptr<const FolderComparison> report_;
  std::vector<int> shown_;
};

// Status symbol, folder or file symbol, name (medium weight for a folder),
// the parent part in the placeholder colour, and for a file the two sizes,
// each 80 pixels wide; indented by depth.
class FolderRowDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kSizeColumn = 80;
  static constexpr int kSpacing = 6;

  FolderRowDelegate(const FolderRowsModel &model, const QFont &font, QObject *parent = nullptr);

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 private:
  const FolderRowsModel &model_;
  QFont font_;
  QFont folderFont_;
  QFont captionFont_;
  QIcon folderIcon_;
  QIcon fileIcon_;
};

// The symbol and colour of a status: "=", "≠", "←", "→" on the colours the
// filters share.
QColor statusColour(oc::CompareStatus status, const QPalette &palette);
QString statusSymbol(oc::CompareStatus status);

}  // namespace oc::compare
