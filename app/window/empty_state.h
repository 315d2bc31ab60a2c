// What the editor area shows with no active tab: the product's symbol and
// name, a hint, and buttons that ask the window for a folder, a file or a
// new tab.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace oc::model {
class Workspace;
}

namespace oc::window {

class EmptyState final : public QWidget {
  Q_OBJECT

 public:
  explicit EmptyState(oc::model::Workspace &workspace, QWidget *parent = nullptr);

  QPushButton *openFolderButton() const { return openFolder_; }
  QPushButton *openFileButton() const { return openFile_; }
  QPushButton *newFileButton() const { return newFile_; }
  QLabel *hintLabel() const { return hint_; }

 protected:
  void changeEvent(QEvent *event) override;

 private:
  void applyLook();

  QLabel *symbol_;
  QLabel *name_;
  QLabel *hint_;
  QPushButton *openFolder_;
  QPushButton *openFile_;
  QPushButton *newFile_;
};

}  // namespace oc::window
