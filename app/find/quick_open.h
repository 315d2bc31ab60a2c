// Go to File: the open folder's files (with no folder, the open documents
// that have a path) narrowed by a fuzzy match as the user types; the picked
// file opens in the editor. The content of a dialog built anew for each
// presentation, so every one starts with no query and no rows.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "find/picker_list.h"
#include "find/quick_open_entries.h"

namespace oc::model {
class Workspace;
}

namespace oc::find {

class QuickOpen final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qsizetype kRowLimit = QuickOpenEntries::kRowLimit;

  // `host` is the dialog this content fills; a pick closes it.
  QuickOpen(oc::model::Workspace &ws, QDialog &host, QWidget *parent = nullptr);

  // The entries shown, in order.
  const QStringList &results() const { return picker_->items(); }
  // Whether the listing has arrived.
  bool loaded() const { return loaded_; }
  Picker<QString> &picker() const { return *picker_; }

  // The row of one entry: its icon, its name and the folder part.
  static PickerRow label(const QString &entry);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void load();
  void filter(const QString &query);
  void open(const QString &entry);

  QPointer<oc::model::Workspace> ws_;
  QPointer<QDialog> host_;
  Picker<QString> *picker_ = nullptr;
  QuickOpenEntries entries_;
  bool loadStarted_ = false;
  bool loaded_ = false;
};

// The dialog content the window asks for.
QWidget *makeQuickOpen(oc::model::Workspace &ws, QDialog &host);

}  // namespace oc::find
