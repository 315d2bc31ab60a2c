#include "window/file_dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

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
  // Its columns keep their first narrow widths whatever the dialog's size:
  // each listed folder fits the detail columns to what they show and gives
  // the name the rest.
  auto *view = dialog->findChild<QTreeView *>();
  auto *model = dialog->findChild<QFileSystemModel *>();
  if (view && model) {
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
      QHeaderView *header = view->header();
      int details = 0;
      for (int column = 1; column < header->count(); ++column) {
        view->resizeColumnToContents(column);
        if (!header->isSectionHidden(column)) details += header->sectionSize(column);
      }
      header->resizeSection(0, std::max(header->sectionSize(0),
                                        view->viewport()->width() - details));
    });
  }
}

}  // namespace oc::window
