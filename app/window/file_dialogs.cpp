#include "window/file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

namespace oc::window {

void FileDialogProvider::request(QWidget *parent, const DialogRequest &request, Answer answer) {
  auto *dialog = new QFileDialog(parent, request.title, request.directory);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  switch (request.mode) {
    case DialogRequest::Mode::Directory:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly, request.showDirsOnly);
      break;
    case DialogRequest::Mode::ExistingFile:
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case DialogRequest::Mode::ExistingFiles:
      dialog->setFileMode(QFileDialog::ExistingFiles);
      break;
    case DialogRequest::Mode::SaveFile:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      break;
  }
  if (!request.acceptLabel.isEmpty()) dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
  if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
    answer(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
  });
  dialog->open();
  // Qt's own small default clips the size and type columns; never larger
  // than the screen the window is on. Set once open: Qt sizes the dialog's
  // widgets when it builds them on showing.
  QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  QSize size(800, 520);
  if (screen) size = size.boundedTo(screen->availableGeometry().size());
  dialog->resize(size);
}

}  // namespace oc::window
