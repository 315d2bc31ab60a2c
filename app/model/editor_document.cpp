/*
 * Holds a tab's text and settings and works out whether the text still matches its saved baseline.
 * A text change updates text_, the NFC flag and the baseline's record, then raises the revision,
 * and recomputeDirty asks for a verdict. A deferred verdict waits on compareTimer_, is computed in
 * the thread pool on shared copies, and returns to the application's thread, where it counts only
 * if revision and baseline generation still match. Saving writes through the core, then makes the
 * current text the new baseline.
 */
#include "model/number_text.h"
#include "model/editor_document.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtGlobal>
#include <algorithm>
#include <charconv>

#include "model/canonical_text.h"
#include "model/core_text.h"
#include "model/line_range.h"
#include "model/paths.h"
#include "model/string_table.h"

namespace oc::model {
namespace {

// How long typing must pause before a big deferred comparison runs.
constexpr int kComparePauseMs = 300;

QString initialLanguage(const std::optional<QString> &path, std::optional<QString> language) {
  if (language) return std::move(*language);
  if (path) return fromCore(oc::client::languageForPath(toCore(*path)));
  return QStringLiteral("Plain Text");
}

}  // namespace

EditorDocument::EditorDocument(std::optional<QString> path, const QString &text, QString encoding,
                               bool hasBom, oc::LineEnding eol, std::optional<QString> language,
                               QObject *parent)
    : QObject(parent),
      id_(QUuid::createUuid()),
      path_(std::move(path)),
      encoding_(std::move(encoding)),
      hasBom_(hasBom),
      eol_(eol),
      language_(initialLanguage(path_, std::move(language))),
      text_(text) {
  textNfc_ = isNfc(text_);
  savedText_.resetToCurrent(text_, textNfc_);
  compareTimer_.setSingleShot(true);
  compareTimer_.setInterval(kComparePauseMs);
  connect(&compareTimer_, &QTimer::timeout, this, &EditorDocument::compareLater);
}

template <class T>
void EditorDocument::publish(T &field, T value, void (EditorDocument::*signal)()) {
  // Stored before either signal, so a slot reading the property already sees the new value.
  field = std::move(value);
  emit(this->*signal)();
  emit changed();
}

void EditorDocument::setPath(std::optional<QString> path) {
  publish(path_, std::move(path), &EditorDocument::pathChanged);
}
void EditorDocument::setEncoding(QString encoding) {
  publish(encoding_, std::move(encoding), &EditorDocument::encodingChanged);
}
void EditorDocument::setHasBom(bool hasBom) {
  publish(hasBom_, hasBom, &EditorDocument::hasBomChanged);
}
void EditorDocument::setEol(oc::LineEnding eol) { publish(eol_, eol, &EditorDocument::eolChanged); }
void EditorDocument::setLanguage(QString language) {
  publish(language_, std::move(language), &EditorDocument::languageChanged);
}
void EditorDocument::setSelection(Utf16Range selection) {
  publish(selection_, selection, &EditorDocument::selectionChanged);
}
void EditorDocument::setMarks(QList<Utf16Range> marks) {
  publish(marks_, std::move(marks), &EditorDocument::marksChanged);
}
void EditorDocument::setWarning(std::optional<QString> warning) {
  publish(warning_, std::move(warning), &EditorDocument::warningChanged);
}
void EditorDocument::setPreview(bool preview) {
  publish(preview_, preview, &EditorDocument::previewChanged);
}
void EditorDocument::setReaderMode(bool readerMode) {
  publish(readerMode_, readerMode, &EditorDocument::readerModeChanged);
}
void EditorDocument::setRefreshToken(qint64 token) {
  publish(refreshToken_, token, &EditorDocument::refreshTokenChanged);
}

// ---- the text and its dirty state

void EditorDocument::recomputeDirty() {
  // Whatever comparison was waiting concerned an earlier state. Stopping here and starting again
  // below makes each keystroke push the deferred one back by the full pause.
  compareTimer_.stop();
  switch (savedText_.compare(text_, textNfc_)) {
    case TextBaseline::Verdict::Same:
      setIsDirty(false);
      break;
    case TextBaseline::Verdict::Differs:
      setIsDirty(true);
      break;
    case TextBaseline::Verdict::Deferred:
      // Too big to compare on a keystroke: dirty until a comparison after
      // the pause says otherwise.
      setIsDirty(true);
      compareTimer_.start();
      break;
  }
}

void EditorDocument::compareLater() {
  const TextBaseline::Stretch stretch = savedText_.deferred();
  // Both numbers are needed to recognise a stale answer: typing raises the revision, whereas
  // markSaved and restoreDirty move the baseline without touching the revision.
  const qint64 revision = revision_;
  const qint64 generation = baselineGeneration_;
  QPointer<EditorDocument> self(this);
  // The copies share the texts' data; the worker drops them as soon as it
  // has its answer, and a keystroke meanwhile pays one copy to detach.
  QThreadPool::globalInstance()->start(
      [self, current = text_, saved = savedText_.text(), stretch, revision, generation]() mutable {
        const bool same = TextBaseline::sameStretch(current, saved, stretch);
        current = QString();
        saved = QString();
        // The result is posted to the application object and not to the document, which may be
        // destroyed while the worker runs; self is dereferenced only back on the application's
        // thread.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) return;  // the application is shutting down
        QMetaObject::invokeMethod(
            app,
            [self = std::move(self), same, revision, generation] {
              // A comparison started at revision 7 is dropped if typing has made it 8; that edit
              // gets its own verdict from recomputeDirty.
              if (!self || self->revision_ != revision || self->baselineGeneration_ != generation)
                return;
              self->setIsDirty(!same);
            },
            Qt::QueuedConnection);
      });
}

void EditorDocument::replaceWhole(const QString &text) {
  text_ = text;
  textNfc_ = isNfc(text_);
  savedText_.forgetAgreement();
}

void EditorDocument::editorDidChange(const QString &text) {
  replaceWhole(text);
  bumpRevision();
  recomputeDirty();
}

void EditorDocument::editorDidChange(qsizetype position, qsizetype removed, QStringView added) {
  const qsizetype oldLength = text_.size();
  // The last test subtracts instead of adding position and removed, so huge values cannot
  // overflow. With 10 units, position 8 and removed 3 is refused because 3 > 2, while position 10
  // and removed 0 passes as an append.
  if (position < 0 || removed < 0 || position > oldLength || removed > oldLength - position) {
    qCritical(
        "A change of the editor's text at %lld removing %lld lies outside the document's "
        "text of %lld units: ignored",
        static_cast<long long>(position), static_cast<long long>(removed),
        static_cast<long long>(oldLength));
    return;
  }
  text_.replace(position, removed, added.data(), added.size());
  savedText_.noteEdit(position, removed, oldLength);
  // Checking around the edit is enough only while the rest is known to be NFC. Once false, the
  // flag stays false here, even if the offending characters are deleted, until replaceWhole or
  // markSaved checks everything.
  if (textNfc_) textNfc_ = isNfcAround(text_, position, added.size());
  bumpRevision();
  recomputeDirty();
}

void EditorDocument::setText(const QString &text, std::optional<Utf16Range> selection) {
  replaceWhole(text);
  // Raised before the signals below, so a slot on revisionChanged can already tell a replacement
  // from typing.
  ++externalRevision_;
  bumpRevision();
  recomputeDirty();
  if (selection) pendingSelection_ = selection;
}

void EditorDocument::select(Utf16Range range) {
  pendingSelection_ = range;
  setSelection(range);
  notifyChanged();
}

Utf16Range EditorDocument::rangeOfLine(qint64 line) const {
  qsizetype offset = 0;
  for (qint64 i = 1; i < line; ++i) {
    if (offset >= text_.size()) break;
    offset = lineRange(text_, offset).end;
  }
  const LineSpan span = lineRange(text_, std::min(offset, text_.size()));
  return {span.start, span.length()};
}

QString EditorDocument::selectedText() const {
  if (selection_.length == 0 || selection_.end() > text_.size()) return {};
  return text_.sliced(selection_.location, selection_.length);
}

void EditorDocument::replace(Utf16Range range, const QString &with) {
  if (range.end() > text_.size()) return;
  QString next = text_;
  next.replace(range.location, range.length, with);
  setText(next, Utf16Range(range.location, with.size()));
}

// ---- what the tab is

QString EditorDocument::title() const {
  if (kind_.isCompare())
    return lastComponent(kind_.left()) + QStringLiteral(" \u2194 ") + lastComponent(kind_.right());
  if (path_) return lastComponent(*path_);
  if (untitledIndex_ < 2) return L::t(u"untitled");
  return L::t(u"untitled") + u' ' + decimalText(untitledIndex_);
}

bool EditorDocument::isMarkdown() const { return language_.startsWith(u"Markdown"); }
bool EditorDocument::isHTML() const { return language_ == u"HTML"; }
bool EditorDocument::isCSV() const { return language_ == u"CSV" || language_ == u"TSV"; }
bool EditorDocument::isText() const { return kind_.kind() == DocKind::Case::text; }
bool EditorDocument::canPreview() const {
  return isText() && (isMarkdown() || isHTML() || isCSV());
}

// ---- saving

void EditorDocument::markSaved() {
  // Makes any comparison still in the pool obsolete: its answer concerns the old baseline and
  // could otherwise mark the just saved text dirty.
  ++baselineGeneration_;
  // False can mean merely unknown, after a local check failed, so the whole text is checked once
  // more before it serves as baseline.
  if (!textNfc_) textNfc_ = isNfc(text_);
  savedText_.resetToCurrent(text_, textNfc_);
  compareTimer_.stop();
  setIsDirty(false);
}

void EditorDocument::restoreDirty(const std::optional<QString> &original) {
  if (original) {
    ++baselineGeneration_;
    savedText_.reset(*original);
  }
  recomputeDirty();
}

void EditorDocument::save(const std::optional<QString> &target) {
  if (!isText()) return;
  const std::optional<QString> &destination = target ? target : path_;
  if (!destination) return;
  oc::client::saveTextFile(toCore(*destination), toCore(text_), toCore(encoding_), hasBom_, eol_);
  if (target) {
    setPath(*target);
    setLanguage(fromCore(oc::client::languageForPath(toCore(*target))));
  }
  markSaved();
}

Caret EditorDocument::caret() const {
  const qsizetype loc = std::min(selection_.location, text_.size());
  const QStringView before = QStringView(text_).first(loc);
  const qsizetype lastBreak = before.lastIndexOf(u'\n');
  return {before.count(u'\n') + 1, loc - (lastBreak + 1) + 1};
}

}  // namespace oc::model
