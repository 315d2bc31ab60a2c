// The content of a file comparison tab: the two files side by side, one
// row per diff row, with a header of both names, the counts, only
// differences, previous and next change, swap, reload and opening either
// file. The comparison runs on a worker keyed by the shown paths and the
// tab's refresh token; only the newest outcome is shown, and a failure
// shows in place while the former counts stay in the header.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "compare/compare_core.h"
#include "viewers/keyed_job.h"

class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace oc::model {
class EditorDocument;
class Prefs;
class Workspace;
}  // namespace oc::model
namespace oc::editor {
class Appearance;
}

namespace oc::compare {

class DiffRowDelegate;
class DiffRowsModel;
class DiffRowsView;
class PathLabel;
class Placeholder;

class FileCompareView final : public QWidget {
  Q_OBJECT

 public:
  enum class Content { Busy, Failure, Rows, Identical };

  // The document is a compare tab of two files.
  FileCompareView(oc::model::EditorDocument &doc, oc::model::Workspace &ws, oc::model::Prefs &prefs,
                  oc::editor::Appearance &appearance, CompareCore core = CompareCore::real(),
                  QWidget *parent = nullptr);
  ~FileCompareView() override;

  // The paths as shown: exchanged while swapped.
  QString shownLeft() const;
  QString shownRight() const;

  const std::shared_ptr<const Comparison> &result() const { return result_; }
  const std::optional<QString> &error() const { return error_; }
  bool hideSame() const { return hideSame_; }
  void setHideSame(bool on);
  bool swapped() const { return swapped_; }
  // Index into the change starts of the current change; -1: none.
  int current() const { return current_; }
  std::optional<int> scrollTarget() const { return scrollTarget_; }
  Content content() const;

  // Moves to the next (1) or previous (-1) change and centres its first row.
  void step(int d);
  void swapSides();
  // Runs the comparison again, whatever the key.
  void reload();
  void openLeft();
  void openRight();

  // Runs that went to a worker.
  int loadsStarted() const { return job_->workStarted(); }

  // Parts, for tests.
  PathLabel *leftLabel() const { return leftLabel_; }
  PathLabel *rightLabel() const { return rightLabel_; }
  QLabel *countsLabel() const { return counts_; }
  Placeholder *failureView() const { return failure_; }
  QToolButton *hideSameButton() const { return hideSameButton_; }
  QToolButton *prevButton() const { return prev_; }
  QToolButton *nextButton() const { return next_; }
  QToolButton *swapButton() const { return swap_; }
  QToolButton *reloadButton() const { return reload_; }
  QMenu *moreMenu() const { return more_; }
  DiffRowsView *rowsView() const { return rowsView_; }
  DiffRowsModel *rowsModel() const { return model_.get(); }
  DiffRowDelegate *rowDelegate() const { return delegate_.get(); }

 private:
  void run();
  void deliver(DiffOutcome outcome);
  void refresh();
  void relist();
  void applyFont();
  void applyColours();
  void onCommand(const QString &name);

  QPointer<oc::model::EditorDocument> doc_;
  oc::model::Workspace &ws_;
  oc::model::Prefs &prefs_;
  oc::editor::Appearance &appearance_;
  CompareCore core_;
  const QString left_;
  const QString right_;

  std::shared_ptr<const Comparison> result_;
  std::optional<QString> error_;
  bool hideSame_ = false;
  int current_ = -1;
  bool swapped_ = false;
  std::optional<int> scrollTarget_;

  PathLabel *leftLabel_ = nullptr;
  PathLabel *rightLabel_ = nullptr;
  QLabel *counts_ = nullptr;
  QToolButton *hideSameButton_ = nullptr;
  QToolButton *prev_ = nullptr;
  QToolButton *next_ = nullptr;
  QToolButton *swap_ = nullptr;
  QToolButton *reload_ = nullptr;
  QToolButton *moreButton_ = nullptr;
  QMenu *more_ = nullptr;
  QStackedWidget *stack_ = nullptr;
  QWidget *busy_ = nullptr;
  Placeholder *failure_ = nullptr;
  Placeholder *identical_ = nullptr;
  std::unique_ptr<DiffRowsModel> model_;
  std::unique_ptr<DiffRowDelegate> delegate_;
  DiffRowsView *rowsView_ = nullptr;
  std::unique_ptr<oc::viewers::KeyedJob<DiffOutcome>> job_;
};

}  // namespace oc::compare
