/*
 * Keeps the stack in step with the workspace. Its signals and those of the active document end in
 * refresh(), which compares document and mode with what is shown and, if either differs, tears the
 * old arrangement down and builds the next. Editors live in editors_ until prune() or the
 * destructor deletes them; views, previews and splitters are thrown away at each teardown. An
 * editor may sit in the splitter for a while, so tearDown() has to bring it back before the
 * splitter dies.
 */
#include "window/document_pane.h"

#include <QLabel>
#include <QSplitter>

#include "editor/code_editor.h"
#include "model/editor_document.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/divider_splitter.h"

namespace oc::window {

using oc::editor::CodeEditor;
using oc::model::DocKind;
using oc::model::EditorDocument;

// The order decides: a Markdown tab with both reader mode and preview on gives View, because
// reader mode is asked first. Reader mode on a text that is not Markdown has no effect here and
// falls through to the editor rules.
DocumentPane::Mode DocumentPane::modeFor(const EditorDocument *doc) {
  if (!doc) return Mode::Nothing;
  if (!doc->isText()) return Mode::View;
  if (doc->readerMode() && doc->isMarkdown()) return Mode::View;
  if (doc->preview() && doc->canPreview()) return Mode::EditorWithPreview;
  return Mode::Editor;
}

DocumentPane::DocumentPane(oc::model::Workspace &workspace, Look look, Factory view,
                           Factory preview, QWidget *parent)
    : QStackedWidget(parent),
      workspace_(workspace),
      look_(std::move(look)),
      viewFactory_(std::move(view)),
      previewFactory_(std::move(preview)),
      empty_(new QWidget(this)) {
  addWidget(empty_);
  connect(&workspace, &oc::model::Workspace::tabsChanged, this, [this] {
    // Editors of closed tabs go first. If one of them sat in the splitter, splitEditor_ becomes
    // null by itself and tearDown() has nothing to put back.
    prune();
    follow();
  });
  connect(&workspace, &oc::model::Workspace::activeIDChanged, this, &DocumentPane::follow);
  follow();
}

DocumentPane::~DocumentPane() {
  // The splitter may hold an editor: it goes back to the stack first, so
  // that each editor is deleted once, here.
  tearDown();
  qDeleteAll(editors_);
}

// value() gives null for an id without an editor and, unlike operator[], adds no entry.
CodeEditor *DocumentPane::editorFor(const EditorDocument *doc) const {
  return doc ? editors_.value(doc->id()) : nullptr;
}

void DocumentPane::setLook(Look look) {
  // Stored first, so editors built later start with it; those already kept, hidden tabs included,
  // are changed in place.
  look_ = std::move(look);
  for (CodeEditor *editor : std::as_const(editors_)) {
    editor->setTheme(look_.theme);
    editor->setFontSize(look_.fontSize);
    editor->setWrap(look_.wrap);
  }
}

void DocumentPane::rebuildViews() {
  if (mode_ == Mode::View || mode_ == Mode::EditorWithPreview) refresh(true);
}

void DocumentPane::follow() {
  EditorDocument *active = workspace_.active();
  if (active != watched_) {
    // Drops every connection from the old document to this pane, or a tab in the background would
    // go on triggering refreshes.
    if (watched_) disconnect(watched_, nullptr, this, nullptr);
    watched_ = active;
    if (active) {
      const auto again = [this] { refresh(false); };
      connect(active, &EditorDocument::previewChanged, this, again);
      connect(active, &EditorDocument::readerModeChanged, this, again);
      connect(active, &EditorDocument::languageChanged, this, again);
    }
  }
  // Must be read before refresh(), which sets shownDoc_ to the active document. Focus moves only
  // on a real switch, so toggling the preview does not pull it into the editor.
  const bool switched = active != shownDoc_;
  refresh(switched);
  if (switched && (mode_ == Mode::Editor || mode_ == Mode::EditorWithPreview)) {
    if (CodeEditor *editor = editorFor(active)) editor->setFocus();
  }
}

void DocumentPane::prune() {
  QSet<QUuid> open;
  for (const EditorDocument *doc : workspace_.tabs()) open.insert(doc->id());
  for (auto it = editors_.begin(); it != editors_.end();) {
    if (open.contains(it.key())) {
      ++it;
      continue;
    }
    // Deleting the widget also takes it out of the stack or splitter that holds it.
    delete it.value();
    it = editors_.erase(it);
  }
}

void DocumentPane::tearDown() {
  if (split_) {
    if (splitEditor_) {
      // Undoes the minimum width set for the splitter; addWidget() then makes the stack the parent
      // again, so that deleting the splitter takes only the preview with it.
      splitEditor_->setMinimumWidth(0);
      addWidget(splitEditor_);
    }
    delete split_.data();
  }
  // For a split, view_ was the splitter just deleted, so the QPointer is null here and the delete
  // does nothing.
  delete view_.data();
  splitEditor_ = nullptr;
  preview_ = nullptr;
}

void DocumentPane::refresh(bool rebuild) {
  EditorDocument *doc = workspace_.active();
  const Mode mode = modeFor(doc);
  // Without rebuild, the same document in the same mode is left alone, which keeps a view's state
  // through unrelated signals. If the shown document was deleted and none is active, both pointers
  // are null but the modes differ, so the teardown still happens.
  if (!rebuild && doc == shownDoc_ && mode == mode_) return;
  tearDown();
  shownDoc_ = doc;
  mode_ = mode;
  switch (mode) {
    case Mode::Nothing:
      setCurrentWidget(empty_);
      break;
    case Mode::Editor:
      setCurrentWidget(ensureEditor(*doc));
      break;
    case Mode::EditorWithPreview: {
      CodeEditor *editor = ensureEditor(*doc);
      auto *split = new DividerSplitter(Qt::Horizontal, this);
      split->setChildrenCollapsible(false);
      split->setHandleWidth(1);
      editor->setMinimumWidth(kSplitMinimum);
      split->addWidget(editor);
      editor->show();  // the stack had hidden it as a page not shown
      QWidget *preview = previewFactory_ ? previewFactory_(*doc, split) : nullptr;
      // Reached when there is no factory as well as when it returns null.
      if (!preview) preview = placeholder(*doc, split);
      preview->setMinimumWidth(kSplitMinimum);
      split->addWidget(preview);
      split->setStretchFactor(0, 1);
      split->setStretchFactor(1, 1);
      split->setSizes({1 << 16, 1 << 16});  // halves, whatever the width
      addWidget(split);
      setCurrentWidget(split);
      split_ = split;
      view_ = split;
      preview_ = preview;
      splitEditor_ = editor;
      break;
    }
    case Mode::View: {
      QWidget *view = viewFactory_ ? viewFactory_(*doc, this) : nullptr;
      if (!view) view = placeholder(*doc, this);
      addWidget(view);
      setCurrentWidget(view);
      view_ = view;
      break;
    }
  }
}

CodeEditor *DocumentPane::ensureEditor(EditorDocument &doc) {
  // A new id gets a null entry, and the reference writes the editor straight into it. Nothing may
  // insert into editors_ while the reference is in use, since a growing hash moves its entries.
  CodeEditor *&editor = editors_[doc.id()];
  if (!editor) {
    editor = new CodeEditor(doc, look_.theme, look_.fontSize, look_.wrap, this);
    addWidget(editor);
  }
  return editor;
}

QWidget *DocumentPane::placeholder(EditorDocument &doc, QWidget *parent) const {
  QString kind;
  switch (doc.kind().kind()) {
    case DocKind::Case::compareFiles:
    case DocKind::Case::compareFolders:
      kind = oc::model::L::t(u"compare");
      break;
    case DocKind::Case::pdf:
      kind = QStringLiteral("PDF");
      break;
    case DocKind::Case::image:
      kind = oc::model::L::t(u"view");
      break;
    case DocKind::Case::text:
      kind = doc.readerMode() ? oc::model::L::t(u"readerMode") : oc::model::L::t(u"preview");
      break;
  }
  // Comparing /a with /b reads "/a ↔ /b"; a document without a path shows its title.
  const QString where = doc.kind().isCompare()
                            ? doc.kind().left() + QStringLiteral(" \u2194 ") + doc.kind().right()
                            : doc.path().value_or(doc.title());
  auto *label = new QLabel(kind + QStringLiteral("\n") + where, parent);
  label->setAlignment(Qt::AlignCenter);
  // Paths and titles may hold characters that look like markup; they are shown as they are.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setProperty("placeholder", true);
  return label;
}

}  // namespace oc::window
