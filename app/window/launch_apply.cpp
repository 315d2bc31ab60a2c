#include "window/launch_apply.h"

#include <QFileInfo>

#include "model/workspace.h"

namespace oc::window {

void applyLaunchRequest(oc::model::Workspace &workspace, const LaunchRequest &request) {
  const auto isFolder = [](const QString &path) { return QFileInfo(path).isDir(); };
  if (request.openFolder) workspace.openFolder(*request.openFolder);
  for (const QString &path : request.paths)
    if (isFolder(path)) workspace.openFolder(path);
  if (request.openFile) workspace.open(*request.openFile);
  // A file that cannot be read is reported by open() in the window's alert.
  for (const QString &path : request.paths)
    if (!isFolder(path)) workspace.open(path);
}

}  // namespace oc::window
