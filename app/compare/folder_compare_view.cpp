/*
 * Compares two folders on a worker and lists the entries that pass the filter buttons, with totals
 * in the header. run keys a job by both paths, the gitignore flag and the refresh token; deliver
 * stores the report or the error, relist filters the report into the model, and refresh then picks
 * the page. The five listing filters only relist, whereas the gitignore button changes what is
 * compared and runs again. Double click and context menu both end in act, which asks the workspace
 * to open or compare the paths.
 */
#include "compare/folder_compare_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "compare/compare_colours.h"
#include "compare/compare_widgets.h"
#include "compare/folder_rows.h"
#include "model/core_text.h"
#include "model/doc_kind.h"
#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::compare {

using oc::model::decimalText;
using oc::model::L;
using Job = oc::viewers::KeyedJob<FolderOutcome>;

FolderCompareView::FolderCompareView(oc::model::EditorDocument &doc, oc::model::Workspace &ws,
                                     CompareCore core, QWidget *parent)
    : QWidget(parent),
      doc_(&doc),
      ws_(ws),
      core_(std::move(core)),
      left_(doc.kind().left()),
      right_(doc.kind().right()) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto *header = new QWidget(this);
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(8);
  leftLabel_ = PathLabel::folder(header);
  leftLabel_->setPath(left_);
  rightLabel_ = PathLabel::folder(header);
  rightLabel_->setPath(right_);
  counts_ = new QLabel(header);
  counts_->setForegroundRole(QPalette::PlaceholderText);
  truncated_ = symbolLabel(header, QStringLiteral("exclamationmark.triangle"),
                           QStringLiteral("\u26A0"), colours::orange());
  truncated_->setToolTip(L::t(u"truncated"));
  reload_ = symbolButton(header, QStringLiteral("arrow.clockwise"), QStringLiteral("\u27F3"),
                         L::t(u"reload"));
  row->addWidget(leftLabel_);
  row->addWidget(symbolLabel(header, QStringLiteral("arrow.left.arrow.right"),
                             QStringLiteral("\u2194"), palette().color(QPalette::PlaceholderText)));
  row->addWidget(rightLabel_);
  row->addStretch(1);
  row->addWidget(counts_);
  row->addWidget(truncated_);
  row->addWidget(reload_);
  column->addWidget(header);
  column->addWidget(rule(this));

  // The filter bar scrolls sideways when the window is narrow.
  auto *bar = new QWidget;
  auto *toggles = new QHBoxLayout(bar);
  toggles->setContentsMargins(8, 4, 8, 4);
  toggles->setSpacing(6);
  // Each call appends its button to toggles_, so the order of the calls below fixes the indexes 0
  // to 5 used when connecting; the separator does not count. The checked state is set before any
  // connection exists, so it triggers no relist.
  const auto toggle = [&](QStringView key, bool on) {
    auto *b = new QToolButton(bar);
    b->setText(L::t(key));
    b->setCheckable(true);
    b->setChecked(on);
    b->setAutoRaise(true);
    QFont f = b->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    b->setFont(f);
    toggles->addWidget(b);
    toggles_ << b;
    return b;
  };
  toggle(u"cmpDifferent", filters_.showDifferent);
  toggle(u"cmpLeftOnly", filters_.showLeftOnly);
  toggle(u"cmpRightOnly", filters_.showRightOnly);
  toggle(u"cmpSame", filters_.showSame);
  auto *separator = rule(bar, QFrame::VLine);
  separator->setFixedHeight(14);
  toggles->addWidget(separator);
  toggle(u"filesOnly", filters_.filesOnly);
  toggle(u"gitignore", respectGitignore_);
  toggles->addStretch(1);
  auto *scroller = new QScrollArea(this);
  // The bar was made without a parent; the scroll area takes ownership of it here.
  scroller->setWidget(bar);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Taken once all buttons are in the bar, because the size hint depends on them.
  scroller->setFixedHeight(bar->sizeHint().height());
  column->addWidget(scroller);
  column->addWidget(rule(this));

  model_ = std::make_unique<FolderRowsModel>();
  stack_ = new QStackedWidget(this);
  busy_ = busyIndicator(stack_, L::t(u"comparing"));
  failure_ =
      new Placeholder(QStringLiteral("exclamationmark.triangle"), QStringLiteral("\u26A0"), stack_);
  emptyPage_ = new QWidget(stack_);
  auto *emptyColumn = new QVBoxLayout(emptyPage_);
  emptyColumn->setContentsMargins(12, 8, 12, 8);
  empty_ = new QLabel(emptyPage_);
  empty_->setForegroundRole(QPalette::PlaceholderText);
  emptyColumn->addWidget(empty_);
  emptyColumn->addStretch(1);
  list_ = new QListView(stack_);
  // The delegate needs the list's font, so the list is made first.
  delegate_ = std::make_unique<FolderRowDelegate>(*model_, list_->font());
  list_->setModel(model_.get());
  list_->setItemDelegate(delegate_.get());
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  stack_->addWidget(busy_);
  stack_->addWidget(failure_);
  stack_->addWidget(list_);
  stack_->addWidget(emptyPage_);
  column->addWidget(stack_, 1);

  // The member pointer lets one handler serve all five filters. The report in hand is filtered
  // again, and nothing goes to the worker.
  const auto filterToggle = [this](int i, bool FolderFilters::*member) {
    connect(toggles_[i], &QToolButton::toggled, this, [this, member](bool on) {
      filters_.*member = on;
      relist();
    });
  };
  filterToggle(0, &FolderFilters::showDifferent);
  filterToggle(1, &FolderFilters::showLeftOnly);
  filterToggle(2, &FolderFilters::showRightOnly);
  filterToggle(3, &FolderFilters::showSame);
  filterToggle(4, &FolderFilters::filesOnly);
  connect(toggles_[5], &QToolButton::toggled, this, [this](bool on) {
    // The flag is part of both the job's key and the folder filter, so a relist would not do.
    respectGitignore_ = on;
    run();
  });
  connect(reload_, &QToolButton::clicked, this, &FolderCompareView::reload);
  // Opening a tab may replace this view: the action runs after the click's
  // own handling is over.
  connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
    // Only the row number is carried into the queued call; open looks the entry up when it runs.
    QMetaObject::invokeMethod(
        this, [this, row = index.row()] { open(row); }, Qt::QueuedConnection);
  });
  connect(list_, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid()) return;
    QMenu *menu = menuFor(index.row(), this);
    // An empty menu is never popped up, so it would never close and delete itself; it is deleted
    // by hand.
    if (menu->isEmpty()) {
      delete menu;
      return;
    }
    // popup returns at once, so the menu has to free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(list_->viewport()->mapToGlobal(at));
  });
  connect(doc_, &oc::model::EditorDocument::refreshTokenChanged, this, &FolderCompareView::run);

  job_ = std::make_unique<Job>(this, std::chrono::milliseconds(0),
                               [this](FolderOutcome outcome) { deliver(std::move(outcome)); });
  // With neither report nor error yet, this shows the busy page and hides the counts before the
  // first run starts.
  refresh();
  run();
}

