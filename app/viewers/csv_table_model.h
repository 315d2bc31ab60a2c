// The grid of a CSV table: column 0 holds each row's source line, then one
// column per field up to the widest row. The header row is the table's
// first row or the column numbers; the body is the other rows, in file
// order or sorted by one field.
#pragma once

#include "model/number_text.h"
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>
#include <vector>

#include "core_client.h"

namespace oc::viewers {

// A whole number in decimal.
using oc::model::decimalText;

class CsvTableModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void setTable(std::optional<oc::CsvTable> table);
  void setFirstRowHeader(bool on);
  // The field the body is sorted by, 0-based; none keeps file order.
  void setSort(std::optional<int> field, bool ascending);
  void setColumnColors(std::vector<QColor> colors);
  void setSecondaryColor(const QColor &color);
  // The grid's font; header names take its bold form.
  void setGridFont(const QFont &font) { font_ = font; }

  const std::optional<oc::CsvTable> &table() const { return table_; }
  // Fields of the widest row.
  int fieldColumns() const { return cols_; }
  // The source line of body row i.
  int lineOfRow(int i) const;
  // The table's row shown as body row i.
  uint32_t tableRow(int i) const { return order_.at(std::size_t(i)); }
  // Whether the header cell of field k shows the sort chevron.
  bool chevronOn(int field) const { return sortField_ && *sortField_ == field && field < cols_; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void rebuild();
  QVariant colorOf(int field) const;

  std::optional<oc::CsvTable> table_;
  bool header_ = true;
  std::optional<int> sortField_;
  bool ascending_ = true;
  std::vector<QColor> colors_;
  QColor secondary_;
  QFont font_;
  int cols_ = 0;
  std::vector<uint32_t> order_;
};

}  // namespace oc::viewers
