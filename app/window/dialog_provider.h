// The file dialogs the window presents, behind one interface so tests can
// answer them without a nested event loop. Every request is window-modal and
// non-blocking: the answer arrives later through the callback, an empty list
// on cancel.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace oc::window {

struct DialogRequest {
  enum class Mode { Directory, ExistingFile, ExistingFiles, SaveFile };
  Mode mode = Mode::ExistingFile;
  QString title;
  QString acceptLabel;  // empty: the dialog's own
  QString directory;    // empty: the dialog's own
  QString suggestedName;
  bool showDirsOnly = false;
};

class DialogProvider {
 public:
  using Answer = std::function<void(const QStringList &paths)>;
  virtual ~DialogProvider() = default;
  // Shows the dialog over `parent`; `answer` runs once when it closes.
  virtual void request(QWidget *parent, const DialogRequest &request, Answer answer) = 0;
};

}  // namespace oc::window
