/*
 * Holds the find panel's fields and turns them into the structs the core's searches take. Setters
 * go through publish, which stores first and signals second, so a connected slot already reads the
 * new value. options() and filter() build a fresh struct from the fields on each call. The history
 * is loaded from the preferences once, at construction; after that remember() puts the current
 * query at its front and writes the list back.
 */
#include "model/find_state.h"

#include "model/canonical_text.h"
#include "model/core_text.h"
#include "model/prefs.h"

namespace oc::model {

FindState::FindState(Prefs &prefs, QObject *parent)
    : QObject(parent), prefs_(prefs), history_(prefs.list(Prefs::findHistory)) {}

// T is deduced from both field and value, so a setter must pass exactly the field's type. The old
// value is not compared: a directly connected slot that sets the same field again unconditionally
// would recurse.
template <class T>
void FindState::publish(T &field, T value, void (FindState::*signal)()) {
  field = std::move(value);
  emit(this->*signal)();
}

void FindState::setVisible(bool v) { publish(visible_, v, &FindState::visibleChanged); }
void FindState::setTab(FindTab v) { publish(tab_, v, &FindState::tabChanged); }
void FindState::setQuery(QString v) { publish(query_, std::move(v), &FindState::queryChanged); }
void FindState::setReplacement(QString v) {
  publish(replacement_, std::move(v), &FindState::replacementChanged);
}
void FindState::setMode(oc::SearchMode v) { publish(mode_, v, &FindState::modeChanged); }
void FindState::setMatchCase(bool v) { publish(matchCase_, v, &FindState::matchCaseChanged); }
void FindState::setWholeWord(bool v) { publish(wholeWord_, v, &FindState::wholeWordChanged); }
void FindState::setWrap(bool v) { publish(wrap_, v, &FindState::wrapChanged); }
void FindState::setInSelection(bool v) { publish(inSelection_, v, &FindState::inSelectionChanged); }
void FindState::setDotNewline(bool v) { publish(dotNewline_, v, &FindState::dotNewlineChanged); }
void FindState::setInclude(QString v) {
  publish(include_, std::move(v), &FindState::includeChanged);
}
void FindState::setExclude(QString v) {
  publish(exclude_, std::move(v), &FindState::excludeChanged);
}
void FindState::setRespectGitignore(bool v) {
  publish(respectGitignore_, v, &FindState::respectGitignoreChanged);
}
void FindState::setIncludeHidden(bool v) {
  publish(includeHidden_, v, &FindState::includeHiddenChanged);
}
void FindState::setStatus(QString v) { publish(status_, std::move(v), &FindState::statusChanged); }
void FindState::setFolderReport(std::optional<oc::FolderSearchReport> v) {
  publish(folderReport_, std::move(v), &FindState::folderReportChanged);
}
void FindState::setSearching(bool v) { publish(searching_, v, &FindState::searchingChanged); }
void FindState::setHistory(QStringList v) {
  publish(history_, std::move(v), &FindState::historyChanged);
}

// wrap_ and inSelection_ stay out: Workspace::findStep applies them to the finished match list.
// findMatches compares these options to reuse its list, so toggling either one keeps that list
// valid.
oc::SearchOptions FindState::options() const {
  oc::SearchOptions o;
  o.pattern = toCore(query_);
  o.mode = mode_;
  o.match_case = matchCase_;
  o.whole_word = wholeWord_;
  o.dot_matches_newline = dotNewline_;
  return o;
}

oc::FolderFilter FindState::filter() const {
  oc::FolderFilter f;
  f.include = toCore(include_);
  f.exclude = toCore(exclude_);
  f.respect_gitignore = respectGitignore_;
  f.include_hidden = includeHidden_;
  return f;
}

void FindState::remember() {
  if (query_.isEmpty()) return;
  QStringList next;
  next.reserve(kHistoryCap);
  // The query counts toward the cap: with 20 other entries stored, it and the first 19 of them
  // stay and the oldest drops out.
  next.append(query_);
  for (const QString &entry : history_) {
    if (next.size() >= kHistoryCap) break;
    if (!canonicallyEqual(entry, query_)) next.append(entry);
  }
  // Must come before the comparison below, which reads the updated history_.
  setHistory(next);
  // The store writes its file through at once: repeated Find Next with the
  // pattern already first must not rewrite it on every step.
  if (prefs_.list(Prefs::findHistory) != history_) prefs_.setList(Prefs::findHistory, history_);
}

}  // namespace oc::model
