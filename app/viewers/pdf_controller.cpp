/*
 * Joins a PDF document to a page view and keeps the state around them: page, search hits, status
 * and display switches. The controller owns the document while the view holds a plain pointer, so
 * the view must be given another document before the old one is destroyed. A locked document is
 * kept for unlock() but counts as having no pages and is not given to the view. Searching folds
 * the text of each page once and keeps it until the document changes.
 */
#include "viewers/pdf_controller.h"

#include <QLoggingCategory>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <algorithm>
#include <functional>

#include "model/string_table.h"
#include "viewers/pdf_page_number.h"
#include "viewers/pdf_page_view.h"

namespace oc::viewers {

using oc::model::L;

namespace {

// Shared by all controllers, this counts pages whose text was really extracted; cached reads do
// not raise it.
int textReads = 0;

// QtPdf logs every outline item without a destination; for the reader these
// are ordinary entries that lead to the first page. A category filter (not
// setFilterRules, which would replace everybody's rules) turns that one off.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void bookmarkLogFilter(QLoggingCategory *category) {
  // The earlier filter runs first so that the usual logging rules still apply, and the bookmark
  // category is switched off after it.
  if (previousFilter) previousFilter(category);
  if (qstrcmp(category->categoryName(), "qt.pdf.bookmarks") == 0) {
    for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
      category->setEnabled(type, false);
  }
}

void silenceBookmarkLog() {
  // The static makes this happen once. A second installation would return bookmarkLogFilter as the
  // previous filter, and it would then call itself without end.
  static const bool done = [] {
    previousFilter = QLoggingCategory::installFilter(bookmarkLogFilter);
    return true;
  }();
  (void)done;
}

}  // namespace

PdfController::PdfController(QObject *parent) : QObject(parent) { silenceBookmarkLog(); }

PdfController::~PdfController() {
  // The view may outlive the controller, and the document is destroyed with the controller's
  // members.
  if (view_) view_->setDocument(nullptr);
}

int PdfController::pageTextReads() { return textReads; }

void PdfController::setTwoUp(bool on) {
  if (twoUp_ == on) return;
  twoUp_ = on;
  if (view_) view_->setTwoUp(on);
  emit displayChanged();
}

void PdfController::setShowOutline(bool on) {
  if (showOutline_ == on) return;
  showOutline_ = on;
  emit displayChanged();
}

void PdfController::setShowThumbnails(bool on) {
  if (showThumbnails_ == on) return;
  showThumbnails_ = on;
  emit displayChanged();
}

void PdfController::setView(PdfPageView *view) {
  if (view_ == view) return;
  if (view_) disconnect(view_, nullptr, this, nullptr);
  view_ = view;
  if (!view) return;
  view->setDocument(document_.get());
  view->setTwoUp(twoUp_);
  connect(view, &PdfPageView::currentPageChanged, this, [this](int page) {
    if (page >= 0) setPageIndex(page);
  });
  // Signals sent while the document was being set came before the connection, so the view's
  // current page is picked up here. A negative page means none and leaves the index alone.
  if (view->currentPage() >= 0) setPageIndex(view->currentPage());
}

void PdfController::setPageIndex(int index) {
  if (pageIndex_ == index) return;
  pageIndex_ = index;
  emit pageIndexChanged(index);
}

void PdfController::setPageCount(int count) {
  if (pageCount_ == count) return;
  pageCount_ = count;
  emit pageCountChanged(count);
}

void PdfController::setStatus(const QString &status) {
  if (status_ == status) return;
  status_ = status;
  emit statusChanged(status);
}

// query_ is kept while lastQuery_ is emptied, so the next search for the same words scans again
// instead of stepping through old hits.
void PdfController::dropSearch() {
  hits_.clear();
  hitIndex_ = -1;
  lastQuery_.clear();
  texts_.clear();
  setStatus({});
  if (view_) view_->clearHits();
}

void PdfController::load(const QString &path) {
  path_ = path;
  auto fresh = std::make_unique<QPdfDocument>();
  const QPdfDocument::Error error = path.isEmpty() ? QPdfDocument::Error::FileNotFound : fresh->load(path);
  bool isLocked = false;
  // A document that only lacks its password is kept, so unlock() can load it again; one that fails
  // otherwise is dropped and leaves document_ null.
  if (error == QPdfDocument::Error::IncorrectPassword)
    isLocked = true;
  else if (error != QPdfDocument::Error::None)
    fresh.reset();
  // Hits belong to the document they were found in: none reach the next.
  dropSearch();
  auto old = std::move(document_);
  document_ = std::move(fresh);
  locked_ = document_ && isLocked;
  if (view_) view_->setDocument(locked_ ? nullptr : document_.get());
  setPageCount(document_ && !locked_ ? document_->pageCount() : 0);
  emit documentChanged();
  // The old document goes only after nothing shows it any more.
  old.reset();
}

bool PdfController::unlock(const QString &password) {
  if (!document_ || !locked_) return false;
  // A failed attempt puts the former password back and leaves the document locked, so the user can
  // try again.
  const QString previous = document_->password();
  document_->setPassword(password);
  if (document_->load(path_) != QPdfDocument::Error::None) {
    document_->setPassword(previous);
    return false;
  }
  locked_ = false;
  texts_.clear();
  setPageCount(document_->pageCount());
  if (view_) view_->setDocument(document_.get());
  emit documentChanged();
  return true;
}

