/*
 * A plain text editor widget that keeps its QTextDocument and an EditorDocument, the model, in
 * step. Typing goes out through onContentsChange(), and edits the model asks for come in through
 * applyEdit(). Other changes to the model, theme, font size or wrap are gathered into one deferred
 * runUpdate(), which reloads or only recolours. Long texts load in slices over several event loop
 * turns, and texts the editor cannot take are shown as read-only display rows whose positions are
 * mapped to the real ones. The handlers depend on suspendMirror_, readOnlyView_ and loading() to
 * tell the editor's own changes from the user's.
 */
#include "editor/code_editor.h"

#include "editor/highlighter.h"

#include <QApplication>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "editor/line_gutter.h"
#include "editor/typing_aids.h"
#include "model/editor_document.h"
#include "model/string_table.h"

namespace oc::editor {

using oc::model::EditorDocument;
using oc::model::TextEdit;
using oc::model::Utf16Range;

namespace {

// Any URL in the data is enough, even when text comes along with it.
bool hasUrlsOnly(const QMimeData *data) { return data && data->hasUrls(); }

}  // namespace

CodeEditor::CodeEditor(EditorDocument &doc, EditorTheme theme, double fontSize, bool wrap,
                       QWidget *parent)
    : QPlainTextEdit(parent), doc_(&doc), theme_(std::move(theme)), fontSize_(fontSize), wrap_(wrap) {
  text_ = new QTextDocument(this);
  // QPlainTextEdit accepts only a document with this layout, so it must be set before
  // setDocument().
  text_->setDocumentLayout(new QPlainTextDocumentLayout(text_));
  text_->setDocumentMargin(4);
  setDocument(text_);
  setUndoRedoEnabled(true);
  setTabChangesFocus(false);
  setFrameShape(QFrame::NoFrame);
  // Hides Qt's caret; paintEvent() draws its own.
  setCursorWidth(0);
  setAcceptDrops(true);

  gutter_ = new LineGutter(*this);

  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
    const int wanted = gutter_->wantedWidth();
    // A difference of one pixel is ignored, since new margins resize the viewport: from 40, a
    // wanted 41 changes nothing and 42 does.
    if (std::abs(wanted - gutterWidth_) > 1) {
      gutterWidth_ = wanted;
      updateGutterGeometry();
    }
    if (dy != 0) gutter_->scroll(0, dy);
    else gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  });
  connect(text_, &QTextDocument::contentsChange, this, &CodeEditor::onContentsChange);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::onSelectionMoved);
  connect(this, &QPlainTextEdit::selectionChanged, this, &CodeEditor::onSelectionMoved);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::restartBlink);

  // cursorFlashTime() covers a whole on and off cycle, so half of it is one phase: 1000 ms gives a
  // toggle every 500 ms. The phase is never shorter than 100 ms.
  blink_.setInterval(std::max(QApplication::cursorFlashTime() / 2, 100));
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    viewport()->update(caretRect_.adjusted(-1, -1, 1, 1));
  });
  flashTimer_.setSingleShot(true);
  flashTimer_.setInterval(500);
  connect(&flashTimer_, &QTimer::timeout, this, [this] { setExtraSelections({}); });

  connect(&doc, &EditorDocument::changed, this, &CodeEditor::scheduleUpdate);
  connect(&doc, &EditorDocument::editRequested, this, &CodeEditor::applyEdit);
  doc.setEditorAttached(true);

  // The highlighter must exist before load() below, which either emits colourRequested or clears
  // it.
  highlighter_ = std::make_unique<Highlighter>(*this, *text_);
  connect(this, &CodeEditor::colourRequested, highlighter_.get(), &Highlighter::rehighlight);

  gutterWidth_ = gutter_->wantedWidth();
  updateGutterGeometry();
  load();
  // The first update applies wrap and a pending selection; it does not
  // reload, since the load above stored the document's values.
  scheduleUpdate();
}

// The highlighter goes first because it refers to the editor and its document. The new generation
// makes a waiting slice timer stale, and text_ is disconnected because, as a child, it is
// destroyed only after this body, when its signals must no longer reach the editor. The model may
// be gone already.
CodeEditor::~CodeEditor() {
  highlighter_.reset();
  ++loadGeneration_;
  disconnect(text_, nullptr, this, nullptr);
  if (doc_) {
    disconnect(doc_, nullptr, this, nullptr);
    doc_->setEditorAttached(false);
  }
}

