// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One function per subcommand of voltwright-cli; each gets the arguments after its name.

#include "cli/cli_io.h"
#include "sim/simulation_json.h"

namespace vw::cli {

// The simulation input (or a project file) named by the one argument, checked; any other
// number of arguments is a usage error.
SimulationRequest readSimulationRequest(const Args& args);

int boardCommand(const Args& args);
int simulateCommand(const Args& args);
int spiceCommand(const Args& args);
int transientCommand(const Args& args);
int sketchCommand(const Args& args);
int buildCommand(const Args& args);
int runCommand(const Args& args);
int actionsCommand(const Args& args);
int checkCommand(const Args& args);
int schematicCommand(const Args& args);
int lintCommand(const Args& args);

}  // namespace vw::cli
