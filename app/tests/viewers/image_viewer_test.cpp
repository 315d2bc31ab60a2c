// The image viewer: its zoom table from buttons, commands and pinches, the
// frame geometry and painting of exposed parts only, the size label, and
// the placeholder for everything that is not a readable image.
#include "viewers/image_viewer.h"

#include <QImageWriter>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <cmath>

#include "model/command_bus.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"

using oc::model::CommandBus;
using oc::viewers::ImageViewerView;
using oc::viewers::ImageZoom;

namespace {

// An image of four coloured quarters, written in the given format.
QString quarteredImage(QSize size, const char *format, QStringView suffix) {
  // The new image starts with undefined pixels, so the four rectangles below must cover it
  // completely.
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  // Integer halves: the right and lower quarters take the remainder. For 641 × 479, w is 320 and h
  // is 239, which leaves 321 columns and 240 rows for the other side.
  const int w = size.width() / 2, h = size.height() / 2;
  painter.fillRect(0, 0, w, h, Qt::red);
  painter.fillRect(w, 0, size.width() - w, h, Qt::green);
  painter.fillRect(0, h, w, size.height() - h, Qt::blue);
  painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
  // The painter object lives until the function returns, so painting is ended by hand before the
  // image is written.
  painter.end();
  const QString path = oc::test::uniquePath(suffix);
  QImageWriter writer(path, format);
  // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
  // failed write ends the whole run.
  if (!writer.write(image)) qFatal("cannot write the fixture image");
  return path;
}

// A bitmap whose header claims width × height at 24 bits, with no pixels.
QByteArray bmpHeader(quint32 width, quint32 height) {
  // A 14-byte file header and a 40-byte info header. Fields not set below stay zero, the
  // compression field among them, which means plain pixels.
  QByteArray bytes(54, '\0');
  // BMP numbers are little-endian, and some sit at offsets such as 2 that are not multiples of
  // four. qToLittleEndian writes them correctly on any host.
  auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); };
  auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); };
  bytes[0] = 'B';
  bytes[1] = 'M';
  // The stated file size, 70 bytes, agrees with what is returned, so only the claimed dimensions
  // are out of proportion.
  put32(2, 54 + 16);
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  put16(26, 1);
  put16(28, 24);
  return bytes + QByteArray(16, '\x7f');
}

// A touchpad pinch as the platform reports it: begin, zoom steps, end.
void pinch(QWidget *target, const QList<double> &steps, bool begin = true, bool end = true) {
  const QPointF at(10, 10);
  auto send = [&](Qt::NativeGestureType type, double value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              target->mapToGlobal(at), value, {});
    // sendEvent delivers before it returns, so a test can check the viewer right after a pinch
    // without waiting.
    QCoreApplication::sendEvent(target, &event);
  };
  // The two flags let a caller leave a pinch open, look at the viewer in mid-gesture, and finish
  // it with a second call that has no steps.
  if (begin) send(Qt::BeginNativeGesture, 0);
  for (double step : steps) send(Qt::ZoomNativeGesture, step);
  if (end) send(Qt::EndNativeGesture, 0);
}

}  // namespace

// Each test builds its own viewer, so no zoom state passes from one test or row to the next. The
// PNG in png_ is shared and only read.
class ImageViewerTest : public oc::test::TestCase {
  Q_OBJECT

  QString png_;

 private slots:
  // Qt Test runs this before the data functions, which matters because some of them already read
  // png_ to build their rows.
  void initTestCase() {
    oc::test::dropSizeHintWarnings();
    png_ = quarteredImage({800, 600}, "png", u".png");
  }

