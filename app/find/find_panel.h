// The find strip above the document: four tabs (find, replace, in folder,
// mark), the query with its history, the replacement and filters, the
// search options, the tab's buttons, a status line and, on the folder tab,
// the results list. Every control is bound both ways to the workspace's
// FindState, so all settings outlast the strip; the actions are the
// workspace's FindController's.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class QToolButton;

namespace oc::model {
class Workspace;
}

namespace oc::find {

class FindController;
class FolderResults;

class FindPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit FindPanel(oc::model::Workspace &ws, QWidget *parent = nullptr);

  // Asks before Replace in Files rewrites files; true goes on. The default
  // shows a message box with a destructive "Replace All" and Cancel.
  using Confirm = std::function<bool(QWidget *parent)>;
  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

  // What tests look at.
  QTabBar *tabs() const { return tabs_; }
  QLineEdit *queryField() const { return query_; }
  QLineEdit *replacementField() const { return replacement_; }
  QLineEdit *includeField() const { return include_; }
  QLineEdit *excludeField() const { return exclude_; }
  QToolButton *historyButton() const { return historyButton_; }
  QMenu *historyMenu() const { return historyMenu_; }
  QCheckBox *option(const char *key) const;
  // The button titled with this string-table key, when the current tab has it.
  QPushButton *button(const char *key) const;
  QPushButton *defaultButton() const;
  QLabel *statusLabel() const { return status_; }
  QProgressBar *progressBar() const { return progress_; }
  FolderResults *results() const { return results_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void build();
  void bind();
  // Shows what belongs to the current tab and mode.
  void layoutTab();
  void showStatus();
  void updateButtons();
  void updateProgress();
  void rebuildHistory();
  void focusQuery();
  void submitQuery();
  void runDefault();
  void confirmReplaceInFolder();

  oc::model::Workspace &ws_;
  FindController &c_;
  Confirm confirm_;

  QTabBar *tabs_ = nullptr;
  QLineEdit *query_ = nullptr;
  QToolButton *historyButton_ = nullptr;
  QMenu *historyMenu_ = nullptr;
  QLineEdit *replacement_ = nullptr;
  QWidget *filterRow_ = nullptr;
  QLineEdit *include_ = nullptr;
  QLineEdit *exclude_ = nullptr;
  QButtonGroup *modes_ = nullptr;
  QList<QCheckBox *> options_;
  QWidget *buttonRow_ = nullptr;
  QList<QPushButton *> buttons_;
  QProgressBar *progress_ = nullptr;
  QLabel *status_ = nullptr;
  FolderResults *results_ = nullptr;
  QString documentStatus_;
  QString folderStatus_;
  bool folderTaskEnding_ = false;
};

}  // namespace oc::find
