/*
 * Holds the tab list and published state of the application and keeps both in step with the saved
 * session. Setters go through publish(), which stores first and signals second, so observers read
 * the new state. Tabs are found by document id, and the active one is looked up from activeID_ on
 * each call. Adding, closing or editing a tab leads to scheduleSessionSave(), whose timer ends in
 * saveSessionNow().
 */
#include "model/workspace.h"

#include <algorithm>

#include "model/core_text.h"

namespace oc::model {

Workspace::Workspace(WorkspaceConfig config, QObject *parent)
    : QObject(parent), config_(std::move(config)) {
  find_ = new FindState(prefs(), this);
  connect(find_, &FindState::inSelectionChanged, this, &Workspace::dropFindScopeWhenOff);
  // A coarse timer may fire up to 5 % early; these delays are promises.
  saveWork_.setSingleShot(true);
  saveWork_.setTimerType(Qt::PreciseTimer);
  saveWork_.setInterval(kSessionSaveDelayMs);
  connect(&saveWork_, &QTimer::timeout, this, &Workspace::saveSessionNow);
  warmFileList_.setSingleShot(true);
  // A zero interval fires once the event loop has handled its pending events, so the walk never
  // starts inside the call that armed it.
  warmFileList_.setInterval(0);
  connect(&warmFileList_, &QTimer::timeout, this, &Workspace::warmFileList);
  if (config_.stateFile) {
    sessionWriter_ = new SessionWriter(this);
    // Connected before the restore, so no write outcome can be missed. Without a state file
    // sessionWriter_ stays null.
    connect(sessionWriter_, &SessionWriter::written, this, &Workspace::sessionWritten);
    restoreSession();
  }
}

// Documents go before the tree and the timers they would otherwise outlive.
Workspace::~Workspace() { qDeleteAll(std::exchange(tabs_, {})); }

// Stores before emitting, so a slot that calls the getter sees the new value. There is no equality
// check: assigning the same value signals again.
template <class T>
void Workspace::publish(T &field, T value, void (Workspace::*signal)()) {
  field = std::move(value);
  emit(this->*signal)();
}

void Workspace::setRootURL(std::optional<QString> url) {
  publish(rootURL_, std::move(url), &Workspace::rootURLChanged);
}
void Workspace::setRoot(std::unique_ptr<FileNode> root) {
  // The old tree goes only after observers have let go of it.
  std::unique_ptr<FileNode> old = std::exchange(root_, std::move(root));
  // root() already returns the new tree here, while the old one is still alive in `old`.
  emit rootChanged();
  // release() must come first: the unique_ptr would otherwise delete the node itself on return.
  if (old) old.release()->deleteLater();
}
void Workspace::setActiveID(std::optional<QUuid> id) {
  publish(activeID_, std::move(id), &Workspace::activeIDChanged);
}
void Workspace::setRecentFolders(QStringList folders) {
  publish(recentFolders_, std::move(folders), &Workspace::recentFoldersChanged);
}
void Workspace::setSessionSavedAt(std::optional<QDateTime> at) {
  publish(sessionSavedAt_, std::move(at), &Workspace::sessionSavedAtChanged);
}
void Workspace::setErrorMessage(std::optional<QString> message) {
  publish(errorMessage_, std::move(message), &Workspace::errorMessageChanged);
}
void Workspace::setShowQuickOpen(bool show) {
  publish(showQuickOpen_, show, &Workspace::showQuickOpenChanged);
}
void Workspace::setShowPalette(bool show) {
  publish(showPalette_, show, &Workspace::showPaletteChanged);
}
void Workspace::setShowFolderPicker(bool show) {
  publish(showFolderPicker_, show, &Workspace::showFolderPickerChanged);
}
void Workspace::setShowFilePicker(bool show) {
  publish(showFilePicker_, show, &Workspace::showFilePickerChanged);
}
void Workspace::setShowSaveAs(bool show) {
  publish(showSaveAs_, show, &Workspace::showSaveAsChanged);
}
void Workspace::setShowGoToLine(bool show) {
  publish(showGoToLine_, show, &Workspace::showGoToLineChanged);
}
void Workspace::setCompareCandidate(std::optional<QString> path) {
  publish(compareCandidate_, std::move(path), &Workspace::compareCandidateChanged);
}
void Workspace::setComparePick(std::optional<ComparePickKind> kind) {
  publish(comparePick_, kind, &Workspace::comparePickChanged);
}

// Can be null even with activeID_ set, when no tab has that id, as during tabsChanged while the
// active tab is being closed.
EditorDocument *Workspace::active() const {
  if (!activeID_) return nullptr;
  const auto it = std::find_if(tabs_.begin(), tabs_.end(),
                               [&](const EditorDocument *d) { return d->id() == *activeID_; });
  return it == tabs_.end() ? nullptr : *it;
}

// Matches by id and gives -1 for null or for a document that is not a tab.
qsizetype Workspace::indexOf(const EditorDocument *document) const {
  if (!document) return -1;
  for (qsizetype i = 0; i < tabs_.size(); ++i)
    if (tabs_[i]->id() == document->id()) return i;
  return -1;
}

void Workspace::report(const std::exception &error) { report(errorText(error)); }

void Workspace::report(const QString &message) { setErrorMessage(message); }

EditorDocument *Workspace::add(std::unique_ptr<EditorDocument> document) {
  EditorDocument *doc = document.release();
  doc->setParent(this);
  tabs_.append(doc);
  emit tabsChanged();
  // Comes after the append, so active() already finds the document when activeIDChanged fires.
  setActiveID(doc->id());

  // The document's changes reach the session once they pause for a second.
  // The timer lives with the document, so a closed tab's timer goes with it.
  auto *quiet = new QTimer(doc);
  quiet->setSingleShot(true);
  quiet->setTimerType(Qt::PreciseTimer);
  quiet->setInterval(kDocumentQuietMs);
  // Each start() restarts the running wait: changes at 0 and 600 ms give one timeout at about 1600
  // ms, which then arms the session save.
  connect(doc, &EditorDocument::changed, quiet, qOverload<>(&QTimer::start));
  connect(quiet, &QTimer::timeout, this, &Workspace::scheduleSessionSave);
  cancellables_.insert(doc->id(), quiet);

  scheduleSessionSave();
  return doc;
}

// Numbers are not reused while a higher one is open: untitled tabs 1 and 3 give 4. With no
// untitled tab the first is 1, and tabs with a path are not counted.
EditorDocument *Workspace::newTab() {
  qint64 highest = 0;
  for (const EditorDocument *d : tabs_)
    if (!d->path()) highest = std::max(highest, d->untitledIndex());
  auto doc =
      std::make_unique<EditorDocument>(std::nullopt, QString(), QStringLiteral("UTF-8"), false,
                                       oc::LineEnding::Lf, QStringLiteral("Plain Text"));
  doc->setKind(DocKind::text());
  doc->setUntitledIndex(highest + 1);
  return add(std::move(doc));
}

void Workspace::close(EditorDocument *document) {
  const qsizetype i = indexOf(document);
  if (i < 0) return;
  EditorDocument *doc = tabs_[i];
  if (doc->path()) {
    // Removing before appending moves a path closed again to the newest place, so the cap drops
    // the one closed longest ago.
    closedPaths_.removeAll(*doc->path());
    closedPaths_.append(*doc->path());
    if (closedPaths_.size() > kClosedPathsCap) closedPaths_.removeFirst();
  }
  tabs_.removeAt(i);
  emit tabsChanged();
  // After the removal, index i holds the former right neighbour. Closing B of A, B, C (i = 1)
  // activates C; closing C (i = 2) clamps to 1 and activates B.
  if (activeID_ == doc->id()) {
    if (tabs_.isEmpty())
      setActiveID(std::nullopt);
    else
      setActiveID(tabs_[std::min(i, tabs_.size() - 1)]->id());
  }
  scheduleSessionSave();
  // Views still showing it let go first: they hold QPointer.
  cancellables_.remove(doc->id());
  doc->deleteLater();
}

// With 3 tabs, the first active and offset -1, the inner remainder is -1, and adding 3 gives index
// 2, the last tab. Reducing offset first keeps the sum from overflowing. Does nothing without an
// active tab.
void Workspace::selectTab(qint64 offset) {
  const qint64 n = tabs_.size();
  if (n == 0) return;
  const qsizetype p = active() ? indexOf(active()) : -1;
  if (p < 0) return;
  // C++'s % keeps the sign of a negative dividend.
  const qint64 q = ((p + offset % n) % n + n) % n;
  setActiveID(tabs_[q]->id());
}

// With 4 tabs, 4 picks the fourth, 5 to 8 do nothing, and 9 picks the fourth again. Zero and
// negative numbers are ignored.
void Workspace::selectTabNumber(qint64 number) {
  const qint64 n = tabs_.size();
  if (n == 0) return;
  if (number < 9) {
    if (number >= 1 && number <= n) setActiveID(tabs_[number - 1]->id());
    return;
  }
  setActiveID(tabs_.last()->id());
}


}  // namespace oc::model
