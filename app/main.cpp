// The program entry: answers --help and --version without a display, then
// builds the application, the one workspace (which restores the last run's
// state) and the window, and runs the event loop.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "app_parts.h"
#include "editor/appearance.h"
#include "model/app_names.h"
#include "model/prefs.h"
#include "model/workspace.h"
#include "viewers/image_viewer.h"
#include "viewers/web_rendering.h"
#include "viewers/web_scheme.h"
#include "window/app_lifecycle.h"
#include "window/launch_request.h"
#include "window/quit_signals.h"
#include "window/single_instance.h"
#include "window/main_window.h"

namespace {

void write(FILE *stream, const QString &text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char **argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const oc::window::LaunchRequest request =
      oc::window::parseLaunchArguments(arguments, QDir::currentPath());
  for (const QString &option : request.unknownOptions)
    write(stderr, QStringLiteral("nerova: unknown option ") + option + u'\n');
  if (request.help) {
    write(stdout, oc::window::launchUsage());
    return 0;
  }
  if (request.version) {
    write(stdout, QString::fromLatin1(oc::window::kVersionLine) + u'\n');
    return 0;
  }

  oc::viewers::registerPageScheme();
  QApplication app(argc, argv);
  oc::model::applyApplicationNames();
  QGuiApplication::setDesktopFileName(QStringLiteral("nerova"));

  // Before the workspace: a forwarding launch must not read or write the
  // state file.
  oc::window::InstanceServer instance;
  if (instance.claim(request) == oc::window::InstanceServer::Outcome::forwarded) return 0;

  oc::viewers::chooseWebRendering();
  oc::viewers::applyImageAllocationLimit();
  oc::window::QuitSignals quitSignals;
  oc::model::Workspace workspace({oc::model::Workspace::sessionPath()});
  oc::window::MainWindow window(workspace, oc::model::Prefs::instance(),
                               oc::editor::Appearance::instance(), oc::applicationParts());
  window.setLaunchRequest(request);
  QObject::connect(&instance, &oc::window::InstanceServer::requestReceived, &window,
                   &oc::window::MainWindow::receive);

  oc::window::connectLifecycle(app, workspace);
  window.show();
  return app.exec();
}
