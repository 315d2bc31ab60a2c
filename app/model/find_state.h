// The model behind the find panel: pattern and replacement, the search
// options, the folder-search filter, the panel's tab and status, the last
// folder search's report and the recent patterns. The workspace owns one
// for its whole life; only the history outlives the process, through
// "oc.findHistory".
//
// Every field emits its signal on every assignment, also of the value
// already held: the find strip refocuses its field on each visible = true.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "core_client.h"
#include "model/find_tab.h"

namespace oc::model {

class Prefs;

class FindState final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(oc::model::FindTab tab READ tab WRITE setTab NOTIFY tabChanged)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
  Q_PROPERTY(QString replacement READ replacement WRITE setReplacement NOTIFY replacementChanged)
  Q_PROPERTY(oc::SearchMode mode READ mode WRITE setMode NOTIFY modeChanged)
  Q_PROPERTY(bool matchCase READ matchCase WRITE setMatchCase NOTIFY matchCaseChanged)
  Q_PROPERTY(bool wholeWord READ wholeWord WRITE setWholeWord NOTIFY wholeWordChanged)
  Q_PROPERTY(bool wrap READ wrap WRITE setWrap NOTIFY wrapChanged)
  Q_PROPERTY(bool inSelection READ inSelection WRITE setInSelection NOTIFY inSelectionChanged)
  Q_PROPERTY(bool dotNewline READ dotNewline WRITE setDotNewline NOTIFY dotNewlineChanged)
  Q_PROPERTY(QString include READ include WRITE setInclude NOTIFY includeChanged)
  Q_PROPERTY(QString exclude READ exclude WRITE setExclude NOTIFY excludeChanged)
  Q_PROPERTY(bool respectGitignore READ respectGitignore WRITE setRespectGitignore NOTIFY
                 respectGitignoreChanged)
  Q_PROPERTY(
      bool includeHidden READ includeHidden WRITE setIncludeHidden NOTIFY includeHiddenChanged)
  Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY statusChanged)
  Q_PROPERTY(std::optional<oc::FolderSearchReport> folderReport READ folderReport WRITE
                 setFolderReport NOTIFY folderReportChanged)
  Q_PROPERTY(bool searching READ searching WRITE setSearching NOTIFY searchingChanged)
  Q_PROPERTY(QStringList history READ history WRITE setHistory NOTIFY historyChanged)

 public:
  static constexpr qsizetype kHistoryCap = 20;

  // Reads the history from prefs, which must outlive this object.
  explicit FindState(Prefs &prefs, QObject *parent = nullptr);

  // ---- fields, in their order
  bool visible() const { return visible_; }
  void setVisible(bool v);
  FindTab tab() const { return tab_; }
  void setTab(FindTab v);
  const QString &query() const { return query_; }
  void setQuery(QString v);
  const QString &replacement() const { return replacement_; }
  void setReplacement(QString v);
  oc::SearchMode mode() const { return mode_; }
  void setMode(oc::SearchMode v);
  bool matchCase() const { return matchCase_; }
  void setMatchCase(bool v);
  bool wholeWord() const { return wholeWord_; }
  void setWholeWord(bool v);
  bool wrap() const { return wrap_; }
  void setWrap(bool v);
  bool inSelection() const { return inSelection_; }
  void setInSelection(bool v);
  bool dotNewline() const { return dotNewline_; }
  void setDotNewline(bool v);
  // Folder search: glob lists separated by "," or ";".
  const QString &include() const { return include_; }
  void setInclude(QString v);
  const QString &exclude() const { return exclude_; }
  void setExclude(QString v);
  bool respectGitignore() const { return respectGitignore_; }
  void setRespectGitignore(bool v);
  bool includeHidden() const { return includeHidden_; }
  void setIncludeHidden(bool v);
  const QString &status() const { return status_; }
  void setStatus(QString v);
  const std::optional<oc::FolderSearchReport> &folderReport() const { return folderReport_; }
  void setFolderReport(std::optional<oc::FolderSearchReport> v);
  bool searching() const { return searching_; }
  void setSearching(bool v);
  // Newest first, at most 20.
  const QStringList &history() const { return history_; }
  void setHistory(QStringList v);

  // ---- derived, computed on each read
  oc::SearchOptions options() const;
  oc::FolderFilter filter() const;

  // Puts the query at the front of the history (dropping entries that read
  // the same, normalisation aside), keeps 20 and stores the list. An empty
  // query changes nothing.
  void remember();

 signals:
  void visibleChanged();
  void tabChanged();
  void queryChanged();
  void replacementChanged();
  void modeChanged();
  void matchCaseChanged();
  void wholeWordChanged();
  void wrapChanged();
  void inSelectionChanged();
  void dotNewlineChanged();
  void includeChanged();
  void excludeChanged();
  void respectGitignoreChanged();
  void includeHiddenChanged();
  void statusChanged();
  void folderReportChanged();
  void searchingChanged();
  void historyChanged();

 private:
  template <class T>
  void publish(T &field, T value, void (FindState::*signal)());

  Prefs &prefs_;
  bool visible_ = false;
  FindTab tab_ = FindTab::find;
  QString query_;
  QString replacement_;
  oc::SearchMode mode_ = oc::SearchMode::Normal;
  bool matchCase_ = false;
  bool wholeWord_ = false;
  bool wrap_ = true;
  bool inSelection_ = false;
  bool dotNewline_ = false;
  QString include_;
  QString exclude_;
  bool respectGitignore_ = true;
  bool includeHidden_ = false;
  QString status_;
  std::optional<oc::FolderSearchReport> folderReport_;
  bool searching_ = false;
  QStringList history_;
};

}  // namespace oc::model
