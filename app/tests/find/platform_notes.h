// The offscreen platform cannot pass a window's size limits on and says so
// on every layout change of a top-level dialog; that says nothing about the
// dialog's content. Install once, in initTestCase().
#pragma once

#include <QString>
#include <QtGlobal>

namespace oc::test {

inline QtMessageHandler &nextHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

inline void dropPlatformNotes(QtMsgType type, const QMessageLogContext &context,
                              const QString &message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  nextHandler()(type, context, message);
}

inline void ignorePlatformNotes() { nextHandler() = qInstallMessageHandler(dropPlatformNotes); }

}  // namespace oc::test
