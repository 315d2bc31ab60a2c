// The application's one model object: the open folder and its tree, the
// tabs and which one is active, the recent folders, the flags that open the
// window's sheets and pickers, the compare selection and the last error to
// show. Lives on the GUI thread for the life of the process; it owns its
// documents and the folder tree, and views hold QPointer to them.
//
// Published properties emit their own signal on every assignment, also of
// the value already held. Every structural change and every change of a
// document (debounced by 1 s) re-arms one session save 0.8 s later.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <exception>
#include <memory>
#include <optional>

#include "model/compare_pick_kind.h"
#include "model/editor_document.h"
#include "model/file_node.h"
#include "model/session_writer.h"
#include "model/find_memory.h"
#include "model/find_state.h"
#include "model/utf16_range.h"

namespace oc::model {

class Prefs;

struct WorkspaceConfig {
  // The session file to restore from and save to; none: start empty.
  std::optional<QString> stateFile;
  // Where the open folder is remembered; none: the application's own store.
  Prefs *prefs = nullptr;
};

class Workspace : public QObject {
  Q_OBJECT
  Q_PROPERTY(std::optional<QString> rootURL READ rootURL WRITE setRootURL NOTIFY rootURLChanged)
  Q_PROPERTY(oc::model::FileNode *root READ root NOTIFY rootChanged)
  Q_PROPERTY(QList<oc::model::EditorDocument *> tabs READ tabs NOTIFY tabsChanged)
  Q_PROPERTY(std::optional<QUuid> activeID READ activeID WRITE setActiveID NOTIFY activeIDChanged)
  Q_PROPERTY(QStringList recentFolders READ recentFolders WRITE setRecentFolders NOTIFY
                 recentFoldersChanged)
  Q_PROPERTY(std::optional<QDateTime> sessionSavedAt READ sessionSavedAt WRITE setSessionSavedAt
                 NOTIFY sessionSavedAtChanged)
  Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage WRITE setErrorMessage NOTIFY
                 errorMessageChanged)
  Q_PROPERTY(
      bool showQuickOpen READ showQuickOpen WRITE setShowQuickOpen NOTIFY showQuickOpenChanged)
  Q_PROPERTY(bool showPalette READ showPalette WRITE setShowPalette NOTIFY showPaletteChanged)
  Q_PROPERTY(bool showFolderPicker READ showFolderPicker WRITE setShowFolderPicker NOTIFY
                 showFolderPickerChanged)
  Q_PROPERTY(
      bool showFilePicker READ showFilePicker WRITE setShowFilePicker NOTIFY showFilePickerChanged)
  Q_PROPERTY(bool showSaveAs READ showSaveAs WRITE setShowSaveAs NOTIFY showSaveAsChanged)
  Q_PROPERTY(bool showGoToLine READ showGoToLine WRITE setShowGoToLine NOTIFY showGoToLineChanged)
  Q_PROPERTY(std::optional<QString> compareCandidate READ compareCandidate WRITE setCompareCandidate
                 NOTIFY compareCandidateChanged)
  Q_PROPERTY(std::optional<oc::model::ComparePickKind> comparePick READ comparePick WRITE
                 setComparePick NOTIFY comparePickChanged)
  Q_PROPERTY(oc::model::FindState *find READ find CONSTANT)

 public:
  static constexpr qsizetype kClosedPathsCap = 30;
  static constexpr int kDocumentQuietMs = 1000;
  static constexpr int kSessionSaveDelayMs = 800;

  explicit Workspace(WorkspaceConfig config = {}, QObject *parent = nullptr);
  ~Workspace() override;

  // ---- fields, in their order
  // The open folder's path (the name is the platform's; here it is a path).
  const std::optional<QString> &rootURL() const { return rootURL_; }
  void setRootURL(std::optional<QString> url);
  FileNode *root() const { return root_.get(); }
  void setRoot(std::unique_ptr<FileNode> root);
  // In tab order; owned by the workspace.
  const QList<EditorDocument *> &tabs() const { return tabs_; }
  const std::optional<QUuid> &activeID() const { return activeID_; }
  void setActiveID(std::optional<QUuid> id);
  const QStringList &recentFolders() const { return recentFolders_; }
  void setRecentFolders(QStringList folders);
  const std::optional<QDateTime> &sessionSavedAt() const { return sessionSavedAt_; }
  void setSessionSavedAt(std::optional<QDateTime> at);
  const std::optional<QString> &errorMessage() const { return errorMessage_; }
  void setErrorMessage(std::optional<QString> message);
  // The window sets these back to false when the dialog closes.
  bool showQuickOpen() const { return showQuickOpen_; }
  void setShowQuickOpen(bool show);
  bool showPalette() const { return showPalette_; }
  void setShowPalette(bool show);
  bool showFolderPicker() const { return showFolderPicker_; }
  void setShowFolderPicker(bool show);
  bool showFilePicker() const { return showFilePicker_; }
  void setShowFilePicker(bool show);
  bool showSaveAs() const { return showSaveAs_; }
  void setShowSaveAs(bool show);
  bool showGoToLine() const { return showGoToLine_; }
  void setShowGoToLine(bool show);
  // The folder whose access is held. Linux has no security scope: a path.
  const std::optional<QString> &accessing() const { return accessing_; }
  void setAccessing(std::optional<QString> path) { accessing_ = std::move(path); }
  const std::optional<QStringList> &fileListCache() const { return fileListCache_; }
  void setFileListCache(std::optional<QStringList> files) { fileListCache_ = std::move(files); }
  const std::optional<QString> &compareCandidate() const { return compareCandidate_; }
  void setCompareCandidate(std::optional<QString> path);
  const std::optional<ComparePickKind> &comparePick() const { return comparePick_; }
  void setComparePick(std::optional<ComparePickKind> kind);
  // Paths whose access lasts until the process ends.
  const QStringList &scopedURLs() const { return scopedURLs_; }
  // Recently closed file tabs, oldest first, at most 30, each path once.
  const QStringList &closedPaths() const { return closedPaths_; }
  // The find panel's state, made with the workspace and kept for its life.
  FindState *find() const { return find_; }

