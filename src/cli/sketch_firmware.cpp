// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/sketch_firmware.h"

#include <csignal>

namespace vw::cli {

namespace {

// One flag at namespace scope, because a C signal handler cannot reach an object. It is atomic, so
// the write in the handler and reads on other threads need no lock.
std::atomic<bool> interrupted{false};
extern "C" void stopRequested(int) { interrupted = true; }

}  // namespace

// Returns the first "mcu" part in list order, or null when there is none. Any later
// microcontrollers are ignored.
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

// Nothing here clears the flag, so a stop requested once stays visible through `flag()`.
StopOnSignals::StopOnSignals() {
  std::signal(SIGINT, stopRequested);
  std::signal(SIGTERM, stopRequested);
}

// Restores the default actions, so a later SIGINT or SIGTERM ends the program again.
StopOnSignals::~StopOnSignals() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

const std::atomic<bool>* StopOnSignals::flag() const { return &interrupted; }

}  // namespace vw::cli
