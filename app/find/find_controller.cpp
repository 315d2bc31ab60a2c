/*
 * Carries out find and replace for the active text tab and for the open folder. Work on the tab
 * runs at once on the calling thread; folder work runs on a pool thread with copies of its inputs
 * and reports back through a Ticket, whose queued calls arrive on the controller's thread. tasks_
 * holds the tickets still at work, while currentSearch_ names the one search whose results count.
 * The result rows normally mirror the folder report kept in FindState, except while a running
 * search has put its own rows there.
 */
#include "find/find_controller.h"

#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <mutex>

#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/find_state.h"
#include "model/number_text.h"
#include "model/string_table.h"
#include "model/text_edit.h"
#include "model/workspace.h"

namespace oc::find {

using oc::model::decimalText;
using oc::model::EditorDocument;
using oc::model::fromCore;
using oc::model::L;
using oc::model::TextEdit;
using oc::model::toCore;
using oc::model::Utf16Range;

// One folder task as its worker sees it: where to send its outcome, and
// whether a newer search has taken its place. The controller clears the
// target under the lock when it goes, so a worker never posts to a
// controller that is gone.
struct FindController::Ticket {
  explicit Ticket(FindController *c) : target(c) {}

  // The lock covers both the test and the queuing, so the destructor cannot clear the target
  // between them. The call is only queued here, so the lock is never held while the controller
  // handles a result.
  template <class F>
  void post(F &&f) {
    std::lock_guard<std::mutex> lock(mu);
    if (target) QMetaObject::invokeMethod(target, std::forward<F>(f), Qt::QueuedConnection);
  }

  // Guards target against the destructor; stop is atomic and is read without it.
  std::mutex mu;
  FindController *target;
  std::atomic<bool> stop{false};
};

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// "42 matches · 7/120 in files"
QString counts(uint64_t matches, uint64_t files, uint64_t searched) {
  return decimalText(qint64(matches)) + u' ' + L::t(u"matches") + kDot + decimalText(qint64(files)) +
         u'/' + decimalText(qint64(searched)) + u' ' + L::t(u"inFiles");
}

// The exception was caught on a worker thread and carried over as a pointer. Throwing it again
// here gives back its type, so the workspace can report it as it would any other.
void reportError(oc::model::Workspace &ws, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception &e) {
    ws.report(e);
  } catch (...) {
    ws.report(QStringLiteral("unknown failure"));
  }
}

// The one edit that turns `from` into `to`: what lies between their common
// start and common end, never cutting a surrogate pair.
TextEdit editBetween(const QString &from, const QString &to, Utf16Range selection) {
  // Limits head and tail together, so the two common parts cannot overlap in the shorter text.
  // From "aa" to "aaa" head is 2 and tail 0, which inserts one "a" at 2.
  const qsizetype most = std::min(from.size(), to.size());
  qsizetype head = 0;
  while (head < most && from[head] == to[head]) ++head;
  // Two emoji can share their high surrogate and differ in the low one. Going back one unit puts
  // the whole pair into the edit.
  if (head > 0 && from[head - 1].isHighSurrogate()) --head;
  qsizetype tail = 0;
  while (tail < most - head && from[from.size() - 1 - tail] == to[to.size() - 1 - tail]) ++tail;
  // The same at the other end: a tail that begins with a low surrogate would leave its high half
  // in the replaced part. From "abcd" to "abXd" neither step applies, and the edit replaces one
  // unit at 2.
  if (tail > 0 && from[from.size() - tail].isLowSurrogate()) --tail;
  return TextEdit{Utf16Range(head, from.size() - head - tail),
                  to.mid(head, to.size() - head - tail), selection};
}

}  // namespace

// One controller per workspace, made on first use. It is a direct child of the workspace, which
// finds it again here and deletes it.
FindController &FindController::of(oc::model::Workspace &ws) {
  if (auto *c = ws.findChild<FindController *>(QString(), Qt::FindDirectChildrenOnly)) return *c;
  return *new FindController(ws);
}

FindController::FindController(oc::model::Workspace &ws) : QObject(&ws), ws_(ws) {
  // searchEnded() sets applying_ while it stores a report whose rows are already shown. A report
  // set from elsewhere rebuilds the rows.
  connect(ws_.find(), &oc::model::FindState::folderReportChanged, this, [this] {
    if (!applying_) showReport();
  });
  showReport();
}

// Does not wait for the workers. A search stops at its next progress call; a folder replace does
// not look at stop, so it runs to its end and its outcome is dropped.
FindController::~FindController() {
  for (const auto &t : tasks_) {
    std::lock_guard<std::mutex> lock(t->mu);
    t->target = nullptr;
    t->stop = true;
  }
}

