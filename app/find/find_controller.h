// Every action of the find strip, apart from the widgets: the in-document
// actions (count, mark, clear, replace, replace all), Find All over the open
// folder as a stream into the results model, and Replace in Files. One per
// workspace, its child: folder tasks finish and apply after the strip has
// closed. Lives on the GUI thread; the core calls of folder tasks run on
// the global thread pool.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <set>

#include "core_client.h"
#include "find/results_model.h"

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::find {

class FindController final : public QObject {
  Q_OBJECT

 public:
  // The workspace's controller, made on first use.
  static FindController &of(oc::model::Workspace &ws);

  explicit FindController(oc::model::Workspace &ws);
  ~FindController() override;

  oc::model::Workspace &workspace() const { return ws_; }
  ResultsModel &results() { return results_; }

  // ---- in the active document
  void findNext();
  void findPrevious();
  void count();
  void markAll();
  void clearMarks();
  void replaceOne();
  void replaceAll();

  // ---- over the open folder
  // Searches the folder on a worker; a running search is stopped and its
  // outcome dropped. Refused while a replace runs.
  void searchFolder();
  // Saves the modified tabs, then replaces in the folder's files on a
  // worker. Refused while any folder task runs.
  void replaceInFolder();
  bool folderTaskRunning() const { return !tasks_.empty(); }
  // Folder tasks still running, superseded searches included.
  int folderTaskCount() const { return int(tasks_.size()); }
  bool replaceRunning() const { return replaceRunning_; }

  // The running search's progress for the strip's bar: busy (no maximum)
  // until the listing is done, then searched of listed.
  struct Progress {
    bool listingDone = false;
    uint32_t listed = 0;
    uint32_t searched = 0;
  };
  const Progress &progress() const { return progress_; }

  struct Ticket;

 signals:
  // folderTaskRunning() or replaceRunning() changed.
  void tasksChanged();
  void progressChanged();

 private:
  oc::model::EditorDocument *textTab() const;
  void batch(const std::shared_ptr<Ticket> &ticket, oc::FolderSearchProgress progress);
  void searchEnded(const std::shared_ptr<Ticket> &ticket,
                   std::optional<oc::FolderSearchReport> report, std::exception_ptr error);
  void replaceEnded(const std::shared_ptr<Ticket> &ticket,
                    std::optional<oc::FolderReplaceReport> report, std::exception_ptr error);
  void taskEnded(const std::shared_ptr<Ticket> &ticket);
  void updateSearching();
  // The results model shows the find state's report, unless a search
  // is filling it.
  void showReport();

  oc::model::Workspace &ws_;
  ResultsModel results_;
  std::set<std::shared_ptr<Ticket>> tasks_;
  std::shared_ptr<Ticket> currentSearch_;
  bool replaceRunning_ = false;
  // The current search has replaced the rows of the previous report.
  bool rowsReplaced_ = false;
  // The current search has put rows of its own in.
  bool currentHasRows_ = false;
  bool applying_ = false;
  Progress progress_;
};

}  // namespace oc::find
