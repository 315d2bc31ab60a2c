// The workspace's operations that bring files and folders in: opening a
// file as a tab, the workspace folder and its tree, creating and renaming
// files, the file list for quick open.
#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "model/core_text.h"
#include "model/graphemes.h"
#include "model/paths.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::model {
namespace {

constexpr uint32_t kFileListLimit = 50000;
// The first-line language is asked only of texts shorter than this many
// characters, so a big file is never split into lines for it.
constexpr qsizetype kFirstLineTextLimit = 4096;
constexpr qsizetype kRecentFoldersCap = 10;

// The path a lookup compares: "./x", "d/../x" and a symbolic link to x all
// give x's; a file that does not exist compares by its path as given.
QString canonicalOrExact(const QString &path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

// A name joined to a folder must stay one entry of that folder.
bool validName(const QString &name) {
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
         !name.contains(QChar(0));
}

QString languageOfPath(const QString &path) {
  return fromCore(oc::client::languageForPath(toCore(path)));
}

// The first line that is not empty, if the text has one.
std::optional<QStringView> firstNonEmptyLine(QStringView text) {
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0) end = text.size();
    if (end > start) return text.sliced(start, end - start);
    start = end + 1;
  }
  return std::nullopt;
}

// The caret to the start of a line, or the column range there; the range
// is not checked against the line: the editor clamps.
void jump(EditorDocument *doc, qint64 line, std::optional<Utf16Range> column) {
  const qsizetype lineStart = doc->rangeOfLine(line).location;
  doc->select(column ? Utf16Range{lineStart + column->location, column->length}
                     : Utf16Range{lineStart, 0});
}

QStringList fromCoreList(const std::vector<std::string> &items) {
  QStringList out;
  out.reserve(qsizetype(items.size()));
  for (const std::string &item : items) out.append(fromCore(item));
  return out;
}

}  // namespace

Prefs &Workspace::prefs() const { return config_.prefs ? *config_.prefs : Prefs::instance(); }

QString Workspace::lookupPath(const EditorDocument *document) {
  const QString &path = *document->path();
  const auto it = canonicalPaths_.constFind(document->id());
  if (it != canonicalPaths_.cend() && it->path == path) return it->canonical;
  // Entries of closed tabs go when the cache outgrows the tabs.
  if (canonicalPaths_.size() > 2 * tabs_.size() + 16) {
    QHash<QUuid, CanonicalPath> kept;
    for (const EditorDocument *d : tabs_)
      if (canonicalPaths_.contains(d->id())) kept.insert(d->id(), canonicalPaths_.value(d->id()));
    canonicalPaths_ = std::move(kept);
  }
  QString canonical = canonicalOrExact(path);
  canonicalPaths_.insert(document->id(), {path, canonical});
  return canonical;
}

EditorDocument *Workspace::open(const QString &path, std::optional<qint64> line,
                                std::optional<Utf16Range> column) {
  const QString wanted = canonicalOrExact(path);
  for (EditorDocument *doc : tabs_) {
    if (!doc->path() || lookupPath(doc) != wanted) continue;
    setActiveID(doc->id());
    if (line) jump(doc, *line, column);
    return doc;
  }

  const DocKind kind = DocKind::forPath(path);
  if (kind.kind() == DocKind::Case::pdf || kind.kind() == DocKind::Case::image) {
    auto doc = std::make_unique<EditorDocument>(path, QString(), QStringLiteral("UTF-8"), false,
                                                oc::LineEnding::Lf, languageOfPath(path));
    doc->setKind(kind);
    return add(std::move(doc));
  }

  oc::DecodedText decoded;
  try {
    decoded = oc::client::openTextFile(toCore(path));
  } catch (const std::exception &error) {
    report(error);
    return nullptr;
  }
  const QString text = fromCore(decoded.text);
  decoded.text = std::string();
  const QString encoding = fromCore(decoded.encoding);
  QString language = languageOfPath(path);
  if (language == u"Plain Text" && graphemeCount(text, kFirstLineTextLimit) < kFirstLineTextLimit) {
    if (const auto first = firstNonEmptyLine(text)) {
      QString byLine = fromCore(oc::client::languageForFirstLine(toCore(first->toString())));
      if (!byLine.isEmpty()) language = std::move(byLine);
    }
  }
  auto doc = std::make_unique<EditorDocument>(path, text, encoding, decoded.has_bom, decoded.eol,
                                              language);
  doc->setKind(DocKind::text());
  if (decoded.is_binary)
    doc->setWarning(L::t(u"binaryFile"));
  else if (decoded.had_errors)
    doc->setWarning(L::format(u"decodeErrors", encoding));
  EditorDocument *added = add(std::move(doc));
  if (line) jump(added, *line, column);
  return added;
}

void Workspace::openFolder(const QString &path) {
  QString folder = path;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);

  setAccessing(folder);
  prefs().setBytes(Prefs::rootBookmark, folder.toUtf8());
  setRootURL(folder);
  auto node = std::make_unique<FileNode>(folder, lastComponent(folder), true);
  node->setExpanded(true);
  node->loadChildren(false);
  setRoot(std::move(node));
  clearFileList();

  QStringList recent = recentFolders_;
  recent.removeAll(folder);
  recent.prepend(folder);
  if (recent.size() > kRecentFoldersCap) recent.resize(kRecentFoldersCap);
  setRecentFolders(std::move(recent));
  scheduleSessionSave();
}

