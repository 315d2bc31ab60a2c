// The view an image tab shows: a toolbar with the image's size and four
// zoom buttons over the image, fitted or at a free scale, scrollable both
// ways and zoomable with a pinch; or a placeholder when the file is no
// image Qt can read within the decoder's allocation limit. The file is
// decoded once, when the view is made; the window makes a new view each
// time the tab is shown, so a file replaced on disk shows then. It obeys
// the zoom commands of the command bus while it is visible.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "viewers/image_viewer_zoom.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace oc::viewers {

// The most one decoded image may take, for every reader of the process: a
// 100-megapixel photo fits, a header claiming gigapixels does not.
inline constexpr int imageAllocationLimitMiB = 512;
void applyImageAllocationLimit();

// Draws its part of the image: only the exposed rectangle, from the
// matching part of the source, never a scaled copy of the whole.
class ImageCanvas final : public QWidget {
  Q_OBJECT

 public:
  ImageCanvas(const QImage &image, QWidget *parent);
  // Letter-boxed keeps the image's aspect inside the frame (fit mode, or a
  // frame stopped at the size limit); else the image fills the frame, whose
  // sides were rounded to whole pixels each.
  void setLetterboxed(bool letterboxed);
  // Frames painted so far (for benchmarks).
  int frames() const { return frames_; }

 signals:
  void painted();

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  const QImage image_;  // shares the viewer's pixels; lives as long as this widget
  bool letterboxed_ = true;
  int frames_ = 0;
};

class ImageViewerView final : public QWidget {
  Q_OBJECT

 public:
  explicit ImageViewerView(const QString &path, QWidget *parent = nullptr);

  const QString &path() const { return path_; }
  bool hasImage() const { return !image_.isNull(); }
  // The decoded image's size in pixels; empty without an image.
  QSize imageSize() const { return image_.size(); }
  const ImageZoom &zoom() const { return zoom_; }

  QLabel *sizeLabel() const { return sizeLabel_; }
  QToolButton *zoomOutButton() const { return zoomOutButton_; }
  QToolButton *zoomInButton() const { return zoomInButton_; }
  QToolButton *fitButton() const { return fitButton_; }
  QToolButton *actualSizeButton() const { return actualSizeButton_; }
  // The image area (null without an image) and what it draws on.
  QScrollArea *imageArea() const { return area_; }
  ImageCanvas *canvas() const { return canvas_; }
  QWidget *placeholder() const { return placeholder_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  static QImage decode(const QString &path);
  QWidget *makeToolbar();
  void change(void (ImageZoom::*action)());
  void setPinch(double magnification);
  void endPinch(double magnification);
  void layoutFrame();
  void onCommand(const QString &name);

  QString path_;
  QImage image_;
  ImageZoom zoom_;
  double nativePinch_ = 1.0;  // product of the platform's zoom steps so far

  QLabel *sizeLabel_ = nullptr;
  QToolButton *zoomOutButton_ = nullptr;
  QToolButton *zoomInButton_ = nullptr;
  QToolButton *fitButton_ = nullptr;
  QToolButton *actualSizeButton_ = nullptr;
  QScrollArea *area_ = nullptr;
  ImageCanvas *canvas_ = nullptr;
  QWidget *placeholder_ = nullptr;
};

}  // namespace oc::viewers
