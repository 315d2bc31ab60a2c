// The offscreen platform warns each time a window's size limits change
// ("does not support propagateSizeHints()"), a number of times that depends
// on layout passes. That one message says nothing about the code under
// test, so these tests drop it and keep failing on every other warning.
#pragma once

#include <QtGlobal>

namespace oc::test {

inline QtMessageHandler &previousHandler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

// Call from initTestCase(), after QtTest has installed its own handler.
inline void dropSizeHintWarnings() {
  previousHandler() = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (type == QtWarningMsg && message.contains(u"does not support propagateSizeHints()"))
          return;
        if (previousHandler()) previousHandler()(type, context, message);
      });
}

}  // namespace oc::test
