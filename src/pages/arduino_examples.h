// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Arduino example projects that ship with the program: a circuit and its sketch each,
// offered on the templates page and in the lab's menu.

#include <QString>
#include <string>
#include <vector>

#include "model/circuit.h"

namespace vw {
class WorkspaceStore;
}

namespace vw::app {

struct ArduinoExample {
  QString id;
  QString name;
  QString description;
  CircuitRecord circuit;
};

// In the order of their files; read once from the program's resources.
const std::vector<ArduinoExample>& arduinoExamples();

// A new project named after the example, with a copy of its circuit; returns its id.
std::string createProjectFromExample(WorkspaceStore& workspace, const ArduinoExample& example);

}  // namespace vw::app
