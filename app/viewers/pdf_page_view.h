// The page view of the PDF reader: pages in one column or in pairs, scaled
// between 0.25 and 5 (or fitted to the width), each page turned by its own
// rotation, rendered off the main thread and cached; search hits are painted
// over the pages. The current page is the one under the viewport's centre.
#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <map>
#include <set>
#include <vector>

#include "viewers/pdf_hit.h"
#include "viewers/pdf_render_cache.h"

#include <QPdfDocument>
class QPdfPageRenderer;

namespace oc::viewers {

// A rendered page on white paper: PDFium leaves unpainted areas transparent.
QImage onWhitePaper(const QImage &image);

class PdfPageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr double minScale = 0.25;
  static constexpr double maxScale = 5.0;

  explicit PdfPageView(QWidget *parent = nullptr);
  ~PdfPageView() override;

  // Shows the document (or nothing); rotations go back to the file's own.
  void setDocument(QPdfDocument *document);
  QPdfDocument *document() const { return document_; }

  bool twoUp() const { return twoUp_; }
  void setTwoUp(bool on);

  double scale() const { return scale_; }
  void setScale(double scale);
  bool autoScales() const { return autoScales_; }
  void setAutoScales(bool on);

  int currentPage() const { return currentPage_; }
  void goToPage(int page);

  // Extra turn of a page in degrees (0, 90, 180, 270), in memory only.
  int rotation(int page) const;
  void setRotation(int page, int degrees);

  void setHits(const QList<PdfHit> &hits, int current);
  void clearHits() { setHits({}, -1); }
  const QList<PdfHit> &hits() const { return hits_; }
  // The hit's outline on its page, asked of the document on first use.
  const QList<QPolygonF> &hitBounds(int index);
  void goToHit(int index);

  // The page's place in the laid-out content, in logical pixels.
  QRect pageRect(int page) const;
  // Pages in each row of the layout.
  int pagesPerRow() const { return twoUp_ ? 2 : 1; }
  const PdfRenderCache &cache() const { return cache_; }
  int pendingRenders() const { return static_cast<int>(pending_.size()); }

 signals:
  void currentPageChanged(int page);
  void scaleChanged(double scale);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QSizeF rotatedPointSize(int page) const;
  void layoutPages();
  void updateCurrentPage();
  void setCurrent(int page);
  void requestVisible(const QRect &visible);
  void onRendered(int page, QSize size, const QImage &image, quint64 id);
  QTransform pageTransform(int page) const;

  QPointer<QPdfDocument> document_;
  QPdfPageRenderer *renderer_;
  bool twoUp_ = false;
  bool autoScales_ = true;
  double scale_ = 1.0;
  int currentPage_ = -1;
  bool settingPage_ = false;
  std::vector<int> rotations_;
  std::vector<QRect> rects_;
  QSize contentSize_;
  QList<PdfHit> hits_;
  int currentHit_ = -1;
  PdfRenderCache cache_;
  std::map<quint64, PdfImageKey> pending_;
  std::set<PdfImageKey> requested_;
};

}  // namespace oc::viewers