void CodeEditor::setTheme(EditorTheme theme) {
  theme_ = std::move(theme);
  scheduleUpdate();
}

void CodeEditor::setFontSize(double size) {
  fontSize_ = size;
  scheduleUpdate();
}

void CodeEditor::setWrap(bool wrap) {
  wrap_ = wrap;
  scheduleUpdate();
}

// Several setters called in one event loop turn lead to a single update. The timer checks the flag
// again because updateNow() may have done the work in the meantime.
void CodeEditor::scheduleUpdate() {
  if (updatePending_) return;
  updatePending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (updatePending_) runUpdate();
  });
}

void CodeEditor::updateNow() { runUpdate(); }

void CodeEditor::runUpdate() {
  updatePending_ = false;
  if (!doc_) return;
  // Any of these differences needs the text or the look set up again. The user's own typing does
  // not get here, because onContentsChange() takes over the model's revision after each report. A
  // change of marks alone only recolours.
  const bool reload = docId_ != doc_->id() || externalRevision_ != doc_->externalRevision() ||
                      loadedFontSize_ != fontSize_ || themeName_ != theme_.name ||
                      language_ != doc_->language();
  if (reload) {
    ++reloads_;
    load();
  } else if (marks_ != doc_->marks()) {
    marks_ = doc_->marks();
    if (!readOnlyView_) emit colourRequested(0);
  }
  if (appliedWrap_ != wrap_) {
    appliedWrap_ = wrap_;
    applyWrap();
  }
  applyPendingSelection();
}

void CodeEditor::applyLook() {
  QPalette pal = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(group, QPalette::Base, theme_.background);
    pal.setColor(group, QPalette::Text, theme_.foreground);
    pal.setColor(group, QPalette::Highlight, theme_.findMatch);
    // No brush keeps the token colours visible under the selection.
    pal.setBrush(group, QPalette::HighlightedText, QBrush(Qt::NoBrush));
  }
  setPalette(pal);
  setFont(EditorTheme::font(fontSize_));
  // The gutter needs its new font size before it is asked for its width.
  gutter_->setEditorFontSize(fontSize_);
  gutter_->setColours(theme_.gutter, theme_.gutterText);
  gutterWidth_ = gutter_->wantedWidth();
  updateGutterGeometry();
  gutter_->update();
}

// Stores the values it loads first, so that the next runUpdate() finds no difference. It then
// takes one of four ways: the read-only view, back from that view to the editor, a fresh load, or
// a replacement of just the changed stretch.
void CodeEditor::load() {
  docId_ = doc_->id();
  externalRevision_ = doc_->externalRevision();
  loadedFontSize_ = fontSize_;
  themeName_ = theme_.name;
  language_ = doc_->language();
  marks_ = doc_->marks();
  applyLook();

  const QString &text = doc_->text();
  if (needsReadOnlyView(text)) {
    enterReadOnlyView(text);
    return;
  }
  if (readOnlyView_) {
    // The text fits the editor again: back to the editable editor.
    readOnlyView_ = false;
    rows_ = DisplayRows();
    setReadOnly(false);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    // Removes only the warning that the read-only view set; any other one stays.
    if (doc_->warning() == oc::model::L::t(u"readOnlyView")) doc_->setWarning(std::nullopt);
    doc_->setEditorAttached(true);
    loadFresh(text);
    return;
  }
  // replaceMiddle() compares with the document's present content, so it needs a finished load. A
  // load still under way is started over with the new text.
  if (!firstLoadDone_ || loading()) {
    loadFresh(text);
    return;
  }
  replaceMiddle(text);
  emit colourRequested(0);
}

// Fills the document from nothing. The new generation cancels slices of an earlier load, and
// switching undo off clears its history, so the user cannot undo back into the empty or previous
// text. The mirror is suspended for each change because the model already has this text.
void CodeEditor::loadFresh(const QString &text) {
  ++loadGeneration_;
  suspendMirror_ = true;
  text_->setUndoRedoEnabled(false);
  QTextCursor all(text_);
  all.select(QTextCursor::Document);
  all.removeSelectedText();
  suspendMirror_ = false;
  if (text.size() <= oneShotLimit) {
    suspendMirror_ = true;
    QTextCursor(text_).insertText(text);
    suspendMirror_ = false;
    finishLoad();
    return;
  }
  // The slices work on a kept copy, as the model's text may change between two event loop turns.
  // The editor is read-only until finishLoad().
  loadText_ = text;
  loadPos_ = 0;
  setReadOnly(true);
  loadNextSlice();
}

