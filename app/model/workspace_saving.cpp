// The workspace's operations that write documents and change how their
// files are decoded or will be encoded. Only text documents are written:
// a PDF, image or compare tab has no text of its own to overwrite a file with.
#include "model/core_text.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::model {

void Workspace::save(EditorDocument *document) {
  EditorDocument *target = document ? document : active();
  if (!target || !target->isText()) return;
  if (!target->path()) {
    // The panel's answer must reach this document, which need not be the
    // active tab by then.
    saveAsTarget_ = target;
    setShowSaveAs(true);
    return;
  }
  try {
    target->save();
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  clearFileList();
  scheduleSessionSave();
}

EditorDocument *Workspace::takeSaveAsTarget() {
  EditorDocument *target = saveAsTarget_;
  saveAsTarget_.clear();
  return target;
}

void Workspace::saveAs(const QString &path) {
  if (EditorDocument *target = active()) saveAs(path, target);
}

void Workspace::saveAs(const QString &path, EditorDocument *document) {
  if (indexOf(document) < 0 || !document->isText()) return;
  try {
    document->save(path);
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  canonicalPaths_.remove(document->id());
  refreshTree();
  scheduleSessionSave();
}

void Workspace::saveAll() {
  // Saving notifies observers, who may change the tabs meanwhile.
  QList<QPointer<EditorDocument>> snapshot;
  for (EditorDocument *doc : tabs_) snapshot.append(doc);
  for (const QPointer<EditorDocument> &doc : snapshot) {
    if (!doc || !doc->isDirty() || !doc->path() || !doc->isText()) continue;
    try {
      doc->save();
    } catch (const std::exception &error) {
      report(error);
      continue;
    }
    clearFileList();
    scheduleSessionSave();
  }
}

void Workspace::reopen(EditorDocument *document, const QString &encoding) {
  if (!document || !document->path() || !document->isText()) return;
  oc::DecodedText decoded;
  try {
    decoded = oc::client::openTextFileAs(toCore(*document->path()), toCore(encoding));
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  const QString name = fromCore(decoded.encoding);
  document->setEncoding(name);
  document->setHasBom(decoded.has_bom);
  document->setEol(decoded.eol);
  document->setText(fromCore(decoded.text));
  document->markSaved();
  // The binary flag is not looked at: choosing an encoding is the answer to it.
  document->setWarning(decoded.had_errors ? std::optional(L::format(u"decodeErrors", name))
                                          : std::nullopt);
}

void Workspace::reloadFromDisk(EditorDocument *document) {
  if (document) reopen(document, document->encoding());
}

void Workspace::convert(EditorDocument *document, const QString &encoding, bool bom) {
  // A viewer tab has no text to write: it must not read as modified.
  if (!document || !document->isText()) return;
  try {
    // Only whether the text can be written so; the bytes are dropped.
    oc::client::encodeText(toCore(document->text()), toCore(encoding), bom, document->eol());
  } catch (const std::exception &error) {
    report(error);
    return;
  }
  document->setEncoding(encoding);
  document->setHasBom(bom);
  // A saved text of one U+0000 equals no text being worked on: the tab
  // stays modified until the next save writes the new encoding.
  document->restoreDirty(QString(QChar(0)));
}

}  // namespace oc::model
