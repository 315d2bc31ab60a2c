// A workspace over given preferences that takes documents from the test:
// plain UTF-8 text with a selection, no file behind it.
#pragma once

#include <QTest>
#include <memory>

#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/workspace.h"

namespace oc::test {

// A workspace set-up that keeps its settings in these preferences.
inline oc::model::WorkspaceConfig workspaceConfig(oc::model::Prefs &prefs) {
  oc::model::WorkspaceConfig c;
  c.prefs = &prefs;
  return c;
}

class TestWorkspace : public oc::model::Workspace {
 public:
  explicit TestWorkspace(oc::model::Prefs &prefs) : Workspace(workspaceConfig(prefs)) {}

  oc::model::EditorDocument *addText(const QString &text, oc::model::Utf16Range selection = {}) {
    auto doc = std::make_unique<oc::model::EditorDocument>(
        std::nullopt, text, QStringLiteral("UTF-8"), false, oc::LineEnding::Lf,
        QStringLiteral("Plain Text"));
    doc->setSelection(selection);
    return add(std::move(doc));
  }

  // Waits until the session save armed by the set-up has run.
  bool settle() {
    return QTest::qWaitFor([&] { return !saveWork().isActive(); }, 5000);
  }
};

}  // namespace oc::test
