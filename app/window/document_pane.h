// The pane of the active tab. Every text document gets one CodeEditor,
// kept by document id from its first showing until its tab closes, so undo
// history, caret and scroll survive tab switches and rebuilt chrome. Other
// tabs (compare, PDF, image, a Markdown tab in reader mode) get a view built
// anew on each activation; a text tab with its preview on gets its editor
// and the preview side by side.
#pragma once

#include <QHash>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QUuid>
#include <functional>

#include "editor/theme.h"
#include "model/editor_document.h"

namespace oc::editor {
class CodeEditor;
}
namespace oc::model {
class Workspace;
}

namespace oc::window {

class DocumentPane final : public QStackedWidget {
  Q_OBJECT

 public:
  static constexpr int kSplitMinimum = 200;

  struct Look {
    oc::editor::EditorTheme theme;
    double fontSize = 13;
    bool wrap = false;
  };
  // Builds a view or preview for a document; null leaves the placeholder.
  using Factory = std::function<QWidget *(oc::model::EditorDocument &, QWidget *parent)>;

  // What the pane shows for a document, by the first rule that holds.
  enum class Mode { Nothing, Editor, EditorWithPreview, View };
  static Mode modeFor(const oc::model::EditorDocument *doc);

  DocumentPane(oc::model::Workspace &workspace, Look look, Factory view, Factory preview,
               QWidget *parent = nullptr);
  ~DocumentPane() override;

  oc::editor::CodeEditor *editorFor(const oc::model::EditorDocument *doc) const;
  void setLook(Look look);
  const Look &look() const { return look_; }
  Mode mode() const { return mode_; }
  // The shown view of a non-editor tab, or the side-by-side splitter.
  QWidget *view() const { return view_; }
  QSplitter *split() const { return split_; }
  QWidget *preview() const { return preview_; }
  // Views and previews hold texts of their own: built again in the new language.
  void rebuildViews();

 private:
  void follow();
  void prune();
  void refresh(bool rebuild);
  void tearDown();
  oc::editor::CodeEditor *ensureEditor(oc::model::EditorDocument &doc);
  QWidget *placeholder(oc::model::EditorDocument &doc, QWidget *parent) const;

  oc::model::Workspace &workspace_;
  Look look_;
  Factory viewFactory_;
  Factory previewFactory_;
  QHash<QUuid, oc::editor::CodeEditor *> editors_;
  QWidget *empty_;
  QPointer<oc::model::EditorDocument> shownDoc_;
  QPointer<oc::model::EditorDocument> watched_;
  Mode mode_ = Mode::Nothing;
  QPointer<QWidget> view_;
  QPointer<QSplitter> split_;
  QPointer<QWidget> preview_;
  QPointer<oc::editor::CodeEditor> splitEditor_;
};

}  // namespace oc::window
