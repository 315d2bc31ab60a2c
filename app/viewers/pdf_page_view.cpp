/*
 * Places each page as a rectangle in one content plane, in logical pixels, and shows the part the
 * scroll bars select. layoutPages rebuilds the rectangles and scroll ranges after a change of
 * document, scale, pairing, rotation or viewport size, and its callers then settle the reading
 * position. Painting drives rendering: paintEvent requests visible pages that are neither cached
 * nor on their way, and onRendered stores the answer and asks for a repaint. Search hits stay in
 * page points until pageTransform maps them onto the plane.
 */
#include "viewers/pdf_page_view.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfPageRenderer>
#include <QScrollBar>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace oc::viewers {

namespace {

constexpr int margin = 12;
constexpr int spacing = 12;
// About 128 MiB of rendered pages: a few screens at 200 % on a HiDPI screen.
constexpr std::size_t cacheBytes = std::size_t{128} << 20;

// Anything but the three quarter turns renders unturned, in step with the default case of
// pageTransform.
QPdfDocumentRenderOptions::Rotation renderRotation(int degrees) {
  switch (degrees) {
    case 90: return QPdfDocumentRenderOptions::Rotation::Clockwise90;
    case 180: return QPdfDocumentRenderOptions::Rotation::Clockwise180;
    case 270: return QPdfDocumentRenderOptions::Rotation::Clockwise270;
    default: return QPdfDocumentRenderOptions::Rotation::None;
  }
}

}  // namespace

