// Opens what a launch request names in the workspace, in a fixed order: the
// folder option, the positional folders, the file option, the other paths.
#pragma once

#include "window/launch_request.h"

namespace oc::model {
class Workspace;
}

namespace oc::window {

void applyLaunchRequest(oc::model::Workspace &workspace, const LaunchRequest &request);

}  // namespace oc::window