EditorDocument *FindController::textTab() const {
  EditorDocument *doc = ws_.active();
  return doc && doc->isText() ? doc : nullptr;
}

// No report shows as an empty list. From here on the rows agree with FindState again, so a failed
// search has nothing to restore.
void FindController::showReport() {
  const auto &report = ws_.find()->folderReport();
  results_.show(report ? *report : oc::FolderSearchReport{});
  rowsReplaced_ = false;
}

// ---- in the active document

void FindController::findNext() { ws_.findStep(true); }
void FindController::findPrevious() { ws_.findStep(false); }

void FindController::count() {
  EditorDocument *doc = textTab();
  if (!doc) return;
  const auto matches = ws_.findMatches(doc);
  // Without a match list the query is not remembered and the status is left as it was.
  if (!matches) return;
  ws_.find()->remember();
  ws_.find()->setStatus(decimalText(matches->size()) + u' ' + L::t(u"matches"));
}

void FindController::markAll() {
  EditorDocument *doc = textTab();
  if (!doc) return;
  const auto matches = ws_.findMatches(doc);
  if (!matches) return;
  ws_.find()->remember();
  // An empty list is passed on too, so a query without matches removes the earlier marks.
  doc->setMarks(*matches);
  ws_.find()->setStatus(decimalText(matches->size()) + u' ' + L::t(u"matches"));
}

void FindController::clearMarks() {
  if (EditorDocument *doc = textTab()) doc->setMarks({});
  ws_.find()->setStatus(QString());
}

// Replaces the selection only if it is exactly one of the current matches, then goes to the next
// match either way. The first call after typing a query therefore usually just selects.
void FindController::replaceOne() {
  EditorDocument *doc = textTab();
  if (!doc) return;
  oc::model::FindState &find = *ws_.find();
  find.remember();
  const Utf16Range sel = doc->selection();
  if (sel.length > 0) {
    const auto matches = ws_.findMatches(doc);
    // By range alone: the selected text is never compared with the pattern.
    if (matches && matches->contains(sel)) {
      QString with;
      try {
        // The replacement is expanded from the matched text and the search options before anything
        // is edited, so an error leaves the document as it was.
        with = fromCore(oc::client::expandReplacement(toCore(doc->selectedText()), find.options(),
                                                      toCore(find.replacement())));
      } catch (const std::exception &error) {
        ws_.report(error);
        return;
      }
      // Asked before the edit, while the scope still fits the text. Replacing 3 units by 5 then
      // changes it by +2.
      const bool scoped = ws_.findScope(doc).has_value();
      doc->apply(TextEdit{sel, with, Utf16Range(sel.location, with.size())});
      // The caret goes behind the new text, so the step to the next match does not start with the
      // replacement selected.
      doc->setSelection(Utf16Range(sel.location + with.size(), 0));
      if (scoped) ws_.shiftFindScope(doc, with.size() - sel.length);
    }
  }
  ws_.findStep(true);
}

void FindController::replaceAll() {
  EditorDocument *doc = textTab();
  if (!doc) return;
  oc::model::FindState &find = *ws_.find();
  if (find.query().isEmpty()) return;
  find.remember();
  const Utf16Range sel = doc->selection();
  const std::optional<Utf16Range> scope = ws_.findScope(doc);
  std::optional<oc::TextRange> within;
  // A stored scope wins over the live selection, which counts only when the search is limited to
  // it. With neither, within stays empty and the whole text is searched.
  if (scope)
    within = oc::TextRange{uint32_t(scope->location), uint32_t(scope->end())};
  else if (find.inSelection() && sel.length > 0)
    within = oc::TextRange{uint32_t(sel.location), uint32_t(sel.end())};
  const QString before = doc->text();
  oc::ReplaceResult result;
  try {
    result = oc::client::replaceAll(toCore(before), find.options(), toCore(find.replacement()),
                                    within);
  } catch (const std::exception &error) {
    ws_.report(error);
    return;
  }
  // With no replacements the document is not touched, so no undo step appears, but the status
  // still reports zero.
  if (result.count != 0) {
    const QString after = fromCore(result.text);
    const Utf16Range caret(sel.location, 0);
    // The whole replace becomes one edit that covers only the part between the first and last
    // difference.
    doc->apply(editBetween(before, after, caret));
    doc->setSelection(caret);
    if (scope) ws_.shiftFindScope(doc, after.size() - before.size());
  }
  find.setStatus(L::format(u"replacedN", int(std::min<uint32_t>(result.count, INT32_MAX))));
}