void PdfController::go(int index) {
  if (!document_ || !view_) return;
  const int count = document_->pageCount();
  if (count <= 0) return;
  // With 10 pages, index 12 goes to 9 and -3 goes to 0.
  view_->goToPage(std::max(std::min(index, count - 1), 0));
}

void PdfController::zoom(double factor) {
  if (!view_) return;
  view_->setAutoScales(false);
  const double candidate = std::min(view_->scale() * factor, PdfPageView::maxScale);
  // The comparison is written so that a candidate that is not a number also ends at minScale.
  view_->setScale(PdfPageView::minScale <= candidate ? candidate : PdfPageView::minScale);
}

void PdfController::fit() {
  if (view_) view_->setAutoScales(true);
}

void PdfController::actualSize() {
  if (!view_) return;
  view_->setAutoScales(false);
  view_->setScale(1.0);
}

void PdfController::rotate() {
  if (!view_) return;
  const int page = view_->currentPage();
  if (page < 0) return;
  // Rotation belongs to the single page, and a turn from 270 comes back to 0.
  view_->setRotation(page, (view_->rotation(page) + 90) % 360);
}

const FoldedText &PdfController::pageText(int page) {
  // search() must have sized texts_ to the page count first. The returned reference holds until
  // texts_ is cleared or reassigned.
  auto &slot = texts_[static_cast<size_t>(page)];
  if (!slot) {
    ++textReads;
    slot = foldForSearch(document_->getAllText(page).text());
  }
  return *slot;
}

void PdfController::search(bool forward) {
  if (!document_) return;
  if (query_.isEmpty()) return;
  // A new query scans the whole document; repeating the same one skips the scan and moves to the
  // next or previous hit.
  if (query_ != lastQuery_) {
    lastQuery_ = query_;
    hits_.clear();
    hitIndex_ = -1;
    const QString needle = foldForSearch(query_).text;
    const int count = locked_ ? 0 : document_->pageCount();
    // Page texts are kept from one query to the next and are reset only when their number does not
    // fit the document.
    if (texts_.size() != static_cast<size_t>(std::max(count, 0))) texts_.assign(static_cast<size_t>(std::max(count, 0)), std::nullopt);
    for (int page = 0; page < count && !needle.isEmpty(); ++page) {
      const FoldedText &folded = pageText(page);
      // The search resumes behind each match, so hits do not overlap: "aa" in "aaaa" is found at 0
      // and 2.
      for (qsizetype at = folded.text.indexOf(needle); at >= 0;
           at = folded.text.indexOf(needle, at + needle.size())) {
        // The match was found in folded text, whose positions can differ from those of the page,
        // so both ends are mapped back before the length is taken.
        const int from = folded.from[static_cast<size_t>(at)];
        const int to = folded.to[static_cast<size_t>(at + needle.size() - 1)];
        hits_.append(PdfHit{page, from, to - from, {}, false});
      }
    }
  }
  if (hits_.isEmpty()) {
    setStatus(L::t(u"notFound"));
    if (view_) view_->clearHits();
    return;
  }
  const int n = static_cast<int>(hits_.size());
  // With 3 hits and none chosen yet, forward gives 0 and backward gives 2. Backward needs its own
  // case for -1, because the general formula would give (-1 - 1 + 3) % 3 = 1 and pass over the
  // last hit.
  if (forward)
    hitIndex_ = (hitIndex_ + 1) % n;
  else
    hitIndex_ = hitIndex_ == -1 ? n - 1 : (hitIndex_ - 1 + n) % n;
  if (view_) {
    view_->setHits(hits_, hitIndex_);
    view_->goToHit(hitIndex_);
  }
  setStatus(decimalText(hitIndex_ + 1) + QStringLiteral(" / ") + decimalText(n));
}

QList<PdfOutlineEntry> PdfController::outline() const {
  QList<PdfOutlineEntry> entries;
  if (!document_ || locked_) return entries;
  QPdfBookmarkModel model;
  model.setDocument(document_.get());
  // A std::function, because the lambda has to call itself by name.
  const std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
    for (int i = 0; i < model.rowCount(parent); ++i) {
      const QModelIndex child = model.index(i, 0, parent);
      if (!child.isValid()) continue;
      QString title = model.data(child, int(QPdfBookmarkModel::Role::Title)).toString();
      // QtPdf gives no way to tell a missing title from an empty one.
      if (title.isEmpty()) title = QStringLiteral("\u2014");
      const int page = model.data(child, int(QPdfBookmarkModel::Role::Page)).toInt();
      // An entry without a destination reports a negative page and is listed with the first page.
      entries.append(PdfOutlineEntry{title, depth, std::max(page, 0)});
      // Entries are listed for depths 0 to 4; the children of depth 4 are left out, which also
      // bounds the recursion.
      if (depth <= 3) walk(child, depth + 1);
    }
  };
  walk(QModelIndex(), 0);
  return entries;
}

}  // namespace oc::viewers
