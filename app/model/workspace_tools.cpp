// The workspace's text tools and compare tabs.
#include "model/core_text.h"
#include "model/workspace.h"

namespace oc::model {

void Workspace::runTool(const QString &id) {
  EditorDocument *doc = active();
  // A viewer or comparison tab has no text of its own to rewrite.
  if (!doc || !doc->isText()) return;
  const Utf16Range sel = doc->selection();
  const QString &text = doc->text();
  const bool whole = sel.length < 1;
  if (!whole && sel.end() > text.size()) return;
  QString result;
  try {
    result = fromCore(oc::client::runTextTool(
        toCore(id), toCore(whole ? text : text.sliced(sel.location, sel.length))));
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  if (whole) {
    doc->setText(result, Utf16Range(0, 0));
    return;
  }
  QString next = text;
  next.replace(sel.location, sel.length, result);
  doc->setText(next, Utf16Range(sel.location, result.size()));
}

void Workspace::compareWithCandidate(const QString &path, bool isDir) {
  if (compareCandidate_ && *compareCandidate_ != path) {
    const QString left = *compareCandidate_;
    setCompareCandidate(std::nullopt);
    if (isDir)
      compareFolders(left, path);
    else
      compareFiles(left, path);
    return;
  }
  setCompareCandidate(path);
}

void Workspace::compareFiles(const QString &left, const QString &right) {
  openCompare(DocKind::compareFiles(left, right));
}

void Workspace::compareFolders(const QString &left, const QString &right) {
  openCompare(DocKind::compareFolders(left, right));
}

void Workspace::openCompare(const DocKind &kind) {
  for (EditorDocument *d : tabs_) {
    if (d->kind() == kind) {
      setActiveID(d->id());
      d->setRefreshToken(d->refreshToken() + 1);
      return;
    }
  }
  // Not through add(): a comparison is never saved nor written to the
  // session, so nothing listens to its changes.
  auto *doc = new EditorDocument(std::nullopt, QString(), QStringLiteral("UTF-8"), false,
                                 oc::LineEnding::Lf, QStringLiteral("Plain Text"), this);
  doc->setKind(kind);
  doc->setUntitledIndex(0);
  tabs_.append(doc);
  emit tabsChanged();
  setActiveID(doc->id());
}

}  // namespace oc::model