void Workspace::closeFolder() {
  setAccessing(std::nullopt);
  setRootURL(std::nullopt);
  setRoot(nullptr);
  clearFileList();
  prefs().remove(Prefs::rootBookmark);
  scheduleSessionSave();
}

void Workspace::walkTree() {
  if (!root_) return;
  // Depth first; a folder never listed stays unlisted.
  std::vector<QPointer<FileNode>> pending{root_.get()};
  while (!pending.empty()) {
    QPointer<FileNode> node = pending.back();
    pending.pop_back();
    if (!node || !node->isDir() || !node->children()) continue;
    node->loadChildren(false);
    for (auto it = node->children()->rbegin(); it != node->children()->rend(); ++it)
      pending.push_back(it->get());
  }
}

void Workspace::refreshTree() {
  clearFileList();
  walkTree();
}

EditorDocument *Workspace::createFile(const QString &folder, const QString &name) {
  if (!validName(name)) {
    report(L::t(u"invalidName"));
    return nullptr;
  }
  const QString path = appendComponent(folder, name);
  try {
    oc::client::createFile(toCore(path));
  } catch (const std::exception &error) {
    report(error);
    return nullptr;
  }
  canonicalPaths_.clear();
  refreshTree();
  return open(path);
}

void Workspace::createFolder(const QString &folder, const QString &name) {
  if (!validName(name)) {
    report(L::t(u"invalidName"));
    return;
  }
  try {
    oc::client::createFolder(toCore(appendComponent(folder, name)));
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  canonicalPaths_.clear();
  refreshTree();
}

void Workspace::rename(const QString &path, const QString &name) {
  if (!validName(name)) {
    report(L::t(u"invalidName"));
    return;
  }
  // The core would answer "already exists" for a rename that changes nothing.
  if (name == lastComponent(path)) return;
  const QString target = appendComponent(deleteLastComponent(path), name);
  try {
    oc::client::renamePath(toCore(path), toCore(target));
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  // Tabs of files inside a renamed folder follow it, or their saves would
  // go to a folder that is gone.
  const QString inside = path.endsWith(u'/') ? path : path + u'/';
  const QString targetInside = target.endsWith(u'/') ? target : target + u'/';
  for (EditorDocument *doc : QList<EditorDocument *>(tabs_)) {
    if (!doc->path()) continue;
    const QString &old = *doc->path();
    if (old == path) {
      doc->setPath(target);
      doc->setLanguage(languageOfPath(target));
    } else if (old.startsWith(inside)) {
      doc->setPath(targetInside + old.sliced(inside.size()));
    }
  }
  canonicalPaths_.clear();
  refreshTree();
}

QStringList Workspace::allFiles() {
  if (fileListCache_) return *fileListCache_;
  if (!root_) {
    QStringList paths;
    for (const EditorDocument *doc : tabs_)
      if (doc->path()) paths.append(*doc->path());
    return paths;
  }
  fileListCache_ = fromCoreList(oc::client::listFiles(toCore(root_->path()), kFileListLimit));
  return *fileListCache_;
}

void Workspace::clearFileList() {
  fileListCache_.reset();
  ++fileListGeneration_;
  if (root_) warmFileList_.start();
}

void Workspace::warmFileList() {
  if (!root_ || fileListCache_) return;
  const std::string rootPath = toCore(root_->path());
  const qint64 generation = fileListGeneration_;
  QPointer<Workspace> self(this);
  QThreadPool::globalInstance()->start([self, rootPath, generation] {
    QStringList files = fromCoreList(oc::client::listFiles(rootPath, kFileListLimit));
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return;  // the application is shutting down
    QMetaObject::invokeMethod(
        app,
        [self, files = std::move(files), generation]() mutable {
          // A save or file operation since the walk began makes it stale,
          // and a list walked meanwhile by allFiles() is as fresh.
          if (!self || self->fileListGeneration_ != generation || self->fileListCache_) return;
          self->fileListCache_ = std::move(files);
        },
        Qt::QueuedConnection);
  });
}

QString Workspace::relativePath(const QString &path) const {
  if (!root_) return path;
  const QString &folder = root_->path();
  if (path == folder) return QString();
  const QString inside = folder.endsWith(u'/') ? folder : folder + u'/';
  if (!path.startsWith(inside)) return path;
  QStringView rest = QStringView(path).sliced(inside.size());
  while (rest.startsWith(u'/')) rest = rest.sliced(1);
  return rest.toString();
}

QString Workspace::retainAccess(const QString &path) {
  scopedURLs_.append(path);
  return path;
}

void Workspace::reopenClosedTab() {
  while (!closedPaths_.isEmpty()) {
    const QString path = closedPaths_.takeLast();
    // A dangling link counts as gone: it could not be opened.
    if (QFileInfo::exists(path)) {
      open(path);
      return;
    }
  }
}

}  // namespace oc::model
