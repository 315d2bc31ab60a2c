// The first web view of a process reports that the offscreen platform has
// no GPU: a test of a web-backed view starts the engine once with a page of
// its own, so no case sees that warning.
#pragma once

#include <QTest>

#include "viewers/web_view.h"

namespace oc::test {

inline void warmUpWebEngine() {
  oc::viewers::WebPreview warmUp;
  warmUp.showPage(QStringLiteral("<p>ready</p>"));
  QTest::qWait(500);
}

}  // namespace oc::test
