#include <QTest>
#include "test_support.h"
class T : public oc::test::TestCase { Q_OBJECT };
QTEST_MAIN(T)
#include "folder_view_test.moc"
