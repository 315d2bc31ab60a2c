// The model behind one PDF reader: the open document, its page position and
// lock state, the display choices and the search inside the document. It
// drives its page view directly (held weakly) and stores nothing.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "viewers/pdf_hit.h"
#include "viewers/pdf_page_view.h"
#include "viewers/pdf_text_fold.h"

namespace oc::viewers {

struct PdfOutlineEntry {
  QString title;
  int depth = 0;
  int page = 0;
  friend bool operator==(const PdfOutlineEntry &, const PdfOutlineEntry &) = default;
};

class PdfController : public QObject {
  Q_OBJECT

 public:
  static constexpr double zoomInFactor = 1.2;
  static constexpr double zoomOutFactor = 0.8333333333333334;

  explicit PdfController(QObject *parent = nullptr);
  ~PdfController() override;

  // The open document; none before the first load and for a file that
  // cannot be opened as a PDF.
  QPdfDocument *document() const { return document_.get(); }
  int pageIndex() const { return pageIndex_; }
  int pageCount() const { return pageCount_; }
  const QString &query() const { return query_; }
  void setQuery(const QString &query) { query_ = query; }
  const QString &status() const { return status_; }
  bool twoUp() const { return twoUp_; }
  void setTwoUp(bool on);
  bool showOutline() const { return showOutline_; }
  void setShowOutline(bool on);
  bool showThumbnails() const { return showThumbnails_; }
  void setShowThumbnails(bool on);
  bool locked() const { return locked_; }
  const QString &path() const { return path_; }

  PdfPageView *view() const { return view_; }
  // Called by the page view's owner when it makes or drops the view.
  void setView(PdfPageView *view);

  const QList<PdfHit> &hits() const { return hits_; }
  int hitIndex() const { return hitIndex_; }
  const QString &lastQuery() const { return lastQuery_; }
  // How many pages' text were read since the process started (for tests:
  // a repeated query reads none).
  static int pageTextReads();

  void load(const QString &path);
  bool unlock(const QString &password);
  void go(int index);
  void zoom(double factor);
  void fit();
  void actualSize();
  void rotate();
  void search(bool forward);
  QList<PdfOutlineEntry> outline() const;

 signals:
  void documentChanged();
  void pageIndexChanged(int index);
  void pageCountChanged(int count);
  void statusChanged(const QString &status);
  void displayChanged();

 private:
  void setPageIndex(int index);
  void setPageCount(int count);
  void setStatus(const QString &status);
  void dropSearch();
  const FoldedText &pageText(int page);

  std::unique_ptr<QPdfDocument> document_;
  QString path_;
  int pageIndex_ = 0;
  int pageCount_ = 0;
  QString query_;
  QString status_;
  bool twoUp_ = false;
  bool showOutline_ = false;
  bool showThumbnails_ = false;
  bool locked_ = false;
  QPointer<PdfPageView> view_;
  QList<PdfHit> hits_;
  int hitIndex_ = -1;
  QString lastQuery_;
  // Each page's folded text, read once per document object.
  std::vector<std::optional<FoldedText>> texts_;
};

}  // namespace oc::viewers
