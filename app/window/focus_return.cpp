#include "window/focus_return.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

namespace oc::window {

FocusReturn::FocusReturn(QWidget &window, Target target)
    : QObject(&window), window_(window), target_(std::move(target)) {
  // On the application: a dialog's show and hide reach no filter of its
  // parent, and dialogs are built by parts the window does not know.
  qApp->installEventFilter(this);
}

FocusReturn::~FocusReturn() {
  if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool FocusReturn::isOurDialog(QObject *object) const {
  auto *dialog = qobject_cast<QDialog *>(object);
  return dialog && dialog->isWindow() && dialog->parentWidget() &&
         dialog->parentWidget()->window() == &window_;
}

bool FocusReturn::dialogOpen() const {
  const QList<QDialog *> dialogs = window_.findChildren<QDialog *>();
  for (QDialog *dialog : dialogs)
    if (dialog->isWindow() && dialog->isVisible()) return true;
  return false;
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::Show || type == QEvent::Hide) && isOurDialog(watched)) {
    if (type == QEvent::Show) {
      // Only the first of nested dialogs sees the focus still in the window.
      QWidget *focus = QApplication::focusWidget();
      if (focus && focus->window() == &window_) before_ = focus;
    } else if (!pending_) {
      // After the hide has run its course, and after whatever the dialog's
      // answer opens next (Save As after the unsaved question, say).
      pending_ = true;
      QTimer::singleShot(0, this, &FocusReturn::settle);
    }
  }
  return QObject::eventFilter(watched, event);
}

void FocusReturn::settle() {
  pending_ = false;
  if (!window_.isVisible() || dialogOpen()) return;
  QWidget *before = before_;
  before_ = nullptr;
  if (before && (!before->isVisible() || before->window() != &window_)) before = nullptr;
  window_.activateWindow();
  // The offscreen platform has no stacking order, and warns if asked.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_.raise();
  if (QWidget *target = target_(before)) target->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace oc::window