void CodeEditor::loadNextSlice() {
  qsizetype end = std::min(loadPos_ + sliceLength, loadText_.size());
  if (end < loadText_.size()) {
    // A slice is extended to just after the next newline, so each one ends with a whole line: if
    // it would end at 100 and the next newline is at 120, it ends at 121. Without a further
    // newline it takes the rest of the text.
    const qsizetype lineEnd = loadText_.indexOf(u'\n', end);
    end = lineEnd < 0 ? loadText_.size() : lineEnd + 1;
  }
  suspendMirror_ = true;
  QTextCursor at(text_);
  at.movePosition(QTextCursor::End);
  at.insertText(QStringView(loadText_).mid(loadPos_, end - loadPos_).toString());
  suspendMirror_ = false;
  loadPos_ = end;
  if (loadPos_ >= loadText_.size()) {
    finishLoad();
    return;
  }
  // A timer left from an earlier load sees another generation and does nothing; otherwise it would
  // push the new load forward a second time.
  const quint64 generation = loadGeneration_;
  QTimer::singleShot(0, this, [this, generation] {
    if (generation == loadGeneration_ && loading()) loadNextSlice();
  });
}

// Ends the load before anything else, because onSelectionMoved() does nothing and applyEdit()
// queues for as long as loading() holds. Undo comes back only now, so the history starts with the
// loaded text.
void CodeEditor::finishLoad() {
  loadPos_ = -1;
  loadText_ = QString();
  text_->setUndoRedoEnabled(true);
  setReadOnly(false);
  firstLoadDone_ = true;
  setTextCursor(QTextCursor(text_));
  onSelectionMoved();
  gutter_->update();
  emit colourRequested(0);
  // The queue is emptied before it is replayed, in order, so the loop runs over a list that
  // applyEdit() cannot touch.
  const auto queued = std::exchange(queuedEdits_, {});
  for (const TextEdit &edit : queued) applyEdit(edit);
  if (doc_ && doc_->pendingSelection()) scheduleUpdate();
}

// Replaces only what differs between the document and the new text, so the rest keeps its blocks
// and the change is one undo step. From "abcXdef" to "abcYYdef" the common prefix is 3 and the
// suffix 3, so positions 3 to 4 are replaced by "YY".
void CodeEditor::replaceMiddle(const QString &text) {
  const int oldLength = textLength();
  const int caret = textCursor().selectionStart();
  const qsizetype newLength = text.size();

  // The common prefix, block by block, so only the changed stretch is read.
  qsizetype prefix = 0;
  for (QTextBlock b = text_->begin(); b.isValid(); b = b.next()) {
    const QString bt = b.text();
    qsizetype k = 0;
    while (k < bt.size() && prefix + k < newLength && text[prefix + k] == bt[k]) ++k;
    prefix += k;
    // Stops at the first difference, and also at the last block, which has no newline after it to
    // compare.
    if (k < bt.size() || !b.next().isValid()) break;
    if (prefix < newLength && text[prefix] == u'\n') ++prefix;
    else break;
  }
  // The common suffix, not overlapping the prefix in either text.
  const qsizetype maxSuffix = std::min<qsizetype>(oldLength, newLength) - prefix;
  // The limit keeps prefix and suffix apart. From "aa" to "aaa" the prefix is 2, which leaves 2 -
  // 2 = 0 for the suffix, and one "a" is inserted at 2; without the limit the same letters would
  // be counted twice.
  qsizetype suffix = 0;
  for (QTextBlock b = text_->lastBlock(); b.isValid(); b = b.previous()) {
    const QString bt = b.text();
    qsizetype k = 0;
    while (k < bt.size() && suffix + k < maxSuffix &&
           text[newLength - 1 - suffix - k] == bt[bt.size() - 1 - k])
      ++k;
    suffix += k;
    if (k < bt.size() || !b.previous().isValid()) break;
    if (suffix < maxSuffix && text[newLength - 1 - suffix] == u'\n') ++suffix;
    else break;
  }
  if (prefix + suffix == oldLength && prefix + suffix == newLength) return;

  // The model holds the new text already: the change is not reported back.
  suspendMirror_ = true;
  QTextCursor edit(text_);
  edit.beginEditBlock();
  edit.setPosition(int(prefix));
  edit.setPosition(int(oldLength - suffix), QTextCursor::KeepAnchor);
  const QString middle = text.mid(prefix, newLength - suffix - prefix);
  if (middle.isEmpty()) edit.removeSelectedText();
  else edit.insertText(middle);
  edit.endEditBlock();
  suspendMirror_ = false;

  QTextCursor at(text_);
  // The caret keeps its old offset and is only held within the new length; it does not move along
  // with text inserted before it.
  at.setPosition(int(std::min<qsizetype>(caret, newLength)));
  setTextCursor(at);
  // The edit may have moved the caret already, unreported while suspended.
  onSelectionMoved();
  gutter_->update();
}

