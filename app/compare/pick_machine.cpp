/*
 * Turns one or two dialogs into the left and right paths of a comparison. Two paths from one
 * dialog settle the pair at once; a single path is kept in first_ and a reopen is requested, and
 * the next single path becomes the right side.
 */
#include "compare/pick_machine.h"

#include "model/string_table.h"

namespace oc::compare {

using oc::model::L;
using oc::window::DialogRequest;

void PickMachine::pickChanged(std::optional<ComparePickKind> pick) {
  if (pick) kind_ = *pick;
}

DialogRequest PickMachine::dialog(ComparePickKind pick) const {
  DialogRequest r;
  const bool folders = pick == ComparePickKind::Folders;
  // Qt's folder dialog takes one folder, so its first message cannot offer
  // choosing both at once.
  r.mode = folders ? DialogRequest::Mode::Directory : DialogRequest::Mode::ExistingFiles;
  r.showDirsOnly = folders;
  if (first_) {
    r.title = L::t(u"pickRight");
    r.acceptLabel = L::t(u"compare");
  } else {
    r.title = folders ? L::t(u"pickLeftFolder") : L::t(u"pickLeft");
    r.acceptLabel = L::t(u"pickLeftButton");
  }
  return r;
}

PickMachine::Effects PickMachine::finish(const Ending &ending) {
  Effects effects;
  // The workspace's pick is already none here, so the kind comes from the last value pickChanged
  // stored.
  const ComparePickKind k = kind_;
  if (std::holds_alternative<Failure>(ending)) {
    // A failure drops the kept left side, whereas a cancelled dialog, an empty list, leaves it.
    first_.reset();
    return effects;
  }
  const QStringList &paths = std::get<QStringList>(ending);
  QString left, right;
  if (paths.size() == 1 && !first_) {
    first_ = paths.front();
    effects.retain << paths.front();
    effects.reopen = k;
    return effects;
  }
  if (paths.size() == 1) {
    // Reading first_ also empties it, so the next pick starts again from the left side.
    left = *std::exchange(first_, std::nullopt);
    right = paths.front();
  } else if (paths.size() >= 2) {
    left = paths[0];
    right = paths[1];
  } else {
    return effects;
  }
  effects.retain << left << right;
  effects.open = Effects::Open{k, left, right};
  return effects;
}

}  // namespace oc::compare