  // ---- operations
  // The active tab, if any.
  EditorDocument *active() const;

  // The message of a failure for the window's alert: a core error's message
  // unchanged, another exception's description; it replaces any earlier one.
  void report(const std::exception &error);
  void report(const QString &message);

  // A new untitled text tab, numbered one above the highest path-less tab.
  EditorDocument *newTab();
  // Removes a tab and activates its right neighbour (or the new last tab).
  // Asks nothing: whoever warns about unsaved changes does so first. A
  // document that is not a tab changes nothing.
  void close(EditorDocument *document);
  // The tab `offset` places to the right, wrapping around.
  void selectTab(qint64 offset);
  // The tab with this 1-based number; 9 and more mean the last.
  void selectTabNumber(qint64 number);

  // ---- opening files and folders (workspace_files.cpp)
  // Shows the file in a tab and returns it, or none when it cannot be read
  // (the failure is reported). A path already open, also through "." or
  // ".." components or a symbolic link, activates its tab without reading
  // the file again. The line is 1-based; the column range (UTF-16 units
  // from the line's start, with a line only) is not checked: the editor
  // clamps. PDF and image tabs are made without reading the file.
  EditorDocument *open(const QString &path, std::optional<qint64> line = std::nullopt,
                       std::optional<Utf16Range> column = std::nullopt);
  // Linux grants no scoped access: open as it is.
  EditorDocument *openExternal(const QString &path) { return open(path); }
  // Makes the folder the workspace folder: a new tree listed one level,
  // the file list dropped, the folder first in the recent ones.
  void openFolder(const QString &path);
  void closeFolder();
  // Drops the file list and re-lists the folders listed before.
  void refreshTree();
  // File operations of the sidebar's name prompt. A name that is empty,
  // "." or "..", or holds "/" or NUL is refused; a core failure is
  // reported and changes nothing.
  EditorDocument *createFile(const QString &folder, const QString &name);
  void createFolder(const QString &folder, const QString &name);
  // Also re-points the tabs of the item and, for a folder, of everything in it.
  void rename(const QString &path, const QString &name);
  // The open folder's files relative to it, sorted, at most 50000 (cached
  // until the next save or file operation); without a folder the tabs'
  // paths in tab order.
  QStringList allFiles();
  // Drops the cached file list; with a folder open a new one is walked on
  // a worker, so the next allFiles() finds it ready.
  void clearFileList();
  // A path inside the folder relative to it ("" for the folder itself);
  // any other path unchanged.
  QString relativePath(const QString &path) const;
  // Keeps access to a path for the rest of the run; returns it.
  QString retainAccess(const QString &path);
  // Opens the most recently closed file that still exists.
  void reopenClosedTab();

  // ---- saving and re-encoding (workspace_saving.cpp); only text is written
  // Writes a document (none: the active tab) to its path. One without a
  // path becomes the Save As target and raises showSaveAs.
  void save(EditorDocument *document = nullptr);
  // The document that asked for Save As, once; none when none asked (the
  // window then offers the active tab).
  EditorDocument *takeSaveAsTarget();
  // Writes the active tab at path, which becomes its path.
  void saveAs(const QString &path);
  // Writes that document at path if it is still an open text tab; none
  // (a target that has gone) writes nothing.
  void saveAs(const QString &path, EditorDocument *document);
  // Saves every modified text tab with a path; a failure is reported and
  // the rest are still saved.
  void saveAll();
  // Re-reads the file in that encoding, dropping unsaved edits: the caller
  // asks first.
  void reopen(EditorDocument *document, const QString &encoding);
  void reloadFromDisk(EditorDocument *document);
  // The next save writes this encoding and byte-order mark; the text must
  // be representable in it. Modified until then.
  void convert(EditorDocument *document, const QString &encoding, bool bom);

