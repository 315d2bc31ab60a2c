// With no window manager (a bare X server, some minimal desktops) nothing
// hands the activation back to the main window when one of its dialogs
// closes: the keyboard then reaches no window until the user clicks. This
// watches the dialogs shown over one window — any dialog whose parent lies
// in it, whoever built it — and once the last of them has gone, activates
// and raises the window and puts the focus where `target` says.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace oc::window {

class FocusReturn final : public QObject {
 public:
  // `target` gets the widget that had the focus in the window when the
  // first dialog opened (null if none or gone) and names the one to focus.
  using Target = std::function<QWidget *(QWidget *before)>;

  FocusReturn(QWidget &window, Target target);
  ~FocusReturn() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool isOurDialog(QObject *object) const;
  bool dialogOpen() const;
  void settle();

  QWidget &window_;
  Target target_;
  QPointer<QWidget> before_;
  bool pending_ = false;
};

}  // namespace oc::window
