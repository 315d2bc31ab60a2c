// The window's dialogs: the pickers and Save As through the dialog
// provider, the sheets whose content other parts supply, the error alert
// and the unsaved-changes question. Each flag of the workspace goes back to
// false when its dialog closes, whatever the outcome.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/dialog_provider.h"
#include "window/main_window.h"

namespace oc::window {

using oc::model::EditorDocument;
using oc::model::L;

QString MainWindow::dialogFolder(const EditorDocument *doc) const {
  // A document that was never saved has no path and falls through to the workspace folder, or to
  // the home folder when none is open.
  if (doc && doc->path()) return QFileInfo(*doc->path()).absolutePath();
  if (workspace_.rootURL()) return *workspace_.rootURL();
  return QDir::homePath();
}

void MainWindow::presentFolderPicker() {
  // The signal arrives for both directions of the flag. Lowering it in the callback below leads
  // back here, and this check ends that round.
  if (!workspace_.showFolderPicker()) return;
  DialogRequest request;
  request.mode = DialogRequest::Mode::Directory;
  request.title = L::t(u"openFolder");
  request.directory = dialogFolder(nullptr);
  request.showDirsOnly = true;
  dialogs_->request(this, request, [this](const QStringList &paths) {
    // Lowered before the folder opens and also when the list is empty after a cancel, so the next
    // request can raise it again.
    workspace_.setShowFolderPicker(false);
    if (!paths.isEmpty()) workspace_.openFolder(paths.first());
  });
}

void MainWindow::presentFilePicker() {
  if (!workspace_.showFilePicker()) return;
  DialogRequest request;
  request.mode = DialogRequest::Mode::ExistingFiles;
  request.title = L::t(u"openFile");
  request.directory = dialogFolder(workspace_.active());
  dialogs_->request(this, request, [this](const QStringList &paths) {
    workspace_.setShowFilePicker(false);
    for (const QString &path : paths) workspace_.openExternal(path);
  });
}

void MainWindow::presentSaveAs() {
  if (!workspace_.showSaveAs()) return;
  // Taken also while a dialog is open, so a stale target never answers a
  // later request.
  EditorDocument *target = workspace_.takeSaveAsTarget();
  // The flag may stay raised here; the callback of the dialog that is already open lowers it.
  if (saveAsOpen_) return;
  // No explicit target means the active tab; with no tab at all, saveAsDialog gets null and lowers
  // the flag.
  saveAsDialog(target ? target : workspace_.active(), {});
}

void MainWindow::showSaveAsFor(EditorDocument *doc) { saveAsDialog(doc, {}); }

// Shared by the workspace flag, showSaveAsFor and the unsaved guard. `done` may be empty;
// otherwise it hears false at once when no dialog can open, or the real outcome after the dialog
// has answered.
void MainWindow::saveAsDialog(EditorDocument *doc, std::function<void(bool)> done) {
  // Only text is ever written; the request ends here for any other tab.
  if (!doc || !doc->isText() || saveAsOpen_) {
    // While another Save As is open the flag belongs to that dialog, so only the new caller is
    // turned away.
    if (workspace_.showSaveAs() && !saveAsOpen_) workspace_.setShowSaveAs(false);
    if (done) done(false);
    return;
  }
  // Set before the request, since the callback clears it: a provider that answers at once would
  // otherwise leave it stuck on true.
  saveAsOpen_ = true;
  DialogRequest request;
  request.mode = DialogRequest::Mode::SaveFile;
  request.title = L::t(u"saveAs");
  request.acceptLabel = L::t(u"save");
  request.directory = dialogFolder(doc);
  request.suggestedName = doc->title();
  // If the document is gone by the time a place is chosen, nothing is written and `done` gets
  // false.
  QPointer<EditorDocument> target(doc);
  // The dialog only picks the place; the core writes the file once, in the
  // document's own encoding, byte-order mark and line ending.
  dialogs_->request(this, request, [this, target, done = std::move(done)](const QStringList &paths) {
    saveAsOpen_ = false;
    if (workspace_.showSaveAs()) workspace_.setShowSaveAs(false);
    bool written = false;
    if (!paths.isEmpty() && target) {
      const QString chosen = paths.first();
      workspace_.saveAs(chosen, target);
      // saveAs gives no result here, so success is read off the document: it still exists, is
      // clean and now has the chosen path. Choosing "/t/b.txt" while the path stays "/t/a.txt"
      // counts as not written. The target is tested again because it may have gone during the
      // save.
      written = target && target->path() && !target->isDirty() &&
                QFileInfo(*target->path()).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath();
    }
    if (done) done(written);
  });
}

// `key` does double duty: it is the string table key of the title and the mark, kept in the "flag"
// property, that tells which request the open sheet belongs to.
void MainWindow::presentSheet(bool raised, std::function<void()> lower,
                              std::function<QWidget *(QDialog &)> content, const QString &key) {
  const QString title = L::t(key);
  if (!raised) {
    // Cleared from outside: the sheet it opened goes.
    if (sheet_ && sheet_->property("flag").toString() == key) sheet_->reject();
    return;
  }
  if (sheet_ && sheet_->property("flag").toString() == key) return;
  // One sheet at a time: closing another one runs its own `lower`, so its flag is down before this
  // sheet appears.
  closeSheets();
  auto *sheet = new QDialog(this);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setWindowTitle(title);
  sheet->setProperty("flag", key);
  auto *layout = new QVBoxLayout(sheet);
  QWidget *body = content(*sheet);
  if (body) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
  } else {
    // Nothing plugged in yet: the sheet says what it is and closes.
    sheet->setMinimumSize(kSheetMinimum, 120);
    auto *label = new QLabel(title, sheet);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
    buttons->button(QDialogButtonBox::Close)->setText(L::t(u"close"));
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);
  }
  connect(sheet, &QDialog::finished, this, [this, lower = std::move(lower), sheet] {
    // sheet_ must be empty before `lower` runs: lowering the flag calls presentSheet again with
    // `raised` false, which would otherwise find this sheet and reject it a second time. The
    // comparison spares a newer sheet that has taken its place.
    if (sheet_ == sheet) sheet_ = nullptr;
    lower();
  });
  sheet_ = sheet;
  sheet->open();
}

