// The workspace's find operations on the active document: all matches, the
// next or previous match, the selection as the query, go to line.
#include <algorithm>
#include <charconv>

#include "model/core_text.h"
#include "model/line_range.h"
#include "model/string_table.h"
#include "model/word.h"
#include "model/workspace.h"

namespace oc::model {

namespace {

// The active document when it holds editable text.
EditorDocument *textTab(EditorDocument *doc) { return doc && doc->isText() ? doc : nullptr; }

// The first match starting at or after position; the core reports matches
// in text order.
qsizetype firstFrom(const QList<Utf16Range> &matches, qsizetype position) {
  return std::partition_point(matches.begin(), matches.end(),
                              [&](const Utf16Range &m) { return m.location < position; }) -
         matches.begin();
}

QString decimal(qsizetype n) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, qint64(n)).ptr;
  return QString::fromLatin1(buf, end - buf);
}

}  // namespace

std::optional<QList<Utf16Range>> Workspace::findMatches(EditorDocument *document) {
  if (!document || find_->query().isEmpty()) return std::nullopt;
  oc::SearchOptions options = find_->options();
  auto &memo = findMemory_.matches;
  if (memo && memo->document == document->id() && memo->revision == document->revision() &&
      memo->options == options)
    return memo->ranges;
  std::vector<oc::TextRange> found;
  try {
    found = oc::client::findAll(toCore(document->text()), options);
  } catch (const std::exception &error) {
    report(error);
    return std::nullopt;
  }
  QList<Utf16Range> ranges;
  ranges.reserve(qsizetype(found.size()));
  for (const oc::TextRange &r : found) ranges.append(Utf16Range(r.start, r.end - r.start));
  memo = FindMemory::Matches{document->id(), document->revision(), std::move(options), ranges};
  return ranges;
}

std::optional<Utf16Range> Workspace::findScope(EditorDocument *document) const {
  const auto &scope = findMemory_.scope;
  if (!document || !scope || !find_->inSelection()) return std::nullopt;
  if (scope->document != document->id() || scope->revision != document->revision() ||
      scope->chosen != document->selection())
    return std::nullopt;
  return scope->range;
}

void Workspace::shiftFindScope(EditorDocument *document, qsizetype delta) {
  auto &scope = findMemory_.scope;
  if (!document || !scope || scope->document != document->id()) return;
  scope->range = Utf16Range(scope->range.location, scope->range.length + delta);
  scope->revision = document->revision();
  scope->chosen = document->selection();
}

void Workspace::dropFindScopeWhenOff() {
  if (!find_->inSelection()) findMemory_.scope.reset();
}

void Workspace::findStep(bool forward) {
  EditorDocument *doc = textTab(active());
  if (!doc) return;
  const std::optional<QList<Utf16Range>> all = findMatches(doc);
  if (!all) return;
  find_->remember();

  Utf16Range sel = doc->selection();
  std::optional<Utf16Range> scope = findScope(doc);
  if (!find_->inSelection()) {
    findMemory_.scope.reset();
  } else if (!scope && sel.length > 0) {
    // A fresh scope is entered from its start (forward) or its end (backward).
    scope = sel;
    findMemory_.scope = FindMemory::Scope{doc->id(), sel, doc->revision(), sel};
    sel = Utf16Range(forward ? sel.location : sel.end(), 0);
  } else if (!scope) {
    findMemory_.scope.reset();
  }

  QList<Utf16Range> inScope;
  const QList<Utf16Range> *matches = &*all;
  if (scope) {
    const qsizetype from = firstFrom(*all, scope->location);
    const qsizetype to = firstFrom(*all, scope->end());
    inScope = all->sliced(from, to - from);
    matches = &inScope;
  }
  if (matches->isEmpty()) {
    find_->setStatus(L::t(u"notFound"));
    return;
  }

  const qsizetype n = matches->size();
  const qsizetype s = sel.location;
  qsizetype k = firstFrom(*matches, s);
  if (forward) {
    // A match at the caret itself counts only from an empty selection and
    // when it is not empty: otherwise Find Next would stay where it is.
    while (k < n && (*matches)[k].location == s && !(sel.length == 0 && (*matches)[k].length > 0))
      ++k;
  } else {
    --k;
  }
  if (k < 0 || k >= n) {
    if (!find_->wrap()) {
      find_->setStatus(L::t(u"notFound"));
      return;
    }
    k = forward ? 0 : n - 1;
  }
  const Utf16Range match = (*matches)[k];
  while (k > 0 && (*matches)[k - 1] == match) --k;

  find_->setStatus(decimal(k + 1) + QStringLiteral(" / ") + decimal(n) + u' ' + L::t(u"matches"));
  if (findMemory_.scope) findMemory_.scope->chosen = match;
  doc->select(match);
}

void Workspace::useSelectionForFind() {
  EditorDocument *doc = textTab(active());
  if (!doc) return;
  const QString &text = doc->text();
  Utf16Range range = doc->selection();
  // The word rule clamps its position; a caret past the end takes nothing.
  if (range.end() > text.size()) return;
  if (range.length == 0) range = word(text, range.location);
  if (range.length == 0) return;
  find_->setQuery(text.sliced(range.location, range.length));
  find_->setMode(oc::SearchMode::Normal);
}

void Workspace::goToLine(qint64 line) {
  EditorDocument *doc = textTab(active());
  if (!doc) return;
  const QString &text = doc->text();
  qsizetype position = 0;
  for (qint64 i = 1; i < line; ++i) {
    if (position >= text.size()) break;
    position = lineRange(text, position).end;
  }
  position = std::min(position, text.size());
  doc->select(Utf16Range(lineRange(text, position).start, 0));
}

}  // namespace oc::model
