// The thumbnail column: one 90 × 120 image per page, rendered lazily off the
// main thread when the list first asks for it; the current page is
// selected, and a click asks to go to that page.
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <map>

#include <QPdfDocument>
class QPdfPageRenderer;

namespace oc::viewers {

class PdfThumbnailModel : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr QSize thumbSize{90, 120};

  explicit PdfThumbnailModel(QObject *parent = nullptr);
  ~PdfThumbnailModel() override;
  void setDocument(QPdfDocument *document);
  QPdfDocument *document() const { return document_; }
  void setDevicePixelRatio(qreal ratio) { dpr_ = ratio; }
  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  int renderedCount() const { return static_cast<int>(images_.size()); }

 private:
  QSize imageSize(int page) const;

  QPointer<QPdfDocument> document_;
  QPdfPageRenderer *renderer_;
  qreal dpr_ = 1.0;
  int count_ = 0;
  mutable std::map<int, QImage> images_;
  mutable std::map<quint64, int> pending_;
  mutable std::map<int, bool> requested_;
};

class PdfThumbnails : public QListView {
  Q_OBJECT

 public:
  explicit PdfThumbnails(QWidget *parent = nullptr);
  void setDocument(QPdfDocument *document);
  void setCurrentPage(int page);
  PdfThumbnailModel *thumbnailModel() const { return model_; }

 signals:
  void pageClicked(int page);

 private:
  PdfThumbnailModel *model_;
};

}  // namespace oc::viewers
