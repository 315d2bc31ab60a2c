// The go-to-line sheet's content: a number field over the active document's
// lines, in a window-modal dialog the window makes for each opening (so the
// field always starts empty). OK, the default button, so also Return in the
// field, moves the caret when the field holds a whole number and closes the
// dialog; anything else only closes it, without a word.
#pragma once

#include <QDialog>
#include <QWidget>
#include <QStringView>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace oc::model {
class Workspace;
}

namespace oc::window {

// The line number in the field's text: surrounding space separators and
// tabs dropped (line breaks are not), then an optional sign and ASCII
// digits only, within a signed 64-bit value. None for anything else.
std::optional<qint64> parseLineNumber(QStringView text);

class GoToLineView final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 280;

  // The content of host, which it closes; the workspace must outlive it.
  GoToLineView(oc::model::Workspace &workspace, QDialog &host);

  QLineEdit *field() const { return field_; }
  QPushButton *okButton() const { return ok_; }
  QPushButton *cancelButton() const { return cancel_; }

  // The number of lines of the active document's text; 1 without one.
  static qsizetype lineCount(const oc::model::Workspace &workspace);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void go();

  oc::model::Workspace &workspace_;
  QDialog &host_;
  QLabel *title_;
  QLineEdit *field_;
  QPushButton *cancel_;
  QPushButton *ok_;
};

}  // namespace oc::window
