// When the working state is written outside the armed saves: at once when
// the application leaves the active state, and finally, on this thread,
// when it quits or the session manager asks for its data.
#pragma once

class QGuiApplication;

namespace oc::model {
class Workspace;
}

namespace oc::window {

void connectLifecycle(QGuiApplication &app, oc::model::Workspace &workspace);

}  // namespace oc::window
