// What the tests of the web-backed views share: preferences and an
// appearance of their own for the whole test object, and the web engine
// already started. The first web view of a process reports that the
// offscreen platform has no GPU; a page of the set-up's own takes that, so
// no case sees the warning.
#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>

#include "editor/appearance.h"
#include "model/prefs.h"
#include "test_support.h"
#include "viewers/web_view.h"

namespace oc::test {

struct WebViewSetup {
  std::unique_ptr<oc::model::Prefs> prefs;
  std::unique_ptr<oc::editor::Appearance> appearance;

  // From initTestCase(); `theme` empty keeps the appearance as it starts.
  void start(const QString &theme = {}) {
    prefs = std::make_unique<oc::model::Prefs>(uniquePath(u".conf"));
    appearance = std::make_unique<oc::editor::Appearance>(*prefs);
    if (!theme.isEmpty()) appearance->apply(theme);
    oc::viewers::WebPreview warmUp;
    warmUp.showPage(QStringLiteral("<p>ready</p>"));
    QTest::qWait(500);
  }
  // From cleanupTestCase(): the appearance goes before its preferences.
  void finish() {
    appearance.reset();
    prefs.reset();
  }
};

// The value of a script run in the application's own world, where scripts
// still run while page scripts are off; it sees the page's DOM.
inline QVariant evaluate(oc::viewers::WebPreview &view, const QString &script) {
  QVariant result;
  bool done = false;
  view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &v) {
    result = v;
    done = true;
  });
  if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("no answer");
  return result;
}

}  // namespace oc::test
