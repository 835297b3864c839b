// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/commands.h"
#include "cli/sketch_firmware.h"

namespace vw::cli {

// build FILE|-: the sketch of the first microcontroller, built into firmware.
int buildCommand(const Args& args) {
  SimulationRequest request = readSimulationRequest(args);
  const Part* mcu = firstMicrocontroller(request.circuit);
  if (!mcu) throw CommandError{"the circuit has no microcontroller"};
  firmware::SketchBuilder builder({firmware::userCacheDir(), firmware::bundledLibrariesDir()},
                                  firmware::findToolchain());
  firmware::SketchBuildResult result;
  {
    // Ctrl+C stops the compiler too: it runs in its own process group, out of the terminal's
    // reach.
    StopOnSignals stop;
    result = builder.build(mcu->props.textOr("code", ""), stop.flag());
  }
  printJson(buildJson(result));
  if (result.toolchainMissing) {
    std::cerr << "voltwright-cli build: " << firmware::kToolchainMissing << '\n';
    return kNoToolchain;
  }
  return result.ok ? 0 : kSketchBuildFailed;
}

}  // namespace vw::cli
