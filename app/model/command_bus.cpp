/*
 * Holds the one bus and passes posted names on as signals.
 */
#include "model/command_bus.h"

namespace oc::model {

CommandBus &CommandBus::instance() {
  static CommandBus bus;
  return bus;
}

void CommandBus::post(const QString &command) { emit this->command(command); }

}  // namespace oc::model
