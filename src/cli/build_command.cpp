// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <iostream>

#include "cli/commands.h"
#include "firmware/sketch_build.h"

namespace vw::cli {

namespace {

constexpr int kBuildFailed = 1;
constexpr int kNoToolchain = 3;

// Ctrl+C stops the compiler too: it runs in its own process group, out of the terminal's reach.
std::atomic<bool> interrupted{false};
extern "C" void stopBuild(int) { interrupted = true; }

const Part* firstMicrocontroller(const CircuitRecord& circuit) {
  for (const Part& part : circuit.parts)
    if (part.kind == "mcu") return &part;
  return nullptr;
}

Json buildJson(const firmware::SketchBuildResult& result) {
  Json messages = Json::array();
  for (const auto& m : result.messages)
    messages.push_back(Json{{"line", m.line}, {"column", m.column}, {"severity", m.severity},
                            {"message", m.message}});
  Json out = Json::object();
  out["ok"] = result.ok;
  out["seconds"] = result.seconds;
  out["bytes"] = result.bytes;
  out["messages"] = std::move(messages);
  return out;
}

}  // namespace

// build FILE|-: the sketch of the first microcontroller, built into firmware.
int buildCommand(const Args& args) {
  SimulationRequest request = readSimulationRequest(args);
  const Part* mcu = firstMicrocontroller(request.circuit);
  if (!mcu) throw CommandError{"the circuit has no microcontroller"};
  firmware::SketchBuilder builder({firmware::userCacheDir(), firmware::bundledLibrariesDir()},
                                  firmware::findToolchain());
  std::signal(SIGINT, stopBuild);
  std::signal(SIGTERM, stopBuild);
  const auto result = builder.build(mcu->props.textOr("code", ""), &interrupted);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  printJson(buildJson(result));
  if (result.toolchainMissing) {
    std::cerr << "voltwright-cli build: " << firmware::kToolchainMissing << '\n';
    return kNoToolchain;
  }
  return result.ok ? 0 : kBuildFailed;
}

}  // namespace vw::cli
