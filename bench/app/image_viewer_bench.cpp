// The image viewer on a 24-megapixel JPEG: the time from making the view to
// its first painted frame (decoding included), against djpeg decoding the
// same file (bench/peers/app_image.sh); and the paint of one full frame at
// 400 %, which reads only the exposed part. Goal: a frame under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "viewers/image_viewer.h"

#include "bench_app.h"

namespace {

// A photo-like picture (gradients and noise, so the encoder works as for a
// photo) of 6000 × 4000, written once into the bench work folder.
QString photoPath() {
  oc::bench::application();
  const QString path = qEnvironmentVariable("OC_BENCH_WORK", QDir::tempPath()) + "/image_24mp.jpg";
  if (QFileInfo::exists(path)) return path;
  QImage image(6000, 4000, QImage::Format_RGB32);
  quint32 noise = 12345;
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int n = int(noise >> 28);
      line[x] = qRgb((x * 255 / 6000 + n) & 255, (y * 255 / 4000 + n) & 255, ((x + y) / 40 + n) & 255);
    }
  }
  QImageWriter writer(path, "jpeg");
  writer.setQuality(90);
  if (!writer.write(image)) qFatal("cannot write the bench photo");
  return path;
}

void BM_ImageOpenToFirstPaint(benchmark::State &state) {
  const QString path = photoPath();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    oc::viewers::ImageViewerView viewer(path);
    viewer.resize(1280, 800);
    viewer.show();
    while (!viewer.canvas() || viewer.canvas()->frames() == 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
  }
}

void BM_ImagePaintAt400(benchmark::State &state) {
  oc::viewers::ImageViewerView viewer(photoPath());
  viewer.resize(1280, 800);
  viewer.show();
  if (!QTest::qWaitForWindowExposed(&viewer)) qFatal("the viewer was not shown");
  // From 100 % a pinch of 4: the frame is 24000 × 16000.
  QWidget *surface = viewer.imageArea()->viewport();
  const QPointF at(10, 10);
  viewer.actualSizeButton()->click();
  QNativeGestureEvent begin(Qt::BeginNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, at, 0, {});
  QNativeGestureEvent zoom(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, at, 3.0, {});
  QNativeGestureEvent end(Qt::EndNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at, at, 0, {});
  for (QNativeGestureEvent *event : {&begin, &zoom, &end}) QCoreApplication::sendEvent(surface, event);
  QScrollArea *area = viewer.imageArea();
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  const QSize frame = viewer.canvas()->size();
  const int before = viewer.canvas()->frames();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    viewer.canvas()->repaint(viewer.canvas()->visibleRegion());
    state.SetIterationTime(double(clock.nsecsElapsed()) * 1e-9);
  }
  if (viewer.canvas()->frames() - before != int(state.iterations())) state.SkipWithError("frames not painted");
  state.counters["frame_w"] = frame.width();
  state.counters["scale"] = viewer.zoom().scale;
}

}  // namespace

BENCHMARK(BM_ImageOpenToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImagePaintAt400)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
