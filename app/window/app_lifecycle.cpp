#include "window/app_lifecycle.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "model/workspace.h"

namespace oc::window {

void connectLifecycle(QGuiApplication &app, oc::model::Workspace &workspace) {
  // Only changes arrive here, never the initial state. Leaving the active
  // state may be the last chance before a logout or a kill.
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &workspace,
                   [&workspace](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive) workspace.saveSessionNow();
                   });
  // The last ~2 s of typing still wait in the debounce timers; quitting
  // asks nothing about unsaved tabs, the state file keeps their text.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &workspace,
                   &oc::model::Workspace::saveSessionFinal);
  QObject::connect(
      &app, &QGuiApplication::commitDataRequest, &workspace,
      [&workspace](QSessionManager &) { workspace.saveSessionFinal(); }, Qt::DirectConnection);
}

}  // namespace oc::window