// Shows a text as display rows instead of the editable text. It also ends any load under way and
// drops queued edits, which applyEdit() would ignore in this view anyway. From here on, positions
// in the widget are display positions and go through rows_ before they meet the model.
void CodeEditor::enterReadOnlyView(const QString &text) {
  ++loadGeneration_;
  loadPos_ = -1;
  loadText_ = QString();
  queuedEdits_.clear();
  readOnlyView_ = true;
  highlighter_->clear();
  rows_ = DisplayRows(text);
  suspendMirror_ = true;
  text_->setUndoRedoEnabled(false);
  QTextCursor all(text_);
  all.select(QTextCursor::Document);
  all.insertText(rows_.display());
  setTextCursor(QTextCursor(text_));
  suspendMirror_ = false;
  firstLoadDone_ = true;
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Model changes arrive as reloads, which choose the view afresh.
  doc_->setEditorAttached(false);
  // A warning that is already there is kept.
  if (!doc_->warning()) doc_->setWarning(oc::model::L::t(u"readOnlyView"));
  gutterWidth_ = gutter_->wantedWidth();
  updateGutterGeometry();
  gutter_->update();
  onSelectionMoved();
}

void CodeEditor::applyWrap() {
  if (wrap_) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  } else {
    setLineWrapMode(QPlainTextEdit::NoWrap);
  }
}

void CodeEditor::applyPendingSelection() {
  if (!doc_ || loading()) return;  // waits for the end of the load
  const auto pending = doc_->pendingSelection();
  if (!pending) return;
  // Taken out of the model before it is used, so the next update does not select it again.
  doc_->setPendingSelection(std::nullopt);
  const qsizetype n = readOnlyView_ ? doc_->text().size() : textLength();
  const qsizetype from = std::min(pending->location, n);
  // Cuts the range to the text: with 10 characters, location 8 and length 5 give 8 and 2, while
  // location 12 gives 10 and 0. In the read-only view the limit is the model's length, as the
  // mapping to display positions comes later.
  const qsizetype length = std::min(pending->length, std::max<qsizetype>(0, n - pending->location));
  QTimer::singleShot(0, this, [this, from, length] {
    if (!doc_ || loading()) return;
    qsizetype a = from, b = from + length;
    if (readOnlyView_) {
      a = rows_.displayPosition(a);
      b = rows_.displayPosition(b);
    }
    // Measured again, since the text may have become shorter before this timer ran.
    const int n = textLength();
    QTextCursor sel(text_);
    sel.setPosition(int(std::min<qsizetype>(a, n)));
    sel.setPosition(int(std::min<qsizetype>(b, n)), QTextCursor::KeepAnchor);
    setTextCursor(sel);
    ensureCursorVisible();
    flash(sel.selectionStart(), sel.selectionEnd());
    if (window()->isVisible()) takeFocus();
  });
}

// A find or replace run from a text field of this window (the find strip's
// query) leaves the keyboard there: the next Return must step again, not
// type over the match just selected here.
void CodeEditor::takeFocus() {
  QWidget *focus = QApplication::focusWidget();
  if (focus && focus != this && focus->window() == window() && qobject_cast<QLineEdit *>(focus)) return;
  setFocus();
}

void CodeEditor::flash(int from, int to) {
  QTextEdit::ExtraSelection mark;
  mark.cursor = QTextCursor(text_);
  mark.cursor.setPosition(from);
  mark.cursor.setPosition(to, QTextCursor::KeepAnchor);
  mark.format.setBackground(theme_.accent);
  setExtraSelections({mark});
  // Starting a running timer restarts it, so a second flash gets its full time.
  flashTimer_.start();
}

