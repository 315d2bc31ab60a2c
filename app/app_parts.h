// The parts the window shows but does not build itself, as this program
// supplies them: filled in as each part is plugged in.
#pragma once

#include "window/window_parts.h"

namespace oc {

oc::window::WindowParts applicationParts();

}  // namespace oc
