/*
 * Compares two files on a worker and shows the outcome as rows, an identical notice or a failure,
 * with a busy page before the first outcome. run starts a job keyed by the shown paths and the
 * refresh token; the job hands its outcome to deliver, which stores it, refills the model and lets
 * refresh choose the page. Swapping, reloading and a new token go through run, while hiding equal
 * rows only refills the model. Stepping moves through the change starts of the stored result and
 * passes their rows to the delegate and the list.
 */
#include "compare/file_compare_view.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "compare/compare_colours.h"
#include "compare/compare_widgets.h"
#include "compare/diff_listing.h"
#include "compare/diff_row_delegate.h"
#include "compare/diff_rows_model.h"
#include "compare/diff_rows_view.h"
#include "editor/appearance.h"
#include "editor/theme.h"
#include "model/command_bus.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::compare {

using oc::model::CommandBus;
using oc::model::L;
using oc::model::Prefs;
using Job = oc::viewers::KeyedJob<DiffOutcome>;

FileCompareView::FileCompareView(oc::model::EditorDocument &doc, oc::model::Workspace &ws,
                                 Prefs &prefs, oc::editor::Appearance &appearance, CompareCore core,
                                 QWidget *parent)
    : QWidget(parent),
      doc_(&doc),
      ws_(ws),
      prefs_(prefs),
      appearance_(appearance),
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
  leftLabel_ = new PathLabel(colours::red(), header);
  rightLabel_ = new PathLabel(colours::green(), header);
  auto *arrow = symbolLabel(header, QStringLiteral("arrow.left.arrow.right"),
                            QStringLiteral("\u2194"), palette().color(QPalette::PlaceholderText));
  counts_ = new QLabel(header);
  QFont countsFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  countsFont.setPointSizeF(font().pointSizeF());
  counts_->setFont(countsFont);
  counts_->setForegroundRole(QPalette::PlaceholderText);
  hideSameButton_ = new QToolButton(header);
  hideSameButton_->setText(L::t(u"hideSame"));
  hideSameButton_->setCheckable(true);
  hideSameButton_->setAutoRaise(true);
  prev_ = symbolButton(header, QStringLiteral("arrow.up"), QStringLiteral("\u2191"),
                       L::t(u"prevDiff") + QStringLiteral(" (Shift+F7)"));
  next_ = symbolButton(header, QStringLiteral("arrow.down"), QStringLiteral("\u2193"),
                       L::t(u"nextDiff") + QStringLiteral(" (F7)"));
  swap_ = symbolButton(header, QStringLiteral("arrow.left.arrow.right.square"),
                       QStringLiteral("\u21C4"), L::t(u"swapSides"));
  reload_ = symbolButton(header, QStringLiteral("arrow.clockwise"), QStringLiteral("\u27F3"),
                         L::t(u"reload"));
  moreButton_ =
      symbolButton(header, QStringLiteral("ellipsis.circle"), QStringLiteral("\u2026"), QString());
  more_ = new QMenu(moreButton_);
  // Opening a tab replaces this view: the menu finishes first.
  more_->addAction(L::t(u"openLeft"), this, [this] {
    QMetaObject::invokeMethod(this, &FileCompareView::openLeft, Qt::QueuedConnection);
  });
  more_->addAction(L::t(u"openRight"), this, [this] {
    QMetaObject::invokeMethod(this, &FileCompareView::openRight, Qt::QueuedConnection);
  });
  moreButton_->setMenu(more_);
  moreButton_->setPopupMode(QToolButton::InstantPopup);
  moreButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  row->addWidget(leftLabel_);
  row->addWidget(arrow);
  row->addWidget(rightLabel_);
  row->addStretch(1);
  row->addWidget(counts_);
  row->addWidget(hideSameButton_);
  row->addWidget(prev_);
  row->addWidget(next_);
  row->addWidget(swap_);
  row->addWidget(reload_);
  row->addWidget(moreButton_);
  column->addWidget(header);
  column->addWidget(rule(this));

  // Held by unique_ptr and not by a Qt parent. The list keeps references to both, so they are made
  // before it and have to outlive it.
  model_ = std::make_unique<DiffRowsModel>();
  delegate_ = std::make_unique<DiffRowDelegate>(*model_);
  stack_ = new QStackedWidget(this);
  busy_ = busyIndicator(stack_);
  failure_ =
      new Placeholder(QStringLiteral("exclamationmark.triangle"), QStringLiteral("\u26A0"), stack_);
  identical_ =
      new Placeholder(QStringLiteral("checkmark.circle"), QStringLiteral("\u2713"), stack_);
  identical_->setTitle(L::t(u"filesIdentical"));
  rowsView_ = new DiffRowsView(*model_, *delegate_, stack_);
  stack_->addWidget(busy_);
  stack_->addWidget(failure_);
  stack_->addWidget(rowsView_);
  stack_->addWidget(identical_);
  column->addWidget(stack_, 1);

  connect(hideSameButton_, &QToolButton::toggled, this, &FileCompareView::setHideSame);
  connect(prev_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(next_, &QToolButton::clicked, this, [this] { step(1); });
  connect(swap_, &QToolButton::clicked, this, &FileCompareView::swapSides);
  connect(reload_, &QToolButton::clicked, this, &FileCompareView::reload);
  connect(doc_, &oc::model::EditorDocument::refreshTokenChanged, this, &FileCompareView::run);
  connect(&prefs_, &Prefs::changed, this, [this](const QString &key) {
    if (key == Prefs::fontSize) applyFont();
    if (key == Prefs::theme) applyColours();
  });
  connect(&appearance_, &oc::editor::Appearance::changed, this, &FileCompareView::applyColours);
  // Inside the post, on the posting thread: a menu's F7 acts before it returns.
  connect(&CommandBus::instance(), &CommandBus::command, this, &FileCompareView::onCommand,
          Qt::DirectConnection);

  // Both reach into the delegate and the rows view, so they come after these are made.
  applyFont();
  applyColours();
  // run goes through job_, so the job has to exist by then. The refresh before it finds neither
  // result nor error and puts up the busy page.
  job_ = std::make_unique<Job>(this, std::chrono::milliseconds(0),
                               [this](DiffOutcome outcome) { deliver(std::move(outcome)); });
  refresh();
  run();
}

