// The folder results list: one header row per file (icon, bold relative
// path, match count, encoding at the right), one row per match (line number,
// then the line in monospace with the match in bold accent). A click, or
// Return or Space, opens the file at the match; Up and Down step between
// match rows only.
#pragma once

#include <QTreeView>

namespace oc::model {
class Workspace;
}

namespace oc::find {

class ResultsModel;

class FolderResults final : public QTreeView {
  Q_OBJECT

 public:
  FolderResults(oc::model::Workspace &ws, ResultsModel &model, QWidget *parent = nullptr);

  // The first match row becomes current (from the query field's Down).
  void enterFirstMatch();
  // Opens the match of the current row, if it is one.
  void openCurrent();

  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QModelIndex stepMatch(const QModelIndex &from, int direction) const;
  void open(const QModelIndex &index);

  oc::model::Workspace &ws_;
  ResultsModel &model_;
};

}  // namespace oc::find