// ---- over the open folder

void FindController::updateSearching() {
  // Counts superseded searches that are still winding down as well as a folder replace.
  // tasksChanged goes out even if the flag stays the same, since the set itself may have changed.
  const bool running = !tasks_.empty();
  if (ws_.find()->searching() != running) ws_.find()->setSearching(running);
  emit tasksChanged();
}

void FindController::taskEnded(const std::shared_ptr<Ticket> &ticket) {
  tasks_.erase(ticket);
  updateSearching();
}

void FindController::searchFolder() {
  oc::model::FindState &find = *ws_.find();
  // A search during a folder replace could read files half before and half after the change, so it
  // is refused.
  if (!ws_.root() || find.query().isEmpty() || replaceRunning_) return;
  find.remember();
  // Only the newest search applies: the one running stops as soon as it
  // sees this, and whatever it still sends is dropped.
  if (currentSearch_) currentSearch_->stop = true;
  auto ticket = std::make_shared<Ticket>(this);
  currentSearch_ = ticket;
  // rowsReplaced_ is deliberately not cleared: if the search just superseded had already put its
  // rows in the list, a failure of this one must still bring back the stored report.
  currentHasRows_ = false;
  tasks_.insert(ticket);
  progress_ = Progress{};
  emit progressChanged();
  updateSearching();
  find.setStatus(L::t(u"searching"));

  // Everything the worker needs is copied here, so it does not touch the workspace or the find
  // state from its own thread.
  const std::string root = toCore(ws_.root()->path());
  const oc::SearchOptions options = find.options();
  const oc::FolderFilter filter = find.filter();
  (void)QtConcurrent::run([ticket, root, options, filter] {
    std::optional<oc::FolderSearchReport> report;
    std::exception_ptr error;
    try {
      report = oc::client::searchFolderStream(
          root, options, filter, [&ticket](const oc::FolderSearchProgress &p) {
            // Tested before posting, so a superseded search queues no more batches, and again on
            // return, so it ends without waiting for the next one.
            if (ticket->stop) return false;
            ticket->post([ticket, p]() mutable {
              if (ticket->target) ticket->target->batch(ticket, std::move(p));
            });
            return !ticket->stop;
          });
    } catch (...) {
      error = std::current_exception();
    }
    // Posted for stopped and failed searches as well, because searchEnded() is what takes the
    // ticket out of tasks_. Calls queued to one object from one thread arrive in order, so the
    // batches come before this.
    ticket->post([ticket, report = std::move(report), error]() mutable {
      if (ticket->target) ticket->target->searchEnded(ticket, std::move(report), error);
    });
  });
}

void FindController::batch(const std::shared_ptr<Ticket> &ticket, oc::FolderSearchProgress p) {
  // Batches queued before the worker saw stop can still arrive after a newer search has begun.
  if (ticket != currentSearch_) return;
  progress_ = Progress{p.listing_done, p.files_listed, p.files_searched};
  emit progressChanged();
  if (!p.files.empty()) {
    // The previous rows stay until the new search has some of its own.
    if (!currentHasRows_) {
      results_.clear();
      currentHasRows_ = true;
      rowsReplaced_ = true;
    }
    results_.insertFiles(std::move(p.files));
  }
  // Until the listing is complete the status keeps the plain searching text set by searchFolder().
  if (p.listing_done)
    ws_.find()->setStatus(L::t(u"searching") + u' ' +
                          counts(p.total_matches, uint64_t(results_.fileCount()), p.files_searched));
}

void FindController::searchEnded(const std::shared_ptr<Ticket> &ticket,
                                 std::optional<oc::FolderSearchReport> report,
                                 std::exception_ptr error) {
  // Comes before the test for the current search; otherwise a superseded ticket would stay in
  // tasks_ and the searching state would never end.
  taskEnded(ticket);
  if (ticket != currentSearch_) return;
  currentSearch_.reset();
  oc::model::FindState &find = *ws_.find();
  if (error || !report) {
    find.setStatus(QString());
    // The rows of the previous report come back.
    if (rowsReplaced_) showReport();
    if (error) reportError(ws_, error);
    return;
  }
  // The streamed rows already are the report's; a reset only if not.
  bool same = results_.fileCount() == int(report->files.size());
  // Compares by position, so the same files in another order also count as different.
  for (int i = 0; same && i < results_.fileCount(); ++i)
    same = results_.file(i) == report->files[size_t(i)];
  if (!same) results_.show(*report);
  rowsReplaced_ = false;
  // Built before the report is moved into FindState below.
  QString summary = counts(report->total_matches, report->files.size(), report->files_searched) +
                    kDot + decimalText(report->elapsed_ms) + QStringLiteral(" ms");
  if (report->truncated) summary += QStringLiteral(" (+)");
  // Keeps the folderReportChanged handler from rebuilding rows that are already right.
  applying_ = true;
  find.setFolderReport(std::move(report));
  applying_ = false;
  find.setStatus(summary);
}

