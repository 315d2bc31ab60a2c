// What the window tests share: a dialog provider that records each request
// and answers when the test says so, and a window over a fresh workspace
// with the unsaved-changes question answered by the test.
#pragma once

#include <QList>
#include <QTemporaryDir>
#include <memory>

#include "editor/appearance.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "window/dialog_provider.h"
#include "window/main_window.h"

namespace oc::test {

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
