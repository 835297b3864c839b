// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Simulation input and result as JSON, with the records' field names and order.

#include "model/circuit_json.h"
#include "model/project_file.h"
#include "sim/simulate.h"
#include "sim/simulation_result.h"

namespace vw {

Json toJson(const SimulationResult& result);

struct SimulationRequest {
  CircuitRecord circuit;
  SimulationInput input;
};
// A simulation input object (circuit fields plus `powerOn`, default true, and the optional
// `prevLatched` and `prevMotorCurrents`), or a project file whose `circuit` is used; the
// circuit is read as every other reader of files reads it.
Parsed<SimulationRequest> simulationRequestFromJson(const Json& json);

}  // namespace vw
