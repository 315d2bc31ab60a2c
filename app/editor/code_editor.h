// The editor of one text document: a QPlainTextEdit that owns the document's
// QTextDocument, its gutter and its copy of the document state. It is made
// when the document is first shown and lives until its tab closes (the
// window stacks these editors, so undo, caret and scroll survive tab
// switches; re-binding one view with setDocument re-lays out every block).
//
// Typed changes reach the model incrementally (contentsChange → the model's
// editorDidChange(position, removed, added)); whole-text replacements of the
// model (a changed externalRevision) come back as a reload that replaces
// only the differing middle as one undo step. Texts the QTextDocument cannot
// hold unchanged are shown read-only as display rows.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <memory>
#include <optional>

#include "editor/display_rows.h"
#include "editor/theme.h"
#include "model/editor_document.h"
#include "model/text_edit.h"
#include "model/utf16_range.h"

namespace oc::editor {

class LineGutter;
class Highlighter;

class CodeEditor final : public QPlainTextEdit {
  Q_OBJECT

 public:
  CodeEditor(oc::model::EditorDocument &doc, EditorTheme theme, double fontSize, bool wrap,
             QWidget *parent = nullptr);
  ~CodeEditor() override;

  // Inputs of the window; each change is applied at the next update.
  void setTheme(EditorTheme theme);
  void setFontSize(double size);
  void setWrap(bool wrap);

  oc::model::EditorDocument *model() const { return doc_; }
  LineGutter &gutter() const { return *gutter_; }
  // Whether the text is shown read-only as display rows.
  bool readOnlyView() const { return readOnlyView_; }
  // Whether a sliced first load is still under way.
  bool loading() const { return loadPos_ >= 0; }
  // The number of reloads so far (the first load not counted).
  int reloadCount() const { return reloads_; }
  const EditorTheme &theme() const { return theme_; }
  Highlighter &highlighter() const { return *highlighter_; }

  // Runs the coalesced update now (tests; otherwise it runs one event-loop
  // turn after a change).
  void updateNow();

  // Texts up to this many units load in one insertion; longer ones in
  // slices of about sliceLength, one per event-loop turn.
  static constexpr qsizetype oneShotLimit = 4 * 1024 * 1024;
  static constexpr qsizetype sliceLength = 1024 * 1024;

 signals:
  // The colouring hook: colour the text after delayMs milliseconds.
  void colourRequested(int delayMs);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void inputMethodEvent(QInputMethodEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  QMimeData *createMimeDataFromSelection() const override;

 private:
  friend class LineGutter;

  void scheduleUpdate();
  void runUpdate();
  // Theme, font and gutter, then the text when it differs, then colouring.
  void load();
  void applyLook();
  void loadFresh(const QString &text);
  void loadNextSlice();
  void finishLoad();
  void replaceMiddle(const QString &text);
  void enterReadOnlyView(const QString &text);
  void applyWrap();
  void applyPendingSelection();
  void onContentsChange(int position, int removed, int added);
  void onSelectionMoved();
  void applyEdit(const oc::model::TextEdit &edit);
  void flash(int from, int to);
  void takeFocus();
  bool runTypingAid(QChar typed);
  void updateGutterGeometry();
  int textLength() const { return document()->characterCount() - 1; }
  void restartBlink();

  QPointer<oc::model::EditorDocument> doc_;
  LineGutter *gutter_ = nullptr;
  std::unique_ptr<Highlighter> highlighter_;
  QTextDocument *text_ = nullptr;

  // The inputs.
  EditorTheme theme_;
  double fontSize_;
  bool wrap_;

  // The state as of the last load, compared by the update.
  QUuid docId_;
  qint64 externalRevision_ = -1;
  double loadedFontSize_ = 0;
  std::optional<QString> themeName_;
  QString language_;
  std::optional<bool> appliedWrap_;
  QList<oc::model::Utf16Range> marks_;

  bool updatePending_ = false;
  bool firstLoadDone_ = false;
  int reloads_ = 0;
  // The model already holds the text being put in: its change reports are
  // not passed on.
  bool suspendMirror_ = false;

  // Sliced loading: the text and the next position to insert from; -1 when
  // no load runs.
  QString loadText_;
  qsizetype loadPos_ = -1;
  quint64 loadGeneration_ = 0;

  bool readOnlyView_ = false;
  DisplayRows rows_;

  // The caret is drawn here, in the theme's accent.
  QTimer blink_;
  bool caretOn_ = true;
  QTimer flashTimer_;
  QRect caretRect_;
  int gutterWidth_ = 0;
  // Edit requests that arrive while a sliced load runs wait for its end.
  QList<oc::model::TextEdit> queuedEdits_;
};

}  // namespace oc::editor