// Reports a change made in the widget to the model. The model still holds the old text here, so
// `removed` is limited by the model's length and `added` by the document's. Changes made by a load
// are left out by the first check.
void CodeEditor::onContentsChange(int position, int removed, int added) {
  if (suspendMirror_ || readOnlyView_ || loading() || !doc_) return;
  const QString &model = doc_->text();
  // Qt's reports can count the final paragraph separator, which is not
  // part of the text.
  removed = int(std::clamp<qsizetype>(removed, 0, std::max<qsizetype>(0, model.size() - position)));
  added = std::clamp(added, 0, std::max(0, textLength() - position));
  QString addedText;
  if (added > 0) {
    QTextCursor read(text_);
    read.setPosition(position);
    read.setPosition(position + added, QTextCursor::KeepAnchor);
    addedText = read.selectedText();
    // selectedText() separates blocks with U+2029, while the model uses a newline.
    addedText.replace(QChar::ParagraphSeparator, u'\n');
  }
  // A recolouring reports its stretch as removed and added again.
  if (removed == added && QStringView(model).mid(position, removed) == addedText) return;
  doc_->editorDidChange(position, removed, addedText);
  // Checked again because the report may have led to the model being destroyed.
  if (!doc_) return;
  // Takes over the revision after our own report, so that runUpdate() does not see it as a change
  // from outside and reload.
  externalRevision_ = doc_->externalRevision();
  gutter_->update();
  emit colourRequested(120);
}

void CodeEditor::onSelectionMoved() {
  if (suspendMirror_ || !doc_ || loading()) return;
  const QTextCursor c = textCursor();
  qsizetype anchor = c.anchor(), position = c.position();
  if (readOnlyView_) {
    anchor = rows_.realPosition(anchor);
    position = rows_.realPosition(position);
  }
  // The model gets a start and a length without direction: anchor 9 and position 4 give start 4
  // and length 5.
  const Utf16Range range(std::min(anchor, position), std::abs(position - anchor));
  if (range != doc_->selection()) doc_->setSelection(range);
}

// Carries out an edit the model asked for. The mirror is not suspended here: the change runs
// through onContentsChange(), and that is how it gets into the model's text.
void CodeEditor::applyEdit(const TextEdit &edit) {
  if (readOnlyView_) return;
  if (loading()) {
    queuedEdits_.append(edit);
    return;
  }
  const int n = textLength();
  if (edit.range.end() > n) return;  // made for another text
  const int location = int(edit.range.location);
  if (edit.range.length > 0 || !edit.replacement.isEmpty()) {
    // The edit block makes removal and insertion one undo step.
    QTextCursor change(text_);
    change.beginEditBlock();
    change.setPosition(location);
    change.setPosition(int(edit.range.end()), QTextCursor::KeepAnchor);
    if (edit.replacement.isEmpty()) change.removeSelectedText();
    else change.insertText(edit.replacement);
    change.endEditBlock();
  }
  const qsizetype m = textLength();
  const qsizetype from = std::min(edit.selection.location, m);
  const qsizetype length = std::min(edit.selection.length, std::max<qsizetype>(0, m - edit.selection.location));
  QTextCursor sel(text_);
  sel.setPosition(int(from));
  sel.setPosition(int(from + length), QTextCursor::KeepAnchor);
  setTextCursor(sel);
  ensureCursorVisible();
  takeFocus();
}

// Applies the aid for a typed character, if there is one. False means nothing was touched and the
// caller must handle the key as usual. An aid with an empty range and no text only moves the
// caret.
bool CodeEditor::runTypingAid(QChar typed) {
  const QTextCursor c = textCursor();
  const auto aid = typingAid(*text_, c.selectionStart(), c.selectionEnd(), typed);
  if (!aid) return false;
  QTextCursor change(text_);
  if (aid->from != aid->to || !aid->insert.isEmpty()) {
    change.beginEditBlock();
    change.setPosition(aid->from);
    change.setPosition(aid->to, QTextCursor::KeepAnchor);
    change.insertText(aid->insert);
    change.endEditBlock();
  }
  change.setPosition(aid->caret);
  setTextCursor(change);
  ensureCursorVisible();
  return true;
}