void FindController::replaceInFolder() {
  oc::model::FindState &find = *ws_.find();
  if (!ws_.root() || find.query().isEmpty() || folderTaskRunning()) return;

  // Unsaved tabs first, in tab order. A tab that cannot be saved stops the
  // replace: its next save would write its old text over the replaced file.
  // Untitled tabs have no file in the folder and are passed over.
  QList<QPointer<EditorDocument>> tabs;
  // Guarded pointers in a copy of the list, so a tab that disappears during a save is skipped.
  for (EditorDocument *doc : ws_.tabs()) tabs.append(doc);
  std::optional<QString> failure;
  for (const QPointer<EditorDocument> &doc : tabs) {
    if (!doc || !doc->isText() || !doc->isDirty() || !doc->path()) continue;
    try {
      doc->save();
    } catch (const std::exception &error) {
      // Keeps the first failure but goes on saving the other tabs. The replace is called off after
      // the loop, before any file in the folder has been changed by it.
      if (!failure)
        failure = L::format(u"replaceNotStarted", doc->title()) + u' ' + oc::model::errorText(error);
      continue;
    }
    ws_.clearFileList();
    ws_.scheduleSessionSave();
  }
  if (failure) {
    ws_.report(*failure);
    return;
  }

  auto ticket = std::make_shared<Ticket>(this);
  tasks_.insert(ticket);
  // Set before the worker starts, so searchFolder() turns down requests until replaceEnded()
  // clears it.
  replaceRunning_ = true;
  updateSearching();
  const std::string root = toCore(ws_.root()->path());
  const oc::SearchOptions options = find.options();
  const std::string replacement = toCore(find.replacement());
  const oc::FolderFilter filter = find.filter();
  (void)QtConcurrent::run([ticket, root, options, replacement, filter] {
    std::optional<oc::FolderReplaceReport> report;
    std::exception_ptr error;
    try {
      report = oc::client::replaceInFolder(root, options, replacement, filter);
    } catch (...) {
      error = std::current_exception();
    }
    ticket->post([ticket, report = std::move(report), error]() mutable {
      if (ticket->target) ticket->target->replaceEnded(ticket, std::move(report), error);
    });
  });
}

void FindController::replaceEnded(const std::shared_ptr<Ticket> &ticket,
                                  std::optional<oc::FolderReplaceReport> report,
                                  std::exception_ptr error) {
  // Cleared before taskEnded(), so listeners to tasksChanged already see the replace as over.
  replaceRunning_ = false;
  taskEnded(ticket);
  if (error || !report) {
    if (error) reportError(ws_, error);
    return;
  }
  oc::model::FindState &find = *ws_.find();
  find.setStatus(L::format(u"replacedN", int(std::min<uint32_t>(report->replacements, INT32_MAX))) +
                 kDot + decimalText(report->files_changed) + u' ' + L::t(u"inFiles"));
  // The old hits describe the text before the replace. applying_ is false here, so the change also
  // empties the result list.
  find.setFolderReport(std::nullopt);
  // Every clean tab with a file shows that file again; one whose file
  // still reads as its text is left alone, and keeps its undo steps.
  QList<QPointer<EditorDocument>> tabs;
  for (EditorDocument *doc : ws_.tabs()) tabs.append(doc);
  for (const QPointer<EditorDocument> &doc : tabs) {
    // A tab edited while the replace ran is dirty by now and is passed over, so that its unsaved
    // text is kept.
    if (!doc || !doc->isText() || !doc->path() || doc->isDirty()) continue;
    try {
      // Read with the tab's own encoding, so the comparison is not upset by a different guess. If
      // reading fails, control falls through to reopen().
      const oc::DecodedText now =
          oc::client::openTextFileAs(toCore(*doc->path()), toCore(doc->encoding()));
      if (fromCore(now.text) == doc->text()) continue;
    } catch (const std::exception &) {
      // Re-reading reports it.
    }
    ws_.reopen(doc, doc->encoding());
  }
}

}  // namespace oc::find