void MainWindow::showSettingsSheet() {
  // Settings have no workspace flag, so this sheet carries no "flag" property and a lowered flag
  // never matches and closes it.
  closeSheets();
  auto *sheet = new QDialog(this);
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setWindowTitle(L::t(u"settings"));
  sheet->setMinimumSize(kSheetMinimum, kSheetMinimum);
  auto *layout = new QVBoxLayout(sheet);
  // The form's own OK closes the sheet.
  layout->addWidget(makeSettingsForm(sheet), 1);
  connect(sheet, &QDialog::finished, this, [this, sheet] {
    if (sheet_ == sheet) sheet_ = nullptr;
  });
  sheet_ = sheet;
  sheet->open();
}

void MainWindow::closeSheets() {
  if (sheet_) {
    QDialog *open = sheet_;
    // Emptied before the reject, so that whatever runs from the finished handler already sees no
    // open sheet.
    sheet_ = nullptr;
    open->reject();
  }
}

void MainWindow::presentError() {
  const std::optional<QString> &message = workspace_.errorMessage();
  if (!message) {
    if (errorBox_) {
      // The message is already gone, so the finished handler run by done() has nothing left to
      // clear.
      QMessageBox *box = errorBox_;
      errorBox_ = nullptr;
      box->done(QDialog::Accepted);
    }
    return;
  }
  // One alert: a newer message replaces the text of the open one.
  if (errorBox_) {
    errorBox_->setText(*message);
    return;
  }
  auto *box = new QMessageBox(QMessageBox::Warning, L::t(u"error"), *message, QMessageBox::NoButton,
                              this);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  QPushButton *ok = box->addButton(L::t(u"ok"), QMessageBox::AcceptRole);
  box->setDefaultButton(ok);
  // Escape and the title bar's close button count as OK.
  box->setEscapeButton(ok);
  errorBox_ = box;
  connect(box, &QDialog::finished, this, [this, box] {
    if (errorBox_ == box) errorBox_ = nullptr;
    // When the user closes the alert, this clears the message and so calls presentError again,
    // which finds neither message nor box and returns.
    if (workspace_.errorMessage()) workspace_.setErrorMessage(std::nullopt);
  });
  box->open();
}

void MainWindow::askUnsaved(EditorDocument &doc, std::function<void(UnsavedGuard::Answer)> reply) {
  // A question still open is rejected first, so its caller gets Cancel before the new one is
  // shown; no reply is left hanging.
  if (unsavedBox_) unsavedBox_->reject();
  auto *box = new QMessageBox(this);
  box->setIcon(QMessageBox::Warning);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->setWindowTitle(L::t(u"unsavedChanges"));
  box->setText(L::format(u"unsavedQuestion", doc.title()));
  box->setInformativeText(L::t(u"unsavedHint"));
  QPushButton *save = box->addButton(L::t(u"save"), QMessageBox::AcceptRole);
  QPushButton *discard = box->addButton(L::t(u"discard"), QMessageBox::DestructiveRole);
  QPushButton *cancel = box->addButton(L::t(u"cancel"), QMessageBox::RejectRole);
  save->setProperty("answer", QStringLiteral("save"));
  discard->setProperty("answer", QStringLiteral("discard"));
  cancel->setProperty("answer", QStringLiteral("cancel"));
  box->setDefaultButton(save);
  box->setEscapeButton(cancel);
  unsavedBox_ = box;
  connect(box, &QDialog::finished, this, [this, box, save, discard, reply = std::move(reply)] {
    if (unsavedBox_ == box) unsavedBox_ = nullptr;
    // Null when the box was rejected from code, as rebuildChrome does. It then matches neither
    // button and becomes Cancel, the answer that loses nothing.
    QAbstractButton *clicked = box->clickedButton();
    const UnsavedGuard::Answer answer = clicked == save      ? UnsavedGuard::Answer::Save
                                        : clicked == discard ? UnsavedGuard::Answer::Discard
                                                             : UnsavedGuard::Answer::Cancel;
    // Comes last because the reply may open Save As or ask about the next document; unsavedBox_ is
    // already free by then.
    reply(answer);
  });
  box->open();
}

}  // namespace oc::window
