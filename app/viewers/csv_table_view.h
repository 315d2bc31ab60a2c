// A parsed CSV or TSV table as a grid under a bar: the "first row is
// header" switch (a stored preference every table follows at once) and the
// row count. The grid pins its header row, colours each field column by the
// built-in light or dark theme, sorts by a header click and hands a clicked
// body row's source line to onJump.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core_client.h"

class QCheckBox;
class QLabel;
class QStackedWidget;
class QTableView;

namespace oc::model {
class Prefs;
}
namespace oc::editor {
class Appearance;
}

namespace oc::viewers {

class CsvTableModel;

class CsvTableView final : public QWidget {
  Q_OBJECT

 public:
  CsvTableView(std::function<void(int)> onJump, oc::model::Prefs &prefs,
               oc::editor::Appearance &appearance, QWidget *parent = nullptr);

  // A new table keeps the sort; none shows only the switch.
  void setTable(std::optional<oc::CsvTable> table);

  // The sort toggle of field k: a new field sorts ascending, the same one
  // flips. There is no way back to file order.
  void toggleSort(int field);
  std::optional<int> sortField() const { return sortField_; }
  bool ascending() const { return ascending_; }

  QCheckBox *headerSwitch() const { return headerSwitch_; }
  QLabel *countLabel() const { return count_; }
  QTableView *grid() const { return grid_; }
  CsvTableModel *model() const { return model_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void applyColors();
  void applySort();
  void updateCount();

  std::function<void(int)> onJump_;
  oc::model::Prefs &prefs_;
  oc::editor::Appearance &appearance_;
  QCheckBox *headerSwitch_;
  QLabel *count_;
  QStackedWidget *area_;
  QTableView *grid_;
  CsvTableModel *model_;
  std::optional<int> sortField_;
  bool ascending_ = true;
};

}  // namespace oc::viewers
