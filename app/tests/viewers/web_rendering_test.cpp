// Which OpenGL renderers send the web page views to Qt Quick's software
// renderer: the software rasterisers (and no OpenGL at all), never a GPU.
#include "viewers/web_rendering.h"

#include <QTest>

#include "test_support.h"

class WebRenderingTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void softwareRenderers_data() {
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("software");
    QTest::newRow("no context") << QByteArray() << true;
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("swrast") << QByteArray("Mesa X11 swrast") << true;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("AMD") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)") << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce RTX 3060/PCIe/SSE2") << false;
  }
  void softwareRenderers() {
    QFETCH(QByteArray, renderer);
    QFETCH(bool, software);
    QCOMPARE(oc::viewers::isSoftwareGlRenderer(renderer), software);
  }
};

QTEST_GUILESS_MAIN(WebRenderingTest)
#include "web_rendering_test.moc"