  // Actions: "out", "in", "fit", "100%" are the buttons; "bus:" posts a name.
  void zoomTable_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("fit");
    // In fit mode the scale stays at 1.0 whatever the window size; the frame is taken from the
    // viewport instead.
    QTest::newRow("a new viewer fits") << QStringList{} << 1.0 << true;
    // Ten divisions by 1.25 give about 0.107, a frame of 86 × 64.
    QTest::newRow("ten zoom-outs have no floor") << QStringList(10, "out") << std::pow(1.25, -10) << false;
    // If Fit kept the earlier step, the last "in" would end at 1.5625 instead of 1.25.
    QTest::newRow("Fit restarts from the natural size") << QStringList{"in", "fit", "in"} << 1.25 << false;
    QTest::newRow("Fit") << QStringList{"in", "in", "fit"} << 1.0 << true;
    // The scale equals that of the row above; only the fit flag tells the two buttons apart.
    QTest::newRow("100% leaves fit mode") << QStringList{"in", "100%"} << 1.0 << false;
    // 1.25 × 1.25 = 1.5625: the same name posted twice in a row must not be merged into one.
    QTest::newRow("two zoomIn posts act twice") << QStringList{"bus:zoomIn", "bus:zoomIn"} << 1.5625 << false;
    QTest::newRow("zoomOut post") << QStringList{"bus:zoomOut"} << 0.8 << false;
    QTest::newRow("zoomReset post") << QStringList{"in", "bus:zoomReset"} << 1.0 << false;
    QTest::newRow("another letter case is no command") << QStringList{"bus:ZoomIn"} << 1.0 << true;
    QTest::newRow("a trailing space is no command") << QStringList{"bus:zoomIn "} << 1.0 << true;
    QTest::newRow("find is not the viewer's") << QStringList{"bus:find"} << 1.0 << true;
  }
  void zoomTable() {
    QFETCH(QStringList, actions);
    QFETCH(double, scale);
    QFETCH(bool, fit);
    ImageViewerView viewer(png_);
    viewer.resize(600, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // Text after "bus:" is posted unchanged, trailing space included. An action that is none of
    // "out", "in" or "fit" presses the 100% button, so a misspelt one would not be reported.
    for (const QString &action : actions) {
      if (action.startsWith(u"bus:"))
        CommandBus::instance().post(action.mid(4));
      else
        (action == u"out"  ? viewer.zoomOutButton()
         : action == u"in" ? viewer.zoomInButton()
         : action == u"fit" ? viewer.fitButton()
                            : viewer.actualSizeButton())
            ->click();
    }
    // Repeated steps and std::pow may differ in the last bits. The tolerance is relative, so small
    // scales are held to the same precision as large ones.
    QVERIFY(std::abs(viewer.zoom().scale - scale) <= 1e-12 * scale);
    QCOMPARE(viewer.zoom().fit, fit);
    // This is the viewport's size without scroll bars, so a fitted frame that made room for them
    // would fail.
    const QSize viewport = viewer.imageArea()->maximumViewportSize();
    // Halves round away from zero: at 1.5625 the height is 937.5 and the frame becomes 1250 × 938.
    const QSize expected = fit ? viewport : QSize(int(std::lround(800 * scale)), int(std::lround(600 * scale)));
    QCOMPARE(viewer.canvas()->size(), expected);
  }

  // "100%" is one image pixel per logical pixel: the quarters meet where
  // they meet in the file, whatever part is scrolled into view.
  void naturalSizePaintsTheFilesPixels() {
    ImageViewerView viewer(png_);
    viewer.resize(500, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.actualSizeButton()->click();
    QCOMPARE(viewer.canvas()->size(), QSize(800, 600));
    QScrollArea *area = viewer.imageArea();
    // The window is smaller than the image, so both bars have a range. Moving them to the end
    // makes the painting happen under a scroll offset.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // grab() renders the whole canvas, including what is scrolled out of view, so the coordinates
    // below are those of the image.
    const QImage shot = viewer.canvas()->grab().toImage();
    QCOMPARE(shot.pixelColor(799, 599), QColor(Qt::yellow));
    // The quarters meet at 400, 300. The probes lie one or two pixels to either side, so a picture
    // shifted by two pixels in any direction fails.
    QCOMPARE(shot.pixelColor(401, 301), QColor(Qt::yellow));
    QCOMPARE(shot.pixelColor(398, 301), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(401, 298), QColor(Qt::green));
  }

  // A frame of four times the image, painted piece by piece as it is
  // exposed, shows the same picture as one painted whole.
  void zoomedPartsMatchTheWhole() {
    const QString small = quarteredImage({40, 30}, "png", u".png");
    ImageViewerView viewer(small);
    viewer.resize(300, 200);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    for (int i = 0; i < 6; ++i) viewer.zoomInButton()->click();  // 1.25^6 ≈ 3.81
    const QSize frame = viewer.canvas()->size();
    // 40 × 3.8147 = 152.6 and 30 × 3.8147 = 114.4, each rounded to the nearest whole pixel.
    QCOMPARE(frame, QSize(153, 114));
    QImage pieces(frame, QImage::Format_RGB32);
    // No quarter is black, so a piece left unpainted shows up in the comparison.
    pieces.fill(Qt::black);
    {
      QPainter painter(&pieces);
      // Pieces of 41 × 37 do not line up with the enlarged pixels: the first seam falls at 41 /
      // 3.81 ≈ 10.7 image pixels. A painter that rounds each exposed part by itself would show a
      // shift there. The last pieces reach past the frame's edge.
      for (int y = 0; y < frame.height(); y += 37)
        for (int x = 0; x < frame.width(); x += 41)
          viewer.canvas()->render(&painter, QPoint(x, y), QRegion(x, y, 41, 37));
    }
    // QImage treats images of different formats as unequal, so both sides are brought to the same
    // one.
    const QImage whole = viewer.canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(pieces, whole);
    // Two equally blank pictures would also match each other; the corner colours rule that out.
    QCOMPARE(whole.pixelColor(1, 1), QColor(Qt::red));
    QCOMPARE(whole.pixelColor(frame.width() - 2, frame.height() - 2), QColor(Qt::yellow));
  }

  // A pinch: m is the product of 1 + each step; the frame follows while it
  // runs outside fit mode only.
  void pinchesMultiplyTheScale_data() {
    QTest::addColumn<bool>("startFitted");
    QTest::addColumn<QList<double>>("first");
    QTest::addColumn<QList<double>>("second");
    QTest::addColumn<double>("scale");
    // The second pinch multiplies 1.25 × 1.6 = 2 onto the 1.5 kept from the first, which gives 3.
    QTest::newRow("1.5, then a pinch ending at 2") << false << QList<double>{0.5} << QList<double>{0.25, 0.6} << 3.0;
    QTest::newRow("from fit: the natural size times m") << true << QList<double>{1.0} << QList<double>{} << 2.0;
  }
  void pinchesMultiplyTheScale() {
    QFETCH(bool, startFitted);
    QFETCH(QList<double>, first);
    QFETCH(QList<double>, second);
    QFETCH(double, scale);
    ImageViewerView viewer(png_);
    viewer.resize(600, 400);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    if (!startFitted) viewer.actualSizeButton()->click();
    QWidget *surface = viewer.imageArea()->viewport();
    // Read before the pinch starts, as the size the fitted frame has to keep while it runs.
    const QSize fitted = viewer.imageArea()->maximumViewportSize();
    pinch(surface, first, true, false);
    // Under way: the fitted frame ignores the pinch, a free one follows it.
    QCOMPARE(viewer.canvas()->size(), startFitted ? fitted : QSize(800 * (1 + first[0]), 600 * (1 + first[0])));
    pinch(surface, {}, false, true);
    // The end of the gesture moves the factor into the scale and resets it to 1; left in place, it
    // would count twice in the next pinch.
    QCOMPARE(viewer.zoom().pinch, 1.0);
    if (!second.isEmpty()) pinch(surface, second);
    QVERIFY(std::abs(viewer.zoom().scale - scale) < 1e-12);
    QVERIFY(!viewer.zoom().fit);
    QCOMPARE(viewer.canvas()->size(), QSize(int(std::lround(800 * scale)), int(std::lround(600 * scale))));
  }

  void sizeLabel_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    QTest::newRow("PNG") << png_ << "800 × 600";
    QTest::newRow("JPEG") << quarteredImage({641, 479}, "jpeg", u".jpg") << "641 × 479";
  }
  void sizeLabel() {
    QFETCH(QString, path);
    QFETCH(QString, label);
    // The viewer is never shown here: the image is read and labelled by the time the constructor
    // returns.
    ImageViewerView viewer(path);
    QVERIFY(viewer.hasImage());
    QVERIFY(viewer.sizeLabel());
    QCOMPARE(viewer.sizeLabel()->text(), label);
    // Label and placeholder exclude each other; the placeholder test checks the opposite case.
    QCOMPARE(viewer.placeholder(), nullptr);
  }

  // A photo turned by its EXIF orientation shows upright and says so.
  void orientationIsApplied() {
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString path = oc::test::uniquePath(u".jpg");
    QImageWriter writer(path, "jpeg");
    // For JPEG the turn is stored as metadata while the pixels stay 80 × 60. The unequal sides
    // make it visible whether the reader applied it.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(writer.write(image));
    ImageViewerView viewer(path);
    QCOMPARE(viewer.sizeLabel()->text(), QStringLiteral("60 × 80"));
  }

  void placeholderForWhatIsNoImage_data() {
    QTest::addColumn<QString>("path");
    const QString text = oc::test::uniquePath(u"x.png");
    oc::test::write(text, "just some text\n");
    const QString huge = oc::test::uniquePath(u".bmp");
    // At three bytes a pixel the header promises 2.7 GB, while the file holds 70 bytes.
    oc::test::write(huge, bmpHeader(30000, 30000));
    const QString truncated = oc::test::uniquePath(u".png");
    // The first 200 bytes still hold the PNG signature and header, so the size can be read
    // although the pixels cannot.
    oc::test::write(truncated, oc::test::read(png_).left(200));
    const QString jpeg = quarteredImage({400, 300}, "jpeg", u".jpg");
    const QString cutJpeg = oc::test::uniquePath(u".jpg");
    // JPEG decoders often fill in missing rows and return a picture anyway; this row demands that
    // half a file counts as unreadable.
    oc::test::write(cutJpeg, oc::test::read(jpeg).left(oc::test::read(jpeg).size() / 2));
    const QString empty = oc::test::uniquePath(u".gif");
    oc::test::write(empty, "");
    QTest::newRow("empty path") << QString();
    QTest::newRow("missing file") << oc::test::uniquePath(u".png");
    QTest::newRow("text named x.png") << text;
    QTest::newRow("BMP header claiming 30000 × 30000") << huge;
    QTest::newRow("truncated PNG") << truncated;
    QTest::newRow("truncated JPEG") << cutJpeg;
    QTest::newRow("empty file") << empty;
    QTest::newRow("a folder") << oc::test::homeFolder();
  }
  void placeholderForWhatIsNoImage() {
    QFETCH(QString, path);
    ImageViewerView viewer(path);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(!viewer.hasImage());
    QCOMPARE(viewer.sizeLabel(), nullptr);
    QCOMPARE(viewer.imageArea(), nullptr);
    QVERIFY(viewer.placeholder() && viewer.placeholder()->isVisible());
    const auto *title = viewer.placeholder()->findChild<QLabel *>(QStringLiteral("placeholderTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("This image cannot be opened."));
    // The buttons stay and still change the state.
    viewer.zoomInButton()->click();
    CommandBus::instance().post(CommandBus::zoomIn);
    // One step from the button and one from the command, 1.25 each, although there is no picture
    // to resize.
    QCOMPARE(viewer.zoom().scale, 1.5625);
    QVERIFY(!viewer.zoom().fit);
  }
};

QTEST_MAIN(ImageViewerTest)
#include "image_viewer_test.moc"
