// The working state carried from one run to the next: the snapshot handed
// to the writer thread, the final write at quit and the rebuild at start.
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core_client.h"
#include "model/app_names.h"
#include "model/core_text.h"
#include "model/paths.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::model {

namespace {

// A baseline no real text equals: the tab reads as modified until saved.
const QString &neverSaved() {
  static const QString text(QChar(0));
  return text;
}

bool supported(const QString &encoding) {
  static const std::vector<std::string> names = [] {
    try {
      return oc::client::supportedEncodings();
    } catch (const std::exception &) {
      return std::vector<std::string>{};
    }
  }();
  return std::find(names.begin(), names.end(), toCore(encoding)) != names.end();
}

void placeCaret(EditorDocument &doc, qint64 cursor) {
  const qsizetype caret = std::min<qsizetype>(qsizetype(cursor), doc.text().size());
  doc.setPendingSelection(Utf16Range(caret, 0));
  doc.setSelection(Utf16Range(caret, 0));
}

}  // namespace

QString Workspace::sessionPath() {
  const QString path = sessionFilePath();
  QDir().mkpath(deleteLastComponent(path));  // failure: the write reports it
  return path;
}

void Workspace::scheduleSessionSave() { saveWork_.start(); }

SessionSnapshot Workspace::sessionSnapshot() const {
  SessionSnapshot snapshot;
  snapshot.file = config_.stateFile.value_or(QString());
  for (const EditorDocument *doc : tabs_) {
    const DocKind &kind = doc->kind();
    if (kind.isCompare()) continue;
    if (activeID_ && doc->id() == *activeID_) snapshot.activeIndex = qint64(snapshot.tabs.size());
    SessionSnapshot::Tab tab;
    tab.path = doc->path().value_or(QString());
    tab.title = doc->title();
    // QString copies share their data: the snapshot costs no copy of a text.
    if (doc->isText() && (doc->isDirty() || !doc->path())) tab.unsavedText = doc->text();
    tab.encoding = doc->encoding();
    tab.hasBom = doc->hasBom();
    tab.eol = doc->eol();
    tab.language = doc->language();
    tab.cursor = doc->selection().location;
    snapshot.tabs.push_back(std::move(tab));
  }
  if (rootURL_) snapshot.rootFolder = *rootURL_;
  snapshot.recentFolders = recentFolders_;
  return snapshot;
}

void Workspace::saveSessionNow() {
  ++sessionSaveCount_;
  if (!sessionWriter_) return;
  QDir().mkpath(deleteLastComponent(*config_.stateFile));
  sessionWriter_->submit(sessionSnapshot());
}

void Workspace::saveSessionFinal() {
  if (!sessionWriter_) return;
  saveWork_.stop();
  for (const QPointer<QTimer> &quiet : std::as_const(cancellables_))
    if (quiet) quiet->stop();
  ++sessionSaveCount_;
  QDir().mkpath(deleteLastComponent(*config_.stateFile));
  // The process is going: no one would see an alert now.
  if (!sessionWriter_->writeNow(sessionSnapshot())) setSessionSavedAt(QDateTime::currentDateTime());
}

void Workspace::sessionWritten(const std::optional<QString> &message) {
  if (!message) {
    sessionFailureShown_ = false;
    setSessionSavedAt(QDateTime::currentDateTime());
    return;
  }
  // Saves come every 1.8 s while typing: one alert until a write succeeds.
  if (sessionFailureShown_) return;
  sessionFailureShown_ = true;
  report(*message);
}

void Workspace::restoreSession() {
  // The core moves a file it refuses aside before anything here writes.
  const oc::Session session = oc::client::loadSession(toCore(*config_.stateFile));
  QStringList recent;
  for (const std::string &folder : session.recent_folders) recent.append(fromCore(folder));
  setRecentFolders(recent);

  if (const std::optional<QByteArray> bookmark = prefs().bytes(Prefs::rootBookmark)) {
    const QString folder = QString::fromUtf8(*bookmark);
    if (folder.startsWith(u'/') && QFileInfo(folder).isDir()) openFolder(folder);
  }

  EditorDocument *savedActive = nullptr;
  for (size_t i = 0; i < session.tabs.size(); ++i) {
    const oc::SessionTab &saved = session.tabs[i];
    const std::optional<QString> unsaved = optionalFromCore(saved.unsaved_text);
    const QString encoding = fromCore(saved.encoding);
    const QString language = fromCore(saved.language);
    EditorDocument *doc = nullptr;
    if (!saved.path.empty()) {
      const QString path = fromCore(saved.path);
      doc = open(path);
      if (doc) {
        doc->setLanguage(language);
        if (unsaved && doc->isText()) {
          const QString original = doc->text();
          doc->setText(*unsaved);
          doc->restoreDirty(original);
          // The next save must write what the user had, not what the
          // detector guessed: a difference keeps the tab modified.
          const bool keepEncoding = !supported(encoding) || encoding == doc->encoding();
          if (!keepEncoding) doc->setEncoding(encoding);
          if (!keepEncoding || doc->hasBom() != saved.has_bom || doc->eol() != saved.eol) {
            doc->setHasBom(saved.has_bom);
            doc->setEol(saved.eol);
            doc->restoreDirty(neverSaved());
          }
        }
      } else if (unsaved) {
        // The file is gone or unreadable, but its unsaved text is only
        // here: dropping the tab would lose it at the next write.
        auto rebuilt = std::make_unique<EditorDocument>(
            path, *unsaved, supported(encoding) ? encoding : QStringLiteral("UTF-8"),
            saved.has_bom, saved.eol, language);
        rebuilt->setKind(DocKind::text());
        rebuilt->restoreDirty(neverSaved());
        rebuilt->setWarning(L::t(u"unsavedFromLastRun"));
        doc = add(std::move(rebuilt));
      }
      if (!doc) continue;
      placeCaret(*doc, saved.cursor);
      doc->notifyChanged();
    } else {
      qint64 pathless = 0;
      for (const EditorDocument *d : tabs_)
        if (!d->path()) ++pathless;
      const QString text = unsaved.value_or(QString());
      auto untitled =
          std::make_unique<EditorDocument>(std::nullopt, text, encoding, saved.has_bom, saved.eol, language);
      untitled->setKind(DocKind::text());
      untitled->setUntitledIndex(pathless + 1);
      untitled->restoreDirty(QString());
      doc = add(std::move(untitled));
    }
    if (i == session.active_index) savedActive = doc;
  }
  setErrorMessage(std::nullopt);
  if (savedActive) setActiveID(savedActive->id());
}

}  // namespace oc::model
