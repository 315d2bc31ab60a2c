#include "find/quick_open.h"

#include <QTimer>
#include <QVBoxLayout>

#include "model/paths.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"

namespace oc::find {

using oc::model::L;
using oc::model::Workspace;

QuickOpen::QuickOpen(Workspace &ws, QDialog &host, QWidget *parent)
    : QWidget(parent), ws_(&ws), host_(&host) {
  picker_ = new Picker<QString>(
      L::t(u"goToFile"), &QuickOpen::label, [this](const QString &entry) { open(entry); }, this);
  picker_->setDismiss([this] {
    if (host_) host_->reject();
  });
  connect(picker_, &PickerList::queryChanged, this, &QuickOpen::filter);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(picker_);
}

PickerRow QuickOpen::label(const QString &entry) {
  PickerRow row;
  row.icon = oc::window::symbolIcon(oc::window::iconName(entry));
  row.title = oc::model::lastComponent(entry);
  row.detail = oc::model::deleteLastComponent(entry);
  return row;
}

void QuickOpen::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (loadStarted_) return;
  loadStarted_ = true;
  // The sheet shows first, empty; a folder not walked yet is walked on the
  // next turn of the event loop.
  QTimer::singleShot(0, this, &QuickOpen::load);
}

void QuickOpen::load() {
  if (!ws_) return;
  QStringList listing = ws_->allFiles();
  // The folder's own listing is relative already; a full path inside the
  // folder (never one that merely shares its first letters) becomes so.
  for (QString &entry : listing) entry = ws_->relativePath(entry);
  entries_.reset(std::move(listing));
  loaded_ = true;
  // Keys typed before the listing arrived still filter it.
  filter(picker_->query());
}

void QuickOpen::filter(const QString &query) {
  if (loaded_) picker_->setItems(entries_.rows(query));
}

void QuickOpen::open(const QString &entry) {
  if (ws_) {
    const oc::model::FileNode *root = ws_->root();
    // Exactly one "/" between the folder and the entry, also for "/".
    ws_->open(root ? oc::model::appendComponent(root->path(), entry) : entry);
  }
  // Whatever the opening gave: a failure is already in the window's alert.
  if (host_) host_->accept();
}

QWidget *makeQuickOpen(Workspace &ws, QDialog &host) { return new QuickOpen(ws, host, &host); }

}  // namespace oc::find