  // ---- the working state (workspace_session.cpp)
  // The state file in the application's data folder, which each call makes.
  static QString sessionPath();
  // ---- text tools and compare tabs (workspace_tools.cpp)
  // Runs a core text tool over the active text tab's selection (replaced
  // and selected) or, with none, its whole text (caret to the start). A
  // core failure is reported and changes nothing; so does a selection
  // reaching past the end.
  void runTool(const QString &id);
  // The second pick of a two-step comparison, whose isDir decides files or
  // folders; the first pick, or the same path again, becomes the candidate.
  void compareWithCandidate(const QString &path, bool isDir);
  // Opens the comparison, or brings its tab forward and asks it to reload.
  void compareFiles(const QString &left, const QString &right);
  void compareFolders(const QString &left, const QString &right);

  // ---- find (find_ops.cpp); each works on the active text tab
  // Every match of the find query in the document, in text order; none
  // for an empty query or a pattern the core refuses (reported).
  std::optional<QList<Utf16Range>> findMatches(EditorDocument *document);
  // Selects the next or previous match and sets the find status.
  void findStep(bool forward);
  // The selection, else the word at the caret, becomes the query (normal mode).
  void useSelectionForFind();
  // The caret to the start of a 1-based line: lines before the first give
  // the first, lines past the end the last.
  void goToLine(qint64 line);
  // The original selection an in-selection find walks in this document,
  // while it holds; the find panel's Replace and Replace All keep to it.
  std::optional<Utf16Range> findScope(EditorDocument *document) const;
  // After the panel's own replacement inside the scope changed the text
  // length by delta: the scope's end moves with it and it goes on holding.
  void shiftFindScope(EditorDocument *document, qsizetype delta);

  // (Re)arms the one delayed session save.
  void scheduleSessionSave();
  // Takes the snapshot now and hands it to the writer thread; the armed
  // save is left alone. Success sets sessionSavedAt; a failure is reported
  // once, and again only after a write has succeeded.
  void saveSessionNow();
  // At quit: stops the pending saves, lets the writer finish and writes the
  // state on this thread before returning.
  void saveSessionFinal();
  // How often saveSessionNow ran.
  qint64 sessionSaveCount() const { return sessionSaveCount_; }
  // The armed session save.
  const QTimer &saveWork() const { return saveWork_; }

 signals:
  void rootURLChanged();
  void rootChanged();
  void tabsChanged();
  void activeIDChanged();
  void recentFoldersChanged();
  void sessionSavedAtChanged();
  void errorMessageChanged();
  void showQuickOpenChanged();
  void showPaletteChanged();
  void showFolderPickerChanged();
  void showFilePickerChanged();
  void showSaveAsChanged();
  void showGoToLineChanged();
  void compareCandidateChanged();
  void comparePickChanged();

 protected:
  // Appends a document (taking it over) as the active tab and hooks its
  // changes to the session save.
  EditorDocument *add(std::unique_ptr<EditorDocument> document);

 private:
  template <class T>
  void publish(T &field, T value, void (Workspace::*signal)());
  qsizetype indexOf(const EditorDocument *document) const;
  Prefs &prefs() const;
  // Re-lists every folder of the tree listed before.
  void walkTree();
  // The path a tab lookup compares: the canonical one when the file exists.
  QString lookupPath(const EditorDocument *document);
  void warmFileList();
  // The last step of construction, before anything writes the state file.
  void restoreSession();
  SessionSnapshot sessionSnapshot() const;
  void sessionWritten(const std::optional<QString> &message);
  // Turning in-selection find off ends the walk of the original selection.
  void dropFindScopeWhenOff();
  // The shared step of the compare operations.
  void openCompare(const DocKind &kind);

  const WorkspaceConfig config_;
  std::optional<QString> rootURL_;
  std::unique_ptr<FileNode> root_;
  QList<EditorDocument *> tabs_;
  std::optional<QUuid> activeID_;
  QStringList recentFolders_;
  std::optional<QDateTime> sessionSavedAt_;
  std::optional<QString> errorMessage_;
  bool showQuickOpen_ = false;
  bool showPalette_ = false;
  bool showFolderPicker_ = false;
  bool showFilePicker_ = false;
  bool showSaveAs_ = false;
  bool showGoToLine_ = false;
  std::optional<QString> accessing_;
  // Per document: the timer that waits for its changes to pause.
  QHash<QUuid, QPointer<QTimer>> cancellables_;
  QTimer saveWork_;
  std::optional<QStringList> fileListCache_;
  std::optional<QString> compareCandidate_;
  std::optional<ComparePickKind> comparePick_;
  QStringList scopedURLs_;
  QStringList closedPaths_;

  qint64 sessionSaveCount_ = 0;
  SessionWriter *sessionWriter_ = nullptr;
  bool sessionFailureShown_ = false;

  struct CanonicalPath {
    QString path;       // the tab's path it was made from
    QString canonical;  // what lookups compare
  };
  // Per tab; an entry whose path no longer matches the tab's is made anew.
  QHash<QUuid, CanonicalPath> canonicalPaths_;
  QPointer<EditorDocument> saveAsTarget_;
  // Counts clearings of the file list: a walk started before the last one
  // is stale.
  qint64 fileListGeneration_ = 0;
  // Several clearings in one turn of the event loop start one walk.
  QTimer warmFileList_;
  FindState *find_ = nullptr;
  FindMemory findMemory_;
};

}  // namespace oc::model
