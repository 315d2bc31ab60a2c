// What the window shows but does not build itself: the side preview, the
// views of compare, PDF, image and reader tabs, the find strip and the two
// pickers' content. The program entry fills these; an empty entry (or a null
// widget) leaves the window's own placeholder, which is what its tests see.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

namespace oc::model {
class EditorDocument;
}

namespace oc::window {

class MainWindow;

struct WindowParts {
  using DocumentView = std::function<QWidget *(MainWindow &, oc::model::EditorDocument &, QWidget *parent)>;
  // A compare, PDF or image tab, or a Markdown tab in reader mode: built
  // anew on each activation.
  DocumentView view;
  // The side preview beside a text tab's editor.
  DocumentView preview;
  // The find strip, rebuilt with the rest of the chrome on a language change.
  std::function<QWidget *(MainWindow &, QWidget *parent)> findStrip;
  // The content of the Go to File and command palette dialogs, built each
  // time the dialog opens; the content closes `host` when it is done.
  std::function<QWidget *(MainWindow &, QDialog &host)> quickOpen;
  std::function<QWidget *(MainWindow &, QDialog &host)> palette;
  // Run once on the finished window (the compare picker attaches here).
  std::function<void(MainWindow &)> attach;
};

}  // namespace oc::window
