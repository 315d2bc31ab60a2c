// What the window tests share: a dialog provider that records each request
// and answers when the test says so, and a window over a fresh workspace
// with the unsaved-changes question answered by the test.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>
#include <memory>

#include "editor/appearance.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "window/dialog_provider.h"
#include "window/main_window.h"

namespace oc::test {

// Every Qt warning fails the test, except the offscreen platform's notice
// that it cannot pass on the fixed size of a dialog: that says
// nothing about the window. Called from a window test's init() in place of
// TestCase::init().
inline void failOnWarningsButSizeHints() {
  QTest::failOnWarning(QRegularExpression(
      QStringLiteral("^(?!This plugin does not support propagateSizeHints\\(\\)$).*")));
}

class FakeDialogs final : public oc::window::DialogProvider {
 public:
  struct Open {
    oc::window::DialogRequest request;
    Answer answer;
  };
  void request(QWidget *, const oc::window::DialogRequest &request, Answer answer) override {
    open.append({request, std::move(answer)});
  }
  // Closes the oldest open dialog with these paths (none: cancelled).
  void answer(const QStringList &paths) {
    if (open.isEmpty()) return;
    Open first = open.takeFirst();
    first.answer(paths);
  }
  QList<Open> open;
};

struct WindowFixture {
  explicit WindowFixture(oc::window::WindowParts parts = {})
      : window(workspace, oc::model::Prefs::instance(), oc::editor::Appearance::instance(),
               std::move(parts)) {
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    window.setDialogProvider(std::move(fake));
    window.guard().setAnswerer(
        [this](oc::model::EditorDocument &, std::function<void(oc::window::UnsavedGuard::Answer)> reply) {
          ++questions;
          reply(answer);
        });
  }

  oc::model::Workspace workspace;
  oc::window::MainWindow window;
  FakeDialogs *dialogs = nullptr;
  oc::window::UnsavedGuard::Answer answer = oc::window::UnsavedGuard::Answer::Cancel;
  int questions = 0;
};

}  // namespace oc::test