// An image without alpha comes back as it is, with no second buffer. The painter is ended first so
// that it no longer holds the image being returned.
QImage onWhitePaper(const QImage &image) {
  if (!image.hasAlphaChannel()) return image;
  QImage paper(image.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  painter.drawImage(0, 0, image);
  painter.end();
  return paper;
}

PdfPageView::PdfPageView(QWidget *parent)
    : QAbstractScrollArea(parent), renderer_(new QPdfPageRenderer(this)), cache_(cacheBytes) {
  renderer_->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
  connect(renderer_, &QPdfPageRenderer::pageRendered, this,
          [this](int page, QSize size, const QImage &image, QPdfDocumentRenderOptions, quint64 id) {
            onRendered(page, size, image, id);
          });
  setFrameShape(QFrame::NoFrame);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(40);
  horizontalScrollBar()->setSingleStep(40);
}

// The renderer is a child, deleted only by the base class after this body, so it has to let go of
// the document here.
PdfPageView::~PdfPageView() { renderer_->setDocument(nullptr); }

void PdfPageView::setDocument(QPdfDocument *document) {
  renderer_->setDocument(document);
  document_ = document;
  cache_.clear();
  // A late answer for the previous document finds no id here, and onRendered drops it.
  pending_.clear();
  requested_.clear();
  hits_.clear();
  currentHit_ = -1;
  const int count = document ? document->pageCount() : 0;
  // The length of rotations_ is the page count layoutPages works with, so it is set before the
  // layout.
  rotations_.assign(static_cast<size_t>(std::max(count, 0)), 0);
  currentPage_ = -1;
  layoutPages();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  updateCurrentPage();
  viewport()->update();
}

void PdfPageView::setTwoUp(bool on) {
  if (twoUp_ == on) return;
  twoUp_ = on;
  // Saved first because layoutPages changes the scroll ranges, which can move the scroll position
  // and with it currentPage_.
  const int page = currentPage_;
  layoutPages();
  if (page >= 0) goToPage(page);
  viewport()->update();
}

// Keeps the viewport's top at the same fraction of the current page. With a page top at 12, a
// height of 800 and a scroll value of 412, the fraction is 0.5; at twice the scale the height is
// 1600 and the new value is 12 + 800 = 812. The fraction is negative when the viewport starts
// above the page.
void PdfPageView::setScale(double scale) {
  scale = std::clamp(scale, minScale, maxScale);
  // Asking for the present scale still has an effect while the view fits the width: it ends the
  // fitting.
  if (scale == scale_ && !autoScales_) return;
  autoScales_ = false;
  const int page = currentPage_;
  const QRect before = pageRect(page);
  const double within =
      before.height() > 0 ? (verticalScrollBar()->value() - before.top()) / double(before.height()) : 0;
  scale_ = scale;
  layoutPages();
  if (page >= 0) {
    const QRect after = pageRect(page);
    settingPage_ = true;
    verticalScrollBar()->setValue(after.top() + int(std::lround(within * after.height())));
    settingPage_ = false;
    updateCurrentPage();
  }
  emit scaleChanged(scale_);
  viewport()->update();
}

// Turning the fit off keeps the scale it last gave. Turning it on lets layoutPages choose the
// scale, and the signal goes out only if that changed it.
void PdfPageView::setAutoScales(bool on) {
  autoScales_ = on;
  if (!on) return;
  const int page = currentPage_;
  const double old = scale_;
  layoutPages();
  if (page >= 0) goToPage(page);
  if (old != scale_) emit scaleChanged(scale_);
  viewport()->update();
}

int PdfPageView::rotation(int page) const {
  if (page < 0 || page >= static_cast<int>(rotations_.size())) return 0;
  return rotations_[static_cast<size_t>(page)];
}

void PdfPageView::setRotation(int page, int degrees) {
  if (page < 0 || page >= static_cast<int>(rotations_.size())) return;
  // The remainder of a negative number is negative in C++, hence the added turn: -90 becomes 270
  // and 450 becomes 90.
  rotations_[static_cast<size_t>(page)] = ((degrees % 360) + 360) % 360;
  const int current = currentPage_;
  layoutPages();
  if (current >= 0) goToPage(current);
  viewport()->update();
}

// A page out of range gives a null rectangle, which is invalid and intersects nothing, so callers
// can test the result instead of the index.
QRect PdfPageView::pageRect(int page) const {
  if (page < 0 || page >= static_cast<int>(rects_.size())) return {};
  return rects_[static_cast<size_t>(page)];
}

QSizeF PdfPageView::rotatedPointSize(int page) const {
  QSizeF size = document_ ? document_->pagePointSize(page) : QSizeF();
  // A page without a usable size still gets a place in the layout. pageTransform has the same
  // fallback, and the two must agree or hits would miss their page.
  if (size.isEmpty()) size = QSizeF(612, 792);
  const int r = rotation(page);
  return (r == 90 || r == 270) ? size.transposed() : size;
}

// Works in three passes: choose the scale if the width is fitted, place each row from x = 0, then
// shift the rows to the centre. The scroll ranges come last because they depend on the finished
// content size.
void PdfPageView::layoutPages() {
  const int count = static_cast<int>(rotations_.size());
  std::vector<QSizeF> points(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) points[static_cast<size_t>(i)] = rotatedPointSize(i);
  const int perRow = pagesPerRow();
  if (autoScales_ && count > 0) {
    double widest = 0;
    for (int i = 0; i < count; i += perRow) {
      double w = points[static_cast<size_t>(i)].width();
      if (perRow == 2 && i + 1 < count) w += points[static_cast<size_t>(i + 1)].width();
      widest = std::max(widest, w);
    }
    // In a viewport 800 wide, a single column of pages 612 points wide gets (800 - 24) / 612,
    // about 1.27; pairs of them get (800 - 36) / 1224, about 0.62.
    const int gaps = 2 * margin + (perRow == 2 ? spacing : 0);
    const double room = std::max(1, viewport()->width() - gaps);
    scale_ = std::clamp(room / std::max(widest, 1.0), minScale, maxScale);
  }
  rects_.assign(static_cast<size_t>(count), QRect());
  int widestRow = 0;
  int y = margin;
  for (int i = 0; i < count; i += perRow) {
    int rowWidth = 0;
    int rowHeight = 0;
    for (int k = i; k < std::min(i + perRow, count); ++k) {
      const QSizeF pt = points[static_cast<size_t>(k)];
      const QSize px(std::max(1, int(std::lround(pt.width() * scale_))),
                     std::max(1, int(std::lround(pt.height() * scale_))));
      rects_[static_cast<size_t>(k)] = QRect(QPoint(rowWidth, y), px);
      rowWidth += px.width() + spacing;
      rowHeight = std::max(rowHeight, px.height());
    }
    // Takes off the gap added after the row's last page, which would push the row off centre.
    rowWidth -= spacing;
    widestRow = std::max(widestRow, rowWidth);
    y += rowHeight + spacing;
  }
  const int contentWidth = std::max(widestRow + 2 * margin, viewport()->width());
  // Centre every row in the content's width.
  for (int i = 0; i < count; i += perRow) {
    const int last = std::min(i + perRow, count) - 1;
    // QRect::right() is left + width - 1, so the 1 makes this the full width of a row that still
    // starts at 0.
    const int rowWidth = rects_[static_cast<size_t>(last)].right() + 1;
    const int dx = (contentWidth - rowWidth) / 2;
    for (int k = i; k <= last; ++k) rects_[static_cast<size_t>(k)].translate(dx, 0);
  }
  // y has already passed the gap below the last row; the bottom margin replaces that gap.
  contentSize_ = QSize(contentWidth, count > 0 ? y - spacing + margin : 0);
  const QSize view = viewport()->size();
  verticalScrollBar()->setPageStep(view.height());
  horizontalScrollBar()->setPageStep(view.width());
  // A smaller range can clamp the value and so call scrollContentsBy at once, which reads rects_;
  // the rectangles must be complete by now.
  verticalScrollBar()->setRange(0, std::max(0, contentSize_.height() - view.height()));
  horizontalScrollBar()->setRange(0, std::max(0, contentSize_.width() - view.width()));
}

void PdfPageView::goToPage(int page) {
  if (page < 0 || page >= static_cast<int>(rects_.size())) return;
  const QRect r = pageRect(page);
  settingPage_ = true;
  verticalScrollBar()->setValue(r.top() - margin);
  // A page wider than the viewport shows its left edge; a narrower one is centred.
  if (r.width() > viewport()->width())
    horizontalScrollBar()->setValue(r.left() - margin);
  else
    horizontalScrollBar()->setValue(r.center().x() - viewport()->width() / 2);
  settingPage_ = false;
  // The last pages may not reach the viewport's centre: the page asked for
  // is the current one until the next scroll.
  setCurrent(page);
  viewport()->update();
}

// Maps unrotated page points to content pixels. Qt applies the last call first, so a point is
// turned, moved back into the positive quadrant, scaled, then moved to the page's place. For a 612
// by 792 page turned by 90, the point (x, y) becomes (792 - y, x), which sends the top-left corner
// to the top right.
QTransform PdfPageView::pageTransform(int page) const {
  const QRect r = pageRect(page);
  QSizeF size = document_ ? document_->pagePointSize(page) : QSizeF();
  if (size.isEmpty()) size = QSizeF(612, 792);
  QTransform t;
  t.translate(r.left(), r.top());
  t.scale(scale_, scale_);
  switch (rotation(page)) {
    case 90: t.translate(size.height(), 0); t.rotate(90); break;
    case 180: t.translate(size.width(), size.height()); t.rotate(180); break;
    case 270: t.translate(0, size.width()); t.rotate(270); break;
    default: break;
  }
  return t;
}

void PdfPageView::setHits(const QList<PdfHit> &hits, int current) {
  hits_ = hits;
  // An index outside the list means that no hit is drawn as the current one.
  currentHit_ = (current >= 0 && current < hits_.size()) ? current : -1;
  viewport()->update();
}

// The index must be valid. The answer is kept in this view's own list, so the reference holds
// until hits_ is changed.
const QList<QPolygonF> &PdfPageView::hitBounds(int index) {
  PdfHit &hit = hits_[index];
  if (!hit.resolved) {
    // Set before asking, so a hit whose outline comes back empty is not asked for again on every
    // paint.
    hit.resolved = true;
    if (document_) hit.bounds = document_->getSelectionAtIndex(hit.page, hit.start, hit.length).bounds();
  }
  return hit.bounds;
}

void PdfPageView::goToHit(int index) {
  if (index < 0 || index >= hits_.size()) return;
  const PdfHit &hit = hits_[index];
  QRectF box;
  for (const QPolygonF &p : hitBounds(index)) box |= p.boundingRect();
  const QRect r = pageTransform(hit.page).mapRect(box).toAlignedRect();
  settingPage_ = true;
  verticalScrollBar()->setValue(r.center().y() - viewport()->height() / 2);
  // The view moves sideways only if the hit sticks out of it, which avoids needless jumps between
  // hits.
  if (r.left() < horizontalScrollBar()->value() ||
      r.right() > horizontalScrollBar()->value() + viewport()->width())
    horizontalScrollBar()->setValue(r.center().x() - viewport()->width() / 2);
  settingPage_ = false;
  updateCurrentPage();
  viewport()->update();
}

void PdfPageView::setCurrent(int page) {
  if (page == currentPage_) return;
  currentPage_ = page;
  emit currentPageChanged(page);
}

// Takes the page holding the viewport's centre, or the nearest one when the centre falls in a gap
// or margin.
void PdfPageView::updateCurrentPage() {
  if (rects_.empty()) {
    setCurrent(-1);
    return;
  }
  const QPoint centre(horizontalScrollBar()->value() + viewport()->width() / 2,
                      verticalScrollBar()->value() + viewport()->height() / 2);
  int best = 0;
  long long bestDistance = -1;
  for (int i = 0; i < static_cast<int>(rects_.size()); ++i) {
    const QRect &r = rects_[static_cast<size_t>(i)];
    if (r.contains(centre)) {
      best = i;
      break;
    }
    const long long dy = centre.y() < r.top() ? r.top() - centre.y()
                         : centre.y() > r.bottom() ? centre.y() - r.bottom() : 0;
    const long long dx = centre.x() < r.left() ? r.left() - centre.x()
                         : centre.x() > r.right() ? centre.x() - r.right() : 0;
    // Vertical distance dominates: a page 5 pixels below scores 500000, while one level with the
    // centre but 300 pixels to the side scores 300 and wins.
    const long long d = dy * 100000 + dx;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
    // Tops do not decrease along rects_, so no later page is vertically nearer.
    if (r.top() > centre.y() + spacing) break;
  }
  setCurrent(best);
}

void PdfPageView::resizeEvent(QResizeEvent *event) {
  QAbstractScrollArea::resizeEvent(event);
  const int page = currentPage_;
  layoutPages();
  // Fitting changes the scale with the width, so the old scroll value no longer points at the same
  // text; the view returns to the top of its page.
  if (autoScales_ && page >= 0) goToPage(page);
  updateCurrentPage();
}

void PdfPageView::scrollContentsBy(int, int) {
  // While goToPage, goToHit or setScale moves the bars, the halfway positions must not change the
  // current page; each settles it afterwards.
  if (!settingPage_) updateCurrentPage();
  viewport()->update();
}

void PdfPageView::requestVisible(const QRect &visible) {
  if (!document_) return;
  const qreal dpr = devicePixelRatioF();
  for (int i = 0; i < static_cast<int>(rects_.size()); ++i) {
    const QRect &r = rects_[static_cast<size_t>(i)];
    if (r.top() > visible.bottom()) break;
    if (!r.intersects(visible)) continue;
    // The size is in device pixels: a 776 by 1004 page at ratio 2 is asked for at 1552 by 2008. A
    // new scale, ratio or rotation therefore makes a new key.
    const PdfImageKey key{i, (QSizeF(r.size()) * dpr).toSize(), rotation(i)};
    // Without requested_, each repaint before the answer would order the same page again.
    if (cache_.find(key) || requested_.count(key)) continue;
    QPdfDocumentRenderOptions options;
    options.setRotation(renderRotation(key.rotation));
    options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    const quint64 id = renderer_->requestPage(i, key.size, options);
    pending_[id] = key;
    requested_.insert(key);
  }
}

void PdfPageView::onRendered(int, QSize, const QImage &image, quint64 id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const PdfImageKey key = it->second;
  pending_.erase(it);
  // Forgotten even when the render failed, so a later paint can ask again. A failure schedules no
  // repaint itself, which would otherwise repeat the request in a loop.
  requested_.erase(key);
  if (image.isNull()) return;
  QImage shown = onWhitePaper(image);
  shown.setDevicePixelRatio(devicePixelRatioF());
  cache_.insert(key, shown, currentPage_);
  if (pageRect(key.page).isValid()) viewport()->update();
}

void PdfPageView::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  painter.fillRect(event->rect(), palette().color(QPalette::Dark));
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QRect visible(offset, viewport()->size());
  requestVisible(visible);
  painter.translate(-offset);
  const qreal dpr = devicePixelRatioF();
  for (int i = 0; i < static_cast<int>(rects_.size()); ++i) {
    const QRect &r = rects_[static_cast<size_t>(i)];
    if (r.top() > visible.bottom()) break;
    if (!r.intersects(visible)) continue;
    // Must be built exactly as in requestVisible, or the finished image would not be found and the
    // page would stay white.
    const PdfImageKey key{i, (QSizeF(r.size()) * dpr).toSize(), rotation(i)};
    if (const QImage *image = cache_.find(key))
      painter.drawImage(r, *image);
    else
      painter.fillRect(r, Qt::white);
  }
  if (hits_.isEmpty()) return;
  painter.setPen(Qt::NoPen);
  for (int h = 0; h < hits_.size(); ++h) {
    const int page = hits_[h].page;
    const QRect r = pageRect(page);
    // Skipping hits on pages out of sight keeps hitBounds from asking the document for outlines
    // nobody sees.
    if (!r.intersects(visible)) continue;
    painter.setBrush(h == currentHit_ ? QColor(255, 140, 0, 150) : QColor(255, 220, 0, 90));
    const QTransform t = pageTransform(page);
    for (const QPolygonF &p : hitBounds(h)) painter.drawPolygon(t.map(p));
  }
}

}  // namespace oc::viewers
