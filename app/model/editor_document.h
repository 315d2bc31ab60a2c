// One tab: a text file being edited, an untitled text, a PDF or image being
// viewed, or a comparison of two files or two folders. It holds the text and
// what is needed to write it back, the language, the selection and the dirty
// state. Lives on the GUI thread; the workspace owns it, views and jobs hold
// QPointer.
//
// Published properties emit their own signal and changed() on every
// assignment, also of the value already held; the workspace debounces
// changed() into session saves. Plain fields notify nobody. Construction
// notifies nobody.
//
// The text: text() is the document's own copy, kept in step with the
// editor's by editorDidChange. QString shares its data on copy, and the
// next keystroke then copies the whole text to detach. A consumer of a big
// text (colouring, previews, counting, a deferred dirty check) copies it
// only after typing pauses and drops the copy as soon as it is done.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <optional>

#include "core_client.h"
#include "model/doc_kind.h"
#include "model/edit_ops.h"
#include "model/text_baseline.h"
#include "model/text_edit.h"
#include "model/utf16_range.h"

namespace oc::model {

struct Caret {
  qint64 line = 1;  // 1-based
  qint64 col = 1;   // 1-based, in UTF-16 code units
  friend bool operator==(const Caret &, const Caret &) = default;
};

class EditorDocument final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QUuid id READ id CONSTANT)
  Q_PROPERTY(std::optional<QString> path READ path WRITE setPath NOTIFY pathChanged)
  Q_PROPERTY(QString encoding READ encoding WRITE setEncoding NOTIFY encodingChanged)
  Q_PROPERTY(bool hasBom READ hasBom WRITE setHasBom NOTIFY hasBomChanged)
  Q_PROPERTY(oc::LineEnding eol READ eol WRITE setEol NOTIFY eolChanged)
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(bool isDirty READ isDirty NOTIFY isDirtyChanged)
  Q_PROPERTY(
      oc::model::Utf16Range selection READ selection WRITE setSelection NOTIFY selectionChanged)
  Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)
  Q_PROPERTY(QList<oc::model::Utf16Range> marks READ marks WRITE setMarks NOTIFY marksChanged)
  Q_PROPERTY(std::optional<QString> warning READ warning WRITE setWarning NOTIFY warningChanged)
  Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY previewChanged)
  Q_PROPERTY(bool readerMode READ readerMode WRITE setReaderMode NOTIFY readerModeChanged)
  Q_PROPERTY(qint64 refreshToken READ refreshToken WRITE setRefreshToken NOTIFY refreshTokenChanged)

 public:
  // The language is the given one, else the core's language for the path,
  // else "Plain Text". The kind is text until the creator sets another.
  EditorDocument(std::optional<QString> path, const QString &text, QString encoding, bool hasBom,
                 oc::LineEnding eol, std::optional<QString> language = std::nullopt,
                 QObject *parent = nullptr);

  // ---- fields, in their order
  QUuid id() const { return id_; }
  const std::optional<QString> &path() const { return path_; }
  void setPath(std::optional<QString> path);
  const QString &encoding() const { return encoding_; }
  void setEncoding(QString encoding);
  bool hasBom() const { return hasBom_; }
  void setHasBom(bool hasBom);
  oc::LineEnding eol() const { return eol_; }
  void setEol(oc::LineEnding eol);
  const QString &language() const { return language_; }
  void setLanguage(QString language);
  bool isDirty() const { return isDirty_; }
  Utf16Range selection() const { return selection_; }
  void setSelection(Utf16Range selection);
  qint64 revision() const { return revision_; }
  const QList<Utf16Range> &marks() const { return marks_; }
  void setMarks(QList<Utf16Range> marks);
  const std::optional<QString> &warning() const { return warning_; }
  void setWarning(std::optional<QString> warning);
  bool preview() const { return preview_; }
  void setPreview(bool preview);
  bool readerMode() const { return readerMode_; }
  void setReaderMode(bool readerMode);
  const DocKind &kind() const { return kind_; }
  void setKind(DocKind kind) { kind_ = std::move(kind); }
  qint64 refreshToken() const { return refreshToken_; }
  void setRefreshToken(qint64 token);
  // The edit channel is the signal editRequested; an editor view connects
  // to it directly and says so here.
  bool editorAttached() const { return editorAttached_; }
  void setEditorAttached(bool attached) { editorAttached_ = attached; }
  // Counts replacements of the whole text made from outside the editor:
  // an editor whose copy of the counter differs reloads.
  qint64 externalRevision() const { return externalRevision_; }
  const std::optional<Utf16Range> &pendingSelection() const { return pendingSelection_; }
  void setPendingSelection(std::optional<Utf16Range> range) { pendingSelection_ = range; }
  const QString &text() const { return text_; }
  qint64 untitledIndex() const { return untitledIndex_; }
  void setUntitledIndex(qint64 index) { untitledIndex_ = index; }

  // ---- operations
  // The editor's text after a user edit, whole. For tests and small callers;
  // the editor reports typing as a change (below).
  void editorDidChange(const QString &text);
  // The editor's change [position, position + removed) → added, as
  // QTextDocument::contentsChange reports it: applied in place, no copy of
  // the text. A change outside the text is refused (with a critical
  // message: the editor's text and this one have diverged).
  void editorDidChange(qsizetype position, qsizetype removed, QStringView added);
  // Replaces the whole text from outside the editor; the editor reloads.
  // The selection given (if any) becomes the pending one; `selection`
  // itself is left to the editor.
  void setText(const QString &text, std::optional<Utf16Range> selection = std::nullopt);
  // Pending selection and selection, then one more changed().
  void select(Utf16Range range);
  // A 1-based line with its break; lines before the first give the first,
  // lines past the end the last (the empty range at the end after a break).
  Utf16Range rangeOfLine(qint64 line) const;
  // The selected text; empty when the selection reaches past the end.
  QString selectedText() const;
  // Replaces a range within the text and selects the replacement; a range
  // reaching past the end changes nothing.
  void replace(Utf16Range range, const QString &with);
  // Routes an edit: to the attached editor (editRequested), else into the
  // text through setText with the edit's selection as the pending one. An
  // edit reaching past the end of the text was made for another text and
  // changes nothing; one that only selects only sets the pending selection.
  void apply(const TextEdit &edit);
  // The line command on the current text, selection and language, applied;
  // nothing when it does not apply.
  void perform(EditOp op);
  void notifyChanged() { emit changed(); }

  QString title() const;
  bool isMarkdown() const;
  bool isHTML() const;
  bool isCSV() const;
  bool canPreview() const;
  bool isText() const;

  // The current text becomes the saved one.
  void markSaved();
  // A new baseline when given (a text of the one character U+0000 differs
  // from any real text: the tab then reads as modified until it is saved),
  // then the dirty flag afresh.
  void restoreDirty(const std::optional<QString> &original);
  // Writes a text document to `target`, else to its path, through the
  // core's atomic save; nothing without either or for another kind. A save
  // to a target takes that path and its language. Throws the core's
  // CodeError and then changes nothing.
  void save(const std::optional<QString> &target = std::nullopt);

  // Line and column of the selection's start, clamped to the text.
  Caret caret() const;

 signals:
  void pathChanged();
  void encodingChanged();
  void hasBomChanged();
  void eolChanged();
  void languageChanged();
  void isDirtyChanged();
  void selectionChanged();
  void revisionChanged();
  void marksChanged();
  void warningChanged();
  void previewChanged();
  void readerModeChanged();
  void refreshTokenChanged();
  // After every assignment of a published property, and notifyChanged().
  void changed();
  // An edit for the attached editor to apply as one undoable change.
  void editRequested(const oc::model::TextEdit &edit);

 private:
  template <class T>
  void publish(T &field, T value, void (EditorDocument::*signal)());
  void setIsDirty(bool dirty) { publish(isDirty_, dirty, &EditorDocument::isDirtyChanged); }
  void bumpRevision() { publish(revision_, revision_ + 1, &EditorDocument::revisionChanged); }
  // Whole-text replacement shared by setText and the whole-text change.
  void replaceWhole(const QString &text);
  void recomputeDirty();
  void compareLater();

  const QUuid id_;
  std::optional<QString> path_;
  QString encoding_;
  bool hasBom_;
  oc::LineEnding eol_;
  QString language_;
  bool isDirty_ = false;
  Utf16Range selection_;
  qint64 revision_ = 0;
  QList<Utf16Range> marks_;
  std::optional<QString> warning_;
  bool preview_ = false;
  bool readerMode_ = false;
  DocKind kind_;
  qint64 refreshToken_ = 0;
  bool editorAttached_ = false;
  qint64 externalRevision_ = 0;
  std::optional<Utf16Range> pendingSelection_;
  QString text_;
  TextBaseline savedText_;
  qint64 untitledIndex_ = 0;

  // Whether text_ is known to be NFC: rechecked around each edit, and once
  // a stretch fails, false until the next whole check.
  bool textNfc_ = true;
  // Counts new baselines, so a deferred comparison against an old one is dropped.
  qint64 baselineGeneration_ = 0;
  // Deferred comparisons wait for typing to pause.
  QTimer compareTimer_;
};

}  // namespace oc::model
