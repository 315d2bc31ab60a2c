/*
 * The model hands the list a blank page at once, asks the renderer for the real image, and
 * announces a data change when it arrives. Three maps carry that state: requested_ stops repeated
 * requests, pending_ ties a request id to its page, and images_ holds finished thumbnails.
 * setDocument empties all three, which ties them to one document.
 */
#include "viewers/pdf_thumbnails.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfPageRenderer>
#include <cmath>

#include "viewers/pdf_page_number.h"
#include "viewers/pdf_page_view.h"

namespace oc::viewers {

namespace {

// A hairline edge, so a blank page still shows where it is on a light list.
QImage framed(QImage image) {
  QPainter painter(&image);
  painter.setPen(QPen(QColor(0, 0, 0, 70), 0));
  // The half-pixel inset keeps the line inside the image: at width 90 it runs from 0.5 to 89.5.
  painter.drawRect(QRectF(0.5, 0.5, image.width() - 1.0, image.height() - 1.0));
  painter.end();
  return image;
}

}  // namespace

PdfThumbnailModel::PdfThumbnailModel(QObject *parent)
    : QAbstractListModel(parent), renderer_(new QPdfPageRenderer(this)) {
  renderer_->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
  connect(renderer_, &QPdfPageRenderer::pageRendered, this,
          [this](int, QSize, const QImage &image, QPdfDocumentRenderOptions, quint64 id) {
            auto it = pending_.find(id);
            // An id missing from pending_ belongs to a request made before the last setDocument,
            // so its image must not land on a page of the new document.
            if (it == pending_.end()) return;
            const int page = it->second;
            pending_.erase(it);
            // The page stays in requested_, so after a null result it keeps its blank image and is
            // not asked for again until setDocument.
            if (image.isNull()) return;
            QImage shown = framed(onWhitePaper(image));
            // The image was rendered at dpr_ times its logical size; with the ratio set, 180 × 240
            // pixels at ratio 2 still take up 90 × 120 in the list.
            shown.setDevicePixelRatio(dpr_);
            images_[page] = shown;
            const QModelIndex at = index(page);
            emit dataChanged(at, at, {Qt::DecorationRole});
          });
}

PdfThumbnailModel::~PdfThumbnailModel() { renderer_->setDocument(nullptr); }

void PdfThumbnailModel::setDocument(QPdfDocument *document) {
  beginResetModel();
  renderer_->setDocument(document);
  document_ = document;
  // The count is read once here, so the document must be loaded before it is passed in.
  count_ = document ? document->pageCount() : 0;
  images_.clear();
  pending_.clear();
  requested_.clear();
  endResetModel();
}

int PdfThumbnailModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : count_;
}

QSize PdfThumbnailModel::imageSize(int page) const {
  QSizeF pt = document_ ? document_->pagePointSize(page) : QSizeF();
  // A page without a usable size still needs a shape: 612 × 792 fitted into 90 × 120 is limited by
  // the width and rounds to 90 × 116.
  if (pt.isEmpty()) pt = QSizeF(612, 792);
  const QSizeF fitted = pt.scaled(QSizeF(thumbSize), Qt::KeepAspectRatio);
  return QSize(std::max(1, int(std::lround(fitted.width()))), std::max(1, int(std::lround(fitted.height()))));
}

QVariant PdfThumbnailModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  const int page = index.row();
  if (role == Qt::DisplayRole) return decimalText(page + 1);
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignHCenter | Qt::AlignTop);
  if (role != Qt::DecorationRole) return {};
  if (auto it = images_.find(page); it != images_.end()) return it->second;
  const QSize size = imageSize(page);
  if (document_ && !requested_.count(page)) {
    requested_[page] = true;
    pending_[renderer_->requestPage(page, (QSizeF(size) * dpr_).toSize())] = page;
  }
  // The blank has the same logical size as the coming thumbnail, so the item does not change size
  // when that arrives.
  QImage blank(size, QImage::Format_RGB32);
  blank.fill(Qt::white);
  return framed(blank);
}

PdfThumbnails::PdfThumbnails(QWidget *parent) : QListView(parent), model_(new PdfThumbnailModel(this)) {
  setViewMode(QListView::IconMode);
  setFlow(QListView::TopToBottom);
  setWrapping(false);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setIconSize(PdfThumbnailModel::thumbSize);
  setSpacing(4);
  setFixedWidth(110);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  model_->setDevicePixelRatio(devicePixelRatioF());
  setModel(model_);
  connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { emit pageClicked(index.row()); });
}

void PdfThumbnails::setDocument(QPdfDocument *document) {
  // The ratio goes first because requests made after the model reset use it, and the widget's
  // screen may have changed since construction.
  model_->setDevicePixelRatio(devicePixelRatioF());
  model_->setDocument(document);
}

void PdfThumbnails::setCurrentPage(int page) {
  const QModelIndex at = model_->index(page);
  // A page outside the model's rows gives an invalid index and leaves the selection as it was.
  if (!at.isValid()) return;
  setCurrentIndex(at);
  scrollTo(at);
}

}  // namespace oc::viewers