FileCompareView::~FileCompareView() {
  // The list lets go of its model and delegate before they go.
  delete rowsView_;
  // The model holds a reference of its own. Once that is dropped, the one handed to
  // releaseOnWorker can be the last, and a large comparison need not be freed on this thread.
  model_->setListing(nullptr, false);
  releaseOnWorker(std::move(result_));
}

QString FileCompareView::shownLeft() const { return swapped_ ? right_ : left_; }
QString FileCompareView::shownRight() const { return swapped_ ? left_ : right_; }

// The error is tested first: after a failed rerun the former result_ is still held, yet the
// failure has to show. A result without change starts counts as identical.
FileCompareView::Content FileCompareView::content() const {
  if (error_) return Content::Failure;
  if (result_) return result_->changeStarts.empty() ? Content::Identical : Content::Rows;
  return Content::Busy;
}

// Leaves result_ and error_ alone, so what is on show stays until deliver replaces it, and the
// busy page does not return on a rerun.
void FileCompareView::run() {
  // Paths a and b with token 3 give "a|b|3"; after a swap the key is "b|a|3", so the exchanged
  // order counts as a run of its own. The token is taken as 0 once the document is gone.
  const QString key = shownLeft() + u'|' + shownRight() + u'|' +
                      oc::model::decimalText(doc_ ? doc_->refreshToken() : 0);
  job_->restart(key, [this]() -> Job::Step {
    // The paths as they stand now, for the worker to keep.
    std::string left = oc::model::toCore(shownLeft());
    std::string right = oc::model::toCore(shownRight());
    // The work captures the paths and the diff function by value and never this, so it touches no
    // member of the view from the worker.
    return {
        std::nullopt, [left = std::move(left), right = std::move(right), diff = core_.diffFiles] {
          DiffOutcome outcome;
          // If diff or toComparison throws, the assignment is never reached and result stays null,
          // which is what deliver tests.
          outcome.error = failureOf([&] {
            outcome.result = std::make_shared<const Comparison>(toComparison(diff(left, right)));
          });
          return outcome;
        }};
  });
}

void FileCompareView::reload() {
  // Outside the key: a run under the same key starts anyway, and the one
  // still going (if any) is no longer the newest.
  job_->reset();
  run();
}

void FileCompareView::deliver(DiffOutcome outcome) {
  if (outcome.result) {
    // The former comparison is held until relist has moved the model to the new one. Released
    // earlier, it would still be referenced by the model, and the last reference would then go on
    // this thread.
    std::shared_ptr<const Comparison> former = std::exchange(result_, std::move(outcome.result));
    error_.reset();
    // The index belongs to the former change starts and may not exist in the new ones, so stepping
    // begins afresh.
    current_ = -1;
    delegate_->setCurrentRow(-1);
    relist();
    releaseOnWorker(std::move(former));
  } else {
    // result_ is kept, and with it the model's rows and the current change; only the page switches
    // to the failure.
    error_ = std::move(outcome.error);
  }
  refresh();
}

