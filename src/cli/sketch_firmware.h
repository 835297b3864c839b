// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What build and run share: the microcontroller whose sketch they build, the build's JSON, and
// Ctrl+C reaching a compiler that runs in its own process group.

#include <atomic>

#include "firmware/sketch_build.h"
#include "model/circuit.h"
#include "sim/simulation_json.h"

namespace vw::cli {

const Part* firstMicrocontroller(const CircuitRecord& circuit);

// {"ok", "seconds", "bytes", "messages": [{"line", "column", "severity", "message"}]}
Json buildJson(const firmware::SketchBuildResult& result);

// While it lives, SIGINT and SIGTERM set `stopRequested()` instead of ending the program.
class StopOnSignals {
 public:
  StopOnSignals();
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;
  const std::atomic<bool>* flag() const;
};

inline constexpr int kSketchBuildFailed = 1;
inline constexpr int kNoToolchain = 3;

}  // namespace vw::cli
