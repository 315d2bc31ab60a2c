// Fresh preference files and folders for tests, each name used once, all in
// one temporary folder that goes with the test object.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "test_support.h"

namespace oc::test {

class ScratchDir {
 public:
  QString prefsFile() { return dir_.filePath("p" + decimal(++n_) + ".ini"); }
  // An empty folder, made now.
  QString folder() {
    const QString f = dir_.filePath("f" + decimal(++n_));
    QDir().mkpath(f);
    return f;
  }

 private:
  QTemporaryDir dir_;
  int n_ = 0;
};

}  // namespace oc::test