void FileCompareView::relist() {
  // The reset lays the rows out again on its own, sizes asked anew.
  model_->setListing(result_, hideSame_);
}

void FileCompareView::refresh() {
  leftLabel_->setPath(shownLeft());
  rightLabel_->setPath(shownRight());
  // Follows result_ and not the page, which is how the counts stay visible beside a failure.
  counts_->setVisible(bool(result_));
  if (result_) counts_->setText(countsText(*result_));
  switch (content()) {
    case Content::Busy:
      stack_->setCurrentWidget(busy_);
      break;
    case Content::Failure:
      // Failure is returned only while error_ holds a value, so it can be dereferenced here.
      failure_->setTitle(*error_);
      stack_->setCurrentWidget(failure_);
      break;
    case Content::Rows:
      stack_->setCurrentWidget(rowsView_);
      break;
    case Content::Identical:
      stack_->setCurrentWidget(identical_);
      break;
  }
}

void FileCompareView::setHideSame(bool on) {
  // For setHideSame(true) on an unchecked button, setChecked emits toggled and calls this method
  // again; that inner call sets hideSame_ and relists, and the outer one then stops at the next
  // test.
  if (hideSameButton_->isChecked() != on) hideSameButton_->setChecked(on);  // comes back here
  if (hideSame_ == on) return;
  hideSame_ = on;
  // Without a result the flag is only stored, and deliver's relist applies it. The current change
  // survives a relist, because it is kept as a change index and a row index, not as a listing
  // position.
  if (result_) relist();
}

// Goes from change index to row index to listing position. With change starts 4 and 30, current_ 1
// means row 30; if hidden rows put that row at position 12, the list centres on 12. A row that is
// not listed gives -1, which centreOn ignores.
void FileCompareView::step(int d) {
  if (!result_) return;
  const std::optional<int> next = stepIndex(current_, d, int(result_->changeStarts.size()));
  // No index to move to: the current change, the scroll target and the list stay as they are.
  if (!next) return;
  current_ = *next;
  scrollTarget_ = int(result_->changeStarts[size_t(current_)]);
  delegate_->setCurrentRow(*scrollTarget_);
  // Every step scrolls, also onto the change already current: the user may
  // have scrolled away since.
  rowsView_->centreOn(model_->positionOf(*scrollTarget_));
  rowsView_->viewport()->update();
}

void FileCompareView::swapSides() {
  swapped_ = !swapped_;
  // The names change at once; rows and counts follow when the new run delivers.
  refresh();
  run();
}

// Opens the path under the left name, which is right_ while swapped.
void FileCompareView::openLeft() { ws_.open(shownLeft()); }
void FileCompareView::openRight() { ws_.open(shownRight()); }

void FileCompareView::applyFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The preference is scaled because the font takes its size in points.
  f.setPointSizeF(prefs_.real(Prefs::fontSize) * oc::editor::pointsPerPixel);
  // The delegate gets the font before relayout, since the layout asks it for the row size.
  delegate_->setFont(f);
  rowsView_->setFont(f);
  rowsView_->relayout();
}

// The rows are text like the editor's: they take the editor theme's
// ground and ink, not the window's, which stays light under a sepia theme.
void FileCompareView::applyColours() {
  const oc::editor::EditorTheme theme =
      oc::editor::EditorTheme::resolve(prefs_.text(Prefs::theme), appearance_.effectiveDark());
  QPalette p = rowsView_->palette();
  p.setColor(QPalette::Base, theme.background);
  p.setColor(QPalette::Text, theme.foreground);
  p.setColor(QPalette::PlaceholderText, theme.gutterText);
  rowsView_->setPalette(p);
  // Light or dark is judged by the theme's own background: a ground of #202020 has a lightness of
  // about 0.13 and passes true. The colours come from p, so its roles are set first.
  delegate_->setColours(RowColours::make(p, theme.background.lightnessF() < 0.5));
  // Colours do not change row sizes, so a repaint is enough.
  rowsView_->viewport()->update();
}

void FileCompareView::onCommand(const QString &name) {
  if (name == CommandBus::nextDiff)
    step(1);
  else if (name == CommandBus::prevDiff)
    step(-1);
}

}  // namespace oc::compare
