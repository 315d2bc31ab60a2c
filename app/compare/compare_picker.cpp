#include "compare/compare_picker.h"

#include <QTimer>

#include "model/workspace.h"
#include "window/dialog_provider.h"

namespace oc::compare {

ComparePicker::ComparePicker(oc::model::Workspace &ws, Dialogs dialogs, QWidget *window,
                             Schedule schedule, QObject *parent)
    : QObject(parent),
      ws_(ws),
      dialogs_(std::move(dialogs)),
      window_(window),
      schedule_(std::move(schedule)) {
  if (!schedule_)
    schedule_ = [this](int ms, std::function<void()> then) {
      QTimer::singleShot(ms, Qt::PreciseTimer, this, std::move(then));
    };
  connect(&ws_, &oc::model::Workspace::comparePickChanged, this, &ComparePicker::pickChanged);
  if (ws_.comparePick()) pickChanged();
}

void ComparePicker::pickChanged() {
  machine_.pickChanged(ws_.comparePick());
  // One dialog at a time: a starter that fires while it is up changes nothing.
  if (ws_.comparePick() && !open_) present();
}

void ComparePicker::present() {
  open_ = true;
  QPointer<ComparePicker> self(this);
  dialogs_().request(window_, machine_.dialog(*ws_.comparePick()),
                     [self](const QStringList &paths) {
                       if (self) self->answered(paths);
                     });
}

void ComparePicker::answered(const QStringList &paths) {
  open_ = false;
  ws_.setComparePick(std::nullopt);
  const PickMachine::Effects effects = machine_.finish(paths);
  QStringList kept;
  for (const QString &path : effects.retain) kept << ws_.retainAccess(path);
  if (effects.reopen) {
    const ComparePickKind kind = *effects.reopen;
    QPointer<ComparePicker> self(this);
    schedule_(PickMachine::kReopenMs, [self, kind] {
      if (self) self->ws_.setComparePick(kind);
    });
  }
  if (effects.open) {
    // The paths the workspace hands back for the pair, left then right.
    const QString left = kept.value(0, effects.open->left);
    const QString right = kept.value(1, effects.open->right);
    if (effects.open->kind == ComparePickKind::Folders)
      ws_.compareFolders(left, right);
    else
      ws_.compareFiles(left, right);
  }
}

}  // namespace oc::compare