FolderCompareView::~FolderCompareView() {
  // As a child of stack_ the list would otherwise be destroyed by the QWidget base, after the
  // members model_ and delegate_ that it uses.
  delete list_;
  // Drops the model's reference, so that the one passed to releaseOnWorker can be the last.
  model_->setListing(nullptr, filters_);
  releaseOnWorker(std::move(report_));
}

// Empty is judged by the filtered rows in the model, not by the report, so the model has to be
// refilled before refresh asks. An error outranks everything else.
FolderCompareView::Content FolderCompareView::content() const {
  if (error_) return Content::Failure;
  if (!report_) return Content::Busy;
  return model_->rowCount() == 0 ? Content::Empty : Content::List;
}

QString FolderCompareView::emptyText() const {
  return report_ ? L::t(emptyListKey(*report_)) : QString();
}

void FolderCompareView::run() {
  // Folders a and b with gitignore respected and token 2 give "a|b|true|2"; turning the button off
  // gives "a|b|false|2", which is a different key.
  const QString key = left_ + u'|' + right_ + u'|' +
                      (respectGitignore_ ? QStringLiteral("true") : QStringLiteral("false")) +
                      u'|' + decimalText(doc_ ? doc_->refreshToken() : 0);
  job_->restart(key, [this]() -> Job::Step {
    // The old list goes as the run starts; a failure shown stays up.
    std::shared_ptr<const FolderComparison> former = std::move(report_);
    relist();
    releaseOnWorker(std::move(former));
    oc::FolderFilter filter;
    filter.respect_gitignore = respectGitignore_;
    filter.include_hidden = false;
    // Paths, filter and compare function are copied into the work, so a button pressed meanwhile
    // does not alter a comparison under way.
    return {std::nullopt, [left = oc::model::toCore(left_), right = oc::model::toCore(right_),
                           filter, compare = core_.compareFolders] {
              FolderOutcome outcome;
              // A throw from compare or toFolderComparison skips the assignment and leaves report
              // null, the case deliver treats as a failure.
              outcome.error = failureOf([&] {
                outcome.report = std::make_shared<const FolderComparison>(
                    toFolderComparison(compare(left, right, filter)));
              });
              return outcome;
            }};
  });
}

