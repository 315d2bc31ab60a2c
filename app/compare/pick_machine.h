// The compare pick as a pure state machine: the workspace's pick flag and a
// left side kept from a single pick. It says what dialog to show and, when
// a dialog ends, what follows: paths to keep accessible, a reopen after a
// pause, a comparison to open.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "model/compare_pick_kind.h"
#include "window/dialog_provider.h"

namespace oc::compare {

using oc::model::ComparePickKind;

class PickMachine {
 public:
  // The pause before the dialog for the right side opens.
  static constexpr int kReopenMs = 400;

  // The dialog ended: the paths chosen (empty when cancelled), or a failure.
  struct Failure {};
  using Ending = std::variant<QStringList, Failure>;

  struct Effects {
    QStringList retain;                     // keep access to these, in order
    std::optional<ComparePickKind> reopen;  // set the pick to this after the pause
    struct Open {
      ComparePickKind kind;
      QString left;
      QString right;
    };
    std::optional<Open> open;  // the comparison to open
  };

  // The workspace's pick changed: a new value is the kind of the pick under
  // way; none leaves it.
  void pickChanged(std::optional<ComparePickKind> pick);

  // The dialog for a pick of this kind, as things stand.
  oc::window::DialogRequest dialog(ComparePickKind pick) const;

  // The dialog ended. The caller sets the workspace's pick to none first.
  Effects finish(const Ending &ending);

  const std::optional<QString> &first() const { return first_; }
  ComparePickKind kind() const { return kind_; }

 private:
  std::optional<QString> first_;
  ComparePickKind kind_ = ComparePickKind::Files;
};

}  // namespace oc::compare
