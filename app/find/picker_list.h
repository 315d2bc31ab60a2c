// The keyboard-driven filter-and-pick list that Go to File and the command
// palette share: a filter field above a list of rows, one row highlighted.
// It filters nothing itself: the owner holds the query (the field edits it
// and queryChanged reports each change), hands in the rows that match and
// hears which one was picked. It never closes itself; Escape asks the
// owner's dismiss action.
//
// Rows are identified by position only. The highlight `selected` is held
// between 0 and the last row by the arrow keys and goes back to 0 on every
// query change, but the owner may hand in a shorter list without a query
// change: then `selected` may lie past the end, no row is highlighted and
// Return picks the first row.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

class QAbstractItemModel;
class QLineEdit;
class QListView;

namespace oc::find {

// What one row shows: an optional icon, the title, and a dimmed detail in
// the caption size, either right after the title or at the row's right end.
struct PickerRow {
  QIcon icon;
  QString title;
  QString detail;
  bool detailAtEnd = false;
};

class PickerList : public QWidget {
  Q_OBJECT

 public:
  // The role of a row's detail text in the list's model (the title is the
  // display role, the icon the decoration role).
  static constexpr int kDetailRole = Qt::UserRole + 1;

  PickerList(const QString &placeholder, QWidget *parent = nullptr);
  ~PickerList() override;

  QString query() const;
  // The owner's close action, run by Escape.
  void setDismiss(std::function<void()> dismiss) { dismiss_ = std::move(dismiss); }

  qsizetype count() const { return count_; }
  qsizetype selected() const { return selected_; }

  QLineEdit *field() const { return field_; }
  QListView *list() const { return list_; }

 signals:
  // The field's text changed; the owner hands in the new rows before the
  // highlight goes back to the first one.
  void queryChanged(const QString &query);

 protected:
  // The owner's rows, by position.
  virtual PickerRow row(qsizetype position) const = 0;
  virtual void pick(qsizetype position) = 0;
  // The owner replaced its rows (with as many or another number).
  void rowsReplaced(qsizetype count);

  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  class Model;
  class Delegate;

  void setSelected(qsizetype selected);
  void pickAt(qsizetype position);
  void returnPressed();

  QLineEdit *field_ = nullptr;
  QListView *list_ = nullptr;
  Model *model_ = nullptr;
  qsizetype count_ = 0;
  qsizetype selected_ = 0;
  std::function<void()> dismiss_;
};

// The list over the owner's items of type Item: `label` builds a row,
// `onPick` hears the chosen item.
template <class Item>
class Picker final : public PickerList {
 public:
  using Label = std::function<PickerRow(const Item &)>;
  using OnPick = std::function<void(const Item &)>;

  Picker(const QString &placeholder, Label label, OnPick onPick, QWidget *parent = nullptr)
      : PickerList(placeholder, parent), label_(std::move(label)), onPick_(std::move(onPick)) {}

  const QList<Item> &items() const { return items_; }
  void setItems(QList<Item> items) {
    items_ = std::move(items);
    rowsReplaced(items_.size());
  }

 protected:
  PickerRow row(qsizetype position) const override { return label_(items_.at(position)); }
  void pick(qsizetype position) override {
    // The owner may replace the rows while it acts: hand it its own copy.
    const Item item = items_.at(position);
    onPick_(item);
  }

 private:
  Label label_;
  OnPick onPick_;
  QList<Item> items_;
};

}  // namespace oc::find
