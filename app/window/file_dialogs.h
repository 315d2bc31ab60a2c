// The real dialogs of the window: QFileDialog shown with open(), so each is
// window-modal and returns at once; the answer comes when it closes.
#pragma once

#include "window/dialog_provider.h"

namespace oc::window {

class FileDialogProvider final : public DialogProvider {
 public:
  void request(QWidget *parent, const DialogRequest &request, Answer answer) override;
};

}  // namespace oc::window
