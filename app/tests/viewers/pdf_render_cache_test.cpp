// The rendered-page cache stays within its bytes and drops the pages
// farthest from the one being read first.
#include <QTest>

#include "test_support.h"
#include "viewers/pdf_render_cache.h"

using oc::viewers::PdfImageKey;
using oc::viewers::PdfRenderCache;

namespace {

QImage page() {
  QImage image(100, 100, QImage::Format_RGB32);  // 40 000 bytes
  image.fill(Qt::white);
  return image;
}

}  // namespace

class PdfRenderCacheTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Pages 0..5 stored while reading near `near`, room for `room` images:
  // the pages that remain.
  void eviction_data() {
    QTest::addColumn<int>("near");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("reading at the start keeps the first pages") << 0 << 3 << QList<int>{0, 1, 2};
    QTest::newRow("reading at the end keeps the last pages") << 5 << 3 << QList<int>{3, 4, 5};
    QTest::newRow("room for all") << 2 << 6 << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("room for none keeps the nearest") << 0 << 0 << QList<int>{0};
    QTest::newRow("far pages just rendered go first") << 1 << 3 << QList<int>{0, 1, 2};
  }

  void eviction() {
    QFETCH(int, near);
    QFETCH(int, room);
    QFETCH(QList<int>, kept);
    PdfRenderCache cache(std::size_t(room) * 40000);
    for (int p = 0; p <= 5; ++p) cache.insert(PdfImageKey{p, QSize(100, 100), 0}, page(), near);
    QList<int> found;
    for (int p = 0; p <= 5; ++p)
      if (cache.find(PdfImageKey{p, QSize(100, 100), 0})) found.append(p);
    QCOMPARE(found, kept);
    QVERIFY(cache.bytes() <= std::max<std::size_t>(std::size_t(room) * 40000, 40000));
  }

  // Another size or rotation of a page is another image; the same key
  // replaces its image without counting it twice.
  void keys() {
    PdfRenderCache cache(std::size_t(10) * 40000);
    cache.insert(PdfImageKey{1, QSize(100, 100), 0}, page(), 1);
    cache.insert(PdfImageKey{1, QSize(100, 100), 90}, page(), 1);
    cache.insert(PdfImageKey{1, QSize(100, 100), 0}, page(), 1);
    QCOMPARE(cache.size(), size_t(2));
    QCOMPARE(cache.bytes(), size_t(80000));
    QVERIFY(!cache.find(PdfImageKey{1, QSize(200, 200), 0}));
  }
};

QTEST_GUILESS_MAIN(PdfRenderCacheTest)
#include "pdf_render_cache_test.moc"
