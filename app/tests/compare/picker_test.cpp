#include <QTest>
#include "test_support.h"
class T : public oc::test::TestCase { Q_OBJECT };
QTEST_MAIN(T)
#include "picker_test.moc"
