// The content of a folder comparison tab: every relative path found on
// either side with its status, narrowed by six toggles, with nested folder
// comparisons, file comparisons and opening one side's file from the list.
// The comparison runs on a worker keyed by the folders, the gitignore
// toggle and the tab's refresh token; only the newest outcome is shown.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "compare/compare_core.h"
#include "compare/folder_listing.h"
#include "viewers/keyed_job.h"

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::compare {

class FolderRowDelegate;
class FolderRowsModel;
class PathLabel;
class Placeholder;

class FolderCompareView final : public QWidget {
  Q_OBJECT

 public:
  enum class Content { Busy, Failure, List, Empty };

  FolderCompareView(oc::model::EditorDocument &doc, oc::model::Workspace &ws,
                    CompareCore core = CompareCore::real(), QWidget *parent = nullptr);
  ~FolderCompareView() override;

  const std::shared_ptr<const FolderComparison> &report() const { return report_; }
  const std::optional<QString> &error() const { return error_; }
  const FolderFilters &filters() const { return filters_; }
  bool respectGitignore() const { return respectGitignore_; }
  Content content() const;
  // The line shown in place of an empty list.
  QString emptyText() const;

  // Runs the comparison again with the current settings, whatever the key.
  void reload();
  // What a double click on the listed entry at this position does.
  void open(int position);
  // The context menu of the listed entry at this position.
  QMenu *menuFor(int position, QWidget *parent);

  int loadsStarted() const { return job_->workStarted(); }

  // Parts, for tests. The toggles in their order: Different, Left only,
  // Right only, Identical, Files only, Respect .gitignore.
  QList<QToolButton *> toggles() const { return toggles_; }
  QLabel *countsLabel() const { return counts_; }
  QLabel *truncatedMark() const { return truncated_; }
  QToolButton *reloadButton() const { return reload_; }
  Placeholder *failureView() const { return failure_; }
  QListView *list() const { return list_; }
  FolderRowsModel *rowsModel() const { return model_.get(); }
  PathLabel *leftLabel() const { return leftLabel_; }
  PathLabel *rightLabel() const { return rightLabel_; }

 private:
  void run();
  void deliver(FolderOutcome outcome);
  void refresh();
  void relist();
  void act(EntryAction action, const FolderEntry &entry);

  QPointer<oc::model::EditorDocument> doc_;
  oc::model::Workspace &ws_;
  CompareCore core_;
  const QString left_;
  const QString right_;

  std::shared_ptr<const FolderComparison> report_;
  std::optional<QString> error_;
  FolderFilters filters_;
  bool respectGitignore_ = true;

  PathLabel *leftLabel_ = nullptr;
  PathLabel *rightLabel_ = nullptr;
  QLabel *counts_ = nullptr;
  QLabel *truncated_ = nullptr;
  QToolButton *reload_ = nullptr;
  QList<QToolButton *> toggles_;
  QStackedWidget *stack_ = nullptr;
  QWidget *busy_ = nullptr;
  Placeholder *failure_ = nullptr;
  QLabel *empty_ = nullptr;
  QWidget *emptyPage_ = nullptr;
  std::unique_ptr<FolderRowsModel> model_;
  std::unique_ptr<FolderRowDelegate> delegate_;
  QListView *list_ = nullptr;
  std::unique_ptr<oc::viewers::KeyedJob<FolderOutcome>> job_;
};

}  // namespace oc::compare
