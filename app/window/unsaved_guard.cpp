#include "window/unsaved_guard.h"

#include "model/editor_document.h"
#include "model/workspace.h"

namespace oc::window {

UnsavedGuard::UnsavedGuard(oc::model::Workspace &workspace, Answerer answerer, SaveAs saveAs)
    : workspace_(workspace), answerer_(std::move(answerer)), saveAs_(std::move(saveAs)) {}

void UnsavedGuard::ask(oc::model::EditorDocument *doc, std::function<void()> action) {
  if (!doc || !doc->isDirty() || !answerer_) {
    if (action) action();
    return;
  }
  // The document may close while the question is open: the action then has
  // nothing left to protect and is dropped.
  QPointer<oc::model::EditorDocument> target(doc);
  answerer_(*doc, [this, target, action = std::move(action)](Answer answer) {
    if (!target || answer == Answer::Cancel) return;
    if (answer == Answer::Discard) {
      if (action) action();
      return;
    }
    if (!target->path()) {
      if (!saveAs_) return;
      saveAs_(*target, [target, action](bool written) {
        if (target && written && !target->isDirty() && action) action();
      });
      return;
    }
    workspace_.save(target.data());
    if (target && !target->isDirty() && action) action();
  });
}

}  // namespace oc::window
