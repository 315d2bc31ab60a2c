/*
 * Presents a parsed CSV table as a Qt model without copying or moving its rows: a list of row
 * indexes decides what appears where. Changes to the table, header choice or sort rebuild that
 * list inside a model reset, while colour changes merely announce new data. Reads go from a body
 * row through the list to the table's row, so cell text and source line stay together under any
 * sort. Model column 0 is the line number, hence field k sits in column k + 1.
 */
#include "viewers/csv_table_model.h"

#include <QFont>
#include <algorithm>
#include <charconv>

#include "model/core_text.h"
#include "model/csv_sort.h"

namespace oc::viewers {
namespace {

// A cell shows one line; a quoted field may hold several.
QString firstLine(const std::string &field) {
  // Cuts at the first CR or LF and marks the cut with an ellipsis: "a\r\nb" gives "a…", and a
  // field that begins with a break gives the ellipsis alone.
  const auto br = field.find_first_of("\r\n");
  if (br == std::string::npos) return oc::model::fromCore(field);
  return oc::model::fromCore(std::string_view(field).substr(0, br)) + QChar(0x2026);
}

}  // namespace

// Takes over the table; an empty optional clears the grid. The sort field and header choice carry
// over to the new table.
void CsvTableModel::setTable(std::optional<oc::CsvTable> table) {
  table_ = std::move(table);
  rebuild();
}

void CsvTableModel::setFirstRowHeader(bool on) {
  if (header_ == on) return;
  header_ = on;
  rebuild();
}

void CsvTableModel::setSort(std::optional<int> field, bool ascending) {
  sortField_ = field;
  ascending_ = ascending;
  rebuild();
}

void CsvTableModel::setColumnColors(std::vector<QColor> colors) {
  colors_ = std::move(colors);
  // Without rows the last index would be row -1, so nothing is announced. The range starts at
  // column 1 because column 0 has its own colour.
  if (rowCount() > 0) emit dataChanged(index(0, 1), index(rowCount() - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void CsvTableModel::setSecondaryColor(const QColor &color) {
  secondary_ = color;
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

// The reset brackets the whole change, so views never read a half-built order. Widths count the
// header row too. With a header and four table rows, the order starts as 1, 2, 3; without one, as
// 0, 1, 2, 3.
void CsvTableModel::rebuild() {
  beginResetModel();
  cols_ = 0;
  order_.clear();
  if (table_) {
    for (const auto &row : table_->rows) cols_ = std::max(cols_, int(row.size()));
    const std::size_t first = header_ ? 1 : 0;
    for (std::size_t i = first; i < table_->rows.size(); ++i) order_.push_back(uint32_t(i));
    // A sort field past this table's columns leaves every row equal.
    if (sortField_ && *sortField_ >= 0 && *sortField_ < cols_)
      order_ = oc::model::sortCsvRows(*table_, std::move(order_), std::size_t(*sortField_), ascending_);
  }
  endResetModel();
}

// Gives 0 when the table has no line recorded for the row. The body row must exist, since
// tableRow() uses a checked at() that throws.
int CsvTableModel::lineOfRow(int i) const {
  const uint32_t r = tableRow(i);
  return r < table_->row_lines.size() ? int(table_->row_lines[r]) : 0;
}

int CsvTableModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(order_.size());
}

// A missing table or one without rows has no columns at all, not even the number column.
int CsvTableModel::columnCount(const QModelIndex &parent) const {
  if (parent.isValid() || !table_ || table_->rows.empty()) return 0;
  return 1 + cols_;
}

QVariant CsvTableModel::colorOf(int field) const {
  if (colors_.empty()) return {};
  // Colours repeat when there are more fields than colours: with 8 colours, field 9 takes colour
  // 1.
  return colors_[std::size_t(field) % colors_.size()];
}

QVariant CsvTableModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int c = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      if (c == 0) return decimalText(lineOfRow(index.row()));
      const auto &fields = table_->rows[tableRow(index.row())];
      // Rows may be shorter than the widest one; their missing fields show as empty text.
      return std::size_t(c - 1) < fields.size() ? firstLine(fields[std::size_t(c - 1)]) : QString();
    }
    case Qt::ForegroundRole:
      return c == 0 ? QVariant(secondary_) : colorOf(c - 1);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (c == 0 ? Qt::AlignRight : Qt::AlignLeft));
    default:
      return {};
  }
}

QVariant CsvTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole: {
      if (section == 0) return QStringLiteral("#");
      const std::size_t field = std::size_t(section - 1);
      // Column 0 is the line number, so the section number is already the field's number counted
      // from 1.
      if (!header_) return decimalText(section);
      // front() has a row to return, because the section check above passes only for a table with
      // rows.
      const auto &names = table_->rows.front();
      return field < names.size() ? firstLine(names[field]) : QString();
    }
    case Qt::FontRole: {
      QFont bold = font_;
      bold.setBold(section != 0);
      return bold;
    }
    case Qt::ForegroundRole:
      return section == 0 ? QVariant(secondary_) : colorOf(section - 1);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (section == 0 ? Qt::AlignRight : Qt::AlignLeft));
    default:
      return {};
  }
}

}  // namespace oc::viewers