void FolderCompareView::reload() {
  // Without the reset, a run under an unchanged key would not count as new.
  job_->reset();
  run();
}

void FolderCompareView::deliver(FolderOutcome outcome) {
  if (outcome.report) {
    report_ = std::move(outcome.report);
    // Cleared only by a success, so a failure stays up through a rerun until a report arrives.
    error_.reset();
  } else {
    // The former report was given up when the run started, so no counts stand beside a failure
    // here.
    error_ = std::move(outcome.error);
  }
  relist();
}

void FolderCompareView::relist() {
  // The model comes first, since refresh reads its row count to choose between list and empty
  // page.
  model_->setListing(report_, filters_);
  refresh();
}

void FolderCompareView::refresh() {
  counts_->setVisible(bool(report_));
  truncated_->setVisible(report_ && report_->truncated);
  // With 5 same, 2 different, 1 only left and 0 only right the text reads = 5, ≠ 2, ← 1, → 0.
  // These are the report's totals, so the filters do not change them.
  if (report_)
    counts_->setText(QStringLiteral("= ") + decimalText(report_->same) +
                     QStringLiteral("  \u2260 ") + decimalText(report_->different) +
                     QStringLiteral("  \u2190 ") + decimalText(report_->leftOnly) +
                     QStringLiteral("  \u2192 ") + decimalText(report_->rightOnly));
  switch (content()) {
    case Content::Busy:
      stack_->setCurrentWidget(busy_);
      break;
    case Content::Failure:
      failure_->setTitle(*error_);
      stack_->setCurrentWidget(failure_);
      break;
    case Content::List:
      stack_->setCurrentWidget(list_);
      break;
    case Content::Empty:
      empty_->setText(emptyText());
      stack_->setCurrentWidget(emptyPage_);
      break;
  }
}

void FolderCompareView::open(int position) {
  const FolderEntry *e = model_->entry(position);
  // The queued call may come after a rerun has emptied the list; then there is no entry and
  // nothing opens.
  if (!e) return;
  act(doubleClickAction(e->isDir, e->status), *e);
}

// Returns a menu in every case, without actions if the position has no entry, so callers test
// isEmpty and not for null.
QMenu *FolderCompareView::menuFor(int position, QWidget *parent) {
  auto *menu = new QMenu(parent);
  const FolderEntry *e = model_->entry(position);
  if (!e) return menu;
  // The entry by value: a rerun may replace the report while the menu is up.
  const FolderEntry entry = *e;
  for (const MenuItem &item : menuItems(entry.isDir, entry.status)) {
    const EntryAction action = item.action;
    menu->addAction(L::t(item.key), this, [this, action, entry] {
      // Queued so that the menu finishes before a tab opens and perhaps replaces this view. Qt
      // drops the call if the view is destroyed first.
      QMetaObject::invokeMethod(
          this, [this, action, entry] { act(action, entry); }, Qt::QueuedConnection);
    });
  }
  return menu;
}

void FolderCompareView::act(EntryAction action, const FolderEntry &e) {
  // Both paths are built from the one relative path, even if the entry exists on one side only;
  // the action decides which of them is used.
  const QString left = sidePath(left_, e.relPath);
  const QString right = sidePath(right_, e.relPath);
  switch (action) {
    case EntryAction::None:
      break;
    case EntryAction::CompareFiles:
      ws_.compareFiles(left, right);
      break;
    case EntryAction::CompareFolders:
      ws_.compareFolders(left, right);
      break;
    case EntryAction::OpenLeft:
      ws_.open(left);
      break;
    case EntryAction::OpenRight:
      ws_.open(right);
      break;
  }
}

}  // namespace oc::compare
