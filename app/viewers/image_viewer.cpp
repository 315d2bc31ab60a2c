/*
 * Decodes an image file and shows it in a scroll area whose canvas is resized by buttons, pinches
 * and zoom commands. The constructor decodes first: with an image it builds the canvas, without
 * one a placeholder, and canvas_ then stays null. Zoom input changes zoom_ and then calls
 * layoutFrame(), which turns that state into the canvas's size. The canvas paints the exposed
 * parts at whatever size it was given.
 */
#include "viewers/image_viewer.h"

#include <QEvent>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/command_bus.h"
#include "model/number_text.h"
#include "model/string_table.h"
#include "viewers/viewer_chrome.h"

namespace oc::viewers {

using oc::model::CommandBus;
using oc::model::decimalText;
using oc::model::L;

namespace {

// The JPEG decoder fills a cut file's missing rows with grey and says so
// only in a warning; while this thread decodes, such a warning marks the
// image as cut short instead of reaching the log.
thread_local bool *cutShort = nullptr;
QtMessageHandler outerHandler = nullptr;

// The message handler serves the whole process, but cutShort is thread-local and null outside a
// read, so messages from other threads go on to outerHandler.
void watchDecoder(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (cutShort && type == QtWarningMsg && message.contains(u"premature end", Qt::CaseInsensitive)) {
    *cutShort = true;
    return;
  }
  outerHandler(type, context, message);
}

QImage readWhole(QImageReader &reader) {
  bool cut = false;
  cutShort = &cut;
  outerHandler = qInstallMessageHandler(watchDecoder);
  QImage image = reader.read();
  qInstallMessageHandler(outerHandler);
  cutShort = nullptr;
  // A cut file counts as unreadable: the null image leads to the placeholder instead of a picture
  // with grey rows.
  return cut ? QImage() : image;
}

}  // namespace

// The limit is a static setting of QImageReader. decode() calls this before each read, so a value
// set elsewhere in between is replaced.
void applyImageAllocationLimit() {
  if (QImageReader::allocationLimit() != imageAllocationLimitMiB)
    QImageReader::setAllocationLimit(imageAllocationLimitMiB);
}

ImageCanvas::ImageCanvas(const QImage &image, QWidget *parent) : QWidget(parent), image_(image) {
  // Qt must still fill the background before each paint, because the letterbox margins and
  // transparent pixels are not covered by the image.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageCanvas::setLetterboxed(bool letterboxed) {
  if (letterboxed == letterboxed_) return;
  letterboxed_ = letterboxed;
  update();
}

void ImageCanvas::paintEvent(QPaintEvent *event) {
  const QRectF target = letterboxed_ ? fittedRect(image_.size(), rect()) : QRectF(rect());
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Each rectangle of the exposed region on its own: a scroll exposes a
  // thin strip, and the strip is all that is read and scaled.
  for (const QRect &exposed : event->region()) {
    const ImageSlice slice = exposedSlice(image_.size(), target, exposed);
    if (!slice.source.isEmpty()) {
      // A slice is widened to whole source pixels, so its target can reach past the exposed
      // rectangle. Without the clip, translucent pixels where two slices overlap would be blended
      // twice.
      painter.setClipRect(exposed);
      painter.drawImage(slice.target, image_, slice.source);
    }
  }
  ++frames_;
  emit painted();
}

ImageViewerView::ImageViewerView(const QString &path, QWidget *parent)
    : QWidget(parent), path_(path), image_(decode(path)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeToolbar());
  column->addWidget(divider(this, QFrame::HLine));
  if (image_.isNull()) {
    placeholder_ = unavailablePlaceholder(this, "image-x-generic", L::t(u"imageUnreadable"));
    column->addWidget(placeholder_, 1);
  } else {
    area_ = new QScrollArea(this);
    area_->setFrameShape(QFrame::NoFrame);
    area_->setAlignment(Qt::AlignCenter);
    // layoutFrame() alone sizes the canvas; a resizable widget would be stretched to the viewport
    // by the scroll area.
    area_->setWidgetResizable(false);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    canvas_ = new ImageCanvas(image_, area_);
    area_->setWidget(canvas_);
    area_->viewport()->grabGesture(Qt::PinchGesture);
    // The viewport is watched for resizes and gestures, the canvas for its first show and for
    // gestures that reach it directly. Both filters are installed after area_ and canvas_ are set,
    // so eventFilter() can use them without a null check.
    area_->viewport()->installEventFilter(this);
    canvas_->installEventFilter(this);
    column->addWidget(area_, 1);
  }
  connect(&CommandBus::instance(), &CommandBus::command, this, &ImageViewerView::onCommand);
}

QImage ImageViewerView::decode(const QString &path) {
  applyImageAllocationLimit();
  if (path.isEmpty()) return {};
  QImageReader reader(path);
  reader.setAutoTransform(true);
  // A header that claims more than the limit is refused before any pixel
  // is decoded, whatever the format's own handler would do with it.
  const QSize claimed = reader.size();
  // Counts four bytes a pixel in 64 bits, since a product such as 50000 × 50000 overflows an int.
  // A claim of 20000 × 10000 needs 800,000,000 bytes, over the 536,870,912 allowed, and is
  // refused. A format that cannot tell its size beforehand gives an invalid one and goes on to the
  // read, under the reader's own limit.
  if (claimed.isValid() &&
      qint64(claimed.width()) * claimed.height() * 4 > qint64(imageAllocationLimitMiB) * 1024 * 1024)
    return {};
  QImage image = readWhole(reader);
  if (image.isNull()) return {};
  // The painter reads these two formats as they are; any other would be
  // converted on every paint.
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
  return image;
}

