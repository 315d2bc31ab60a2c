// Asks before unsaved text is dropped: every close, reload and reopen of a
// document goes through ask(). A clean document's action runs at once; a
// dirty one's after the user chose Save (and the save left it clean) or
// Don't Save. The answerer is replaceable so tests answer without a dialog.
#pragma once

#include <QPointer>
#include <functional>

class QWidget;

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class UnsavedGuard {
 public:
  enum class Answer { Save, Discard, Cancel };
  // Gets the user's answer for a dirty document, then calls `reply` (possibly later).
  using Answerer = std::function<void(oc::model::EditorDocument &doc, std::function<void(Answer)> reply)>;
  // Saves an untitled document through Save As; `done(true)` once it is written.
  using SaveAs = std::function<void(oc::model::EditorDocument &doc, std::function<void(bool)> done)>;

  UnsavedGuard(oc::model::Workspace &workspace, Answerer answerer, SaveAs saveAs);

  void ask(oc::model::EditorDocument *doc, std::function<void()> action);

  void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }
  void setSaveAs(SaveAs saveAs) { saveAs_ = std::move(saveAs); }

 private:
  oc::model::Workspace &workspace_;
  Answerer answerer_;
  SaveAs saveAs_;
};

}  // namespace oc::window