void CodeEditor::keyPressEvent(QKeyEvent *event) {
  if (!isReadOnly()) {
    // Shift and the keypad flag are masked out, so Shift+Return and the keypad's Enter work like
    // Return, while Ctrl+Return goes to the base class.
    const auto mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
      if (runTypingAid(u'\n')) {
        event->accept();
        return;
      }
    }
    const QString typed = event->text();
    // Alt is not excluded, since some keyboard layouts need it to type characters.
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
        runTypingAid(typed[0])) {
      event->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CodeEditor::inputMethodEvent(QInputMethodEvent *event) {
  // Input methods (Vietnamese ones among them) commit typed characters this way.
  if (!isReadOnly() && event->preeditString().isEmpty() && event->replacementLength() == 0 &&
      event->commitString().size() == 1) {
    const QChar typed = event->commitString()[0];
    const QTextCursor c = textCursor();
    // Asks for the aid before changing anything, so that the pre-edit is ended only when the aid
    // will take the character; otherwise the base class gets the event untouched.
    if (typingAid(*text_, c.selectionStart(), c.selectionEnd(), typed)) {
      QInputMethodEvent clearPreedit;  // ends any pre-edit shown so far
      QPlainTextEdit::inputMethodEvent(&clearPreedit);
      runTypingAid(typed);
      event->accept();
      return;
    }
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void CodeEditor::resizeEvent(QResizeEvent *event) {
  if (lineWrapMode() == QPlainTextEdit::NoWrap) {
    // Without wrap the layout does not depend on the width; an unchanged
    // width keeps the base class from laying out every block again.
    QResizeEvent same(event->size(), QSize(event->size().width(), event->oldSize().height()));
    QPlainTextEdit::resizeEvent(&same);
  } else {
    QPlainTextEdit::resizeEvent(event);
  }
  updateGutterGeometry();
}

// The left viewport margin makes the room that the gutter covers, so both must use the same width.
void CodeEditor::updateGutterGeometry() {
  setViewportMargins(gutterWidth_, 0, 0, 0);
  const QRect cr = contentsRect();
  gutter_->setGeometry(cr.left(), cr.top(), gutterWidth_, cr.height());
}

void CodeEditor::paintEvent(QPaintEvent *event) {
  QPlainTextEdit::paintEvent(event);
  if (isReadOnly() || !hasFocus()) return;
  // Qt would draw the caret in the text colour; it is the accent here.
  const QRect r = cursorRect();
  // Kept up to date even in the off phase, because the blink timer and restartBlink() repaint just
  // this rectangle.
  caretRect_ = QRect(r.left(), r.top(), 2, r.height());
  if (!caretOn_) return;
  QPainter painter(viewport());
  painter.fillRect(caretRect_, theme_.accent);
}

// Repaints the caret's old place, then shows it at the new one at once, so it stays visible while
// it moves. The second area is the 2 pixel caret with one pixel on each side. The timer runs only
// with focus.
void CodeEditor::restartBlink() {
  viewport()->update(caretRect_.adjusted(-1, -1, 1, 1));
  caretOn_ = true;
  if (hasFocus()) blink_.start();
  const QRect r = cursorRect();
  viewport()->update(QRect(r.left() - 1, r.top() - 1, 4, r.height() + 2));
}

void CodeEditor::focusInEvent(QFocusEvent *event) {
  QPlainTextEdit::focusInEvent(event);
  restartBlink();
}

void CodeEditor::focusOutEvent(QFocusEvent *event) {
  QPlainTextEdit::focusOutEvent(event);
  blink_.stop();
  // Repaints the caret's place so it disappears; paintEvent() draws none without focus.
  viewport()->update(caretRect_.adjusted(-1, -1, 1, 1));
}

// A dropped file is the window's to open, not text to insert.
void CodeEditor::dragEnterEvent(QDragEnterEvent *event) {
  if (hasUrlsOnly(event->mimeData())) return event->ignore();
  QPlainTextEdit::dragEnterEvent(event);
}

void CodeEditor::dragMoveEvent(QDragMoveEvent *event) {
  if (hasUrlsOnly(event->mimeData())) return event->ignore();
  QPlainTextEdit::dragMoveEvent(event);
}

void CodeEditor::dropEvent(QDropEvent *event) {
  if (hasUrlsOnly(event->mimeData())) return event->ignore();
  QPlainTextEdit::dropEvent(event);
}

QMimeData *CodeEditor::createMimeDataFromSelection() const {
  // The model's own text: the document's fragment export would turn NBSP
  // into a space, and in the read-only view the display rows are not the text.
  const QTextCursor c = textCursor();
  qsizetype from = c.selectionStart(), to = c.selectionEnd();
  // The selection is in display positions here and must be mapped back before it can index the
  // model's text.
  if (readOnlyView_) {
    from = rows_.realPosition(from);
    to = rows_.realPosition(to);
  }
  auto *data = new QMimeData;
  if (doc_) data->setText(doc_->text().mid(from, to - from));
  return data;
}

}  // namespace oc::editor
