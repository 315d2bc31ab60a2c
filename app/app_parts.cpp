#include "app_parts.h"

namespace oc {

oc::window::WindowParts applicationParts() {
  oc::window::WindowParts parts;
  return parts;
}

}  // namespace oc