QWidget *ImageViewerView::makeToolbar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(6);
  // Without an image there is no size to show, but the buttons are still made; their clicks change
  // zoom_ and layoutFrame() then returns early.
  if (!image_.isNull()) {
    sizeLabel_ = new QLabel(decimalText(image_.width()) + QStringLiteral(" × ") + decimalText(image_.height()), bar);
    sizeLabel_->setFont(digitsFont(font()));
    sizeLabel_->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(sizeLabel_);
  }
  row->addStretch(1);
  zoomOutButton_ = toolButton(bar, "zoom-out", QStringLiteral("−"), {});
  zoomInButton_ = toolButton(bar, "zoom-in", QStringLiteral("+"), {});
  fitButton_ = textButton(bar, L::t(u"fitWidth"));
  actualSizeButton_ = textButton(bar, QStringLiteral("100%"));
  row->addWidget(zoomOutButton_);
  row->addWidget(zoomInButton_);
  row->addWidget(fitButton_);
  row->addWidget(actualSizeButton_);
  connect(zoomOutButton_, &QToolButton::clicked, this, [this] { change(&ImageZoom::zoomOut); });
  connect(zoomInButton_, &QToolButton::clicked, this, [this] { change(&ImageZoom::zoomIn); });
  connect(fitButton_, &QToolButton::clicked, this, [this] { change(&ImageZoom::fitToView); });
  connect(actualSizeButton_, &QToolButton::clicked, this, [this] { change(&ImageZoom::actualSize); });
  return bar;
}

void ImageViewerView::change(void (ImageZoom::*action)()) {
  (zoom_.*action)();
  layoutFrame();
}

// In fit mode imageFrame() ignores the pinch, so the picture holds still until endPinch() leaves
// fit mode: a pinch of 1.5 then shows the image at 1.5 times its natural size.
void ImageViewerView::setPinch(double magnification) {
  zoom_.pinch = magnification;
  layoutFrame();
}

void ImageViewerView::endPinch(double magnification) {
  zoom_.endPinch(magnification);
  layoutFrame();
}

void ImageViewerView::layoutFrame() {
  if (!canvas_) return;
  // Fit mode fills the viewport as it is without scroll bars, so showing
  // the fitted frame never makes them appear.
  const QSize frame = imageFrame(image_.size(), area_->maximumViewportSize(), zoom_);
  // A frame stopped at the widget limit on one side no longer has the image's proportions, so
  // filling it would distort the picture.
  canvas_->setLetterboxed(zoom_.fit || frame.width() == QWIDGETSIZE_MAX || frame.height() == QWIDGETSIZE_MAX);
  canvas_->resize(frame);
  canvas_->update();
}

bool ImageViewerView::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::Resize:
      // Outside fit mode the frame does not depend on the viewport, so a resize needs no new
      // layout.
      if (watched == area_->viewport() && zoom_.fit) layoutFrame();
      break;
    case QEvent::Show:
      // The constructor does not lay out the canvas; its frame comes from here or from a viewport
      // resize. The event is not consumed, so the canvas still handles it.
      if (watched == canvas_) layoutFrame();
      break;
    case QEvent::NativeGesture: {
      // A touchpad pinch arrives as steps; its magnification is their product.
      auto *gesture = static_cast<QNativeGestureEvent *>(event);
      switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
          nativePinch_ = 1.0;
          return true;
        case Qt::ZoomNativeGesture:
          // Each value is a relative change: two steps of 0.1 give 1.1 × 1.1 = 1.21.
          nativePinch_ *= 1.0 + gesture->value();
          setPinch(nativePinch_);
          return true;
        case Qt::EndNativeGesture:
          // Only the end of a pinch zooms; other gestures end here too.
          if (zoom_.pinch != 1.0 || nativePinch_ != 1.0) endPinch(nativePinch_);
          nativePinch_ = 1.0;
          return true;
        default:
          break;
      }
      break;
    }
    case QEvent::Gesture: {
      auto *gestures = static_cast<QGestureEvent *>(event);
      // Unlike the native steps, totalScaleFactor() already covers the whole gesture, so it
      // replaces the pinch value rather than multiplying it. Cancelling sets the pinch back to 1
      // and leaves the scale as it was.
      if (auto *pinch = static_cast<QPinchGesture *>(gestures->gesture(Qt::PinchGesture))) {
        if (pinch->state() == Qt::GestureFinished)
          endPinch(pinch->totalScaleFactor());
        else if (pinch->state() == Qt::GestureCanceled)
          setPinch(1.0);
        else
          setPinch(pinch->totalScaleFactor());
        gestures->accept(pinch);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void ImageViewerView::onCommand(const QString &name) {
  // Every viewer listens to the one bus, so hidden ones must ignore the command or their zoom
  // would change too.
  if (!isVisible()) return;
  if (name == CommandBus::zoomIn)
    change(&ImageZoom::zoomIn);
  else if (name == CommandBus::zoomOut)
    change(&ImageZoom::zoomOut);
  else if (name == CommandBus::zoomReset)
    change(&ImageZoom::actualSize);
}

}  // namespace oc::viewers
