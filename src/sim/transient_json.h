// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A power-on transient as JSON: `time`, `probes`, `supplyCurrent`, `events` and `truncated`,
// with `stoppedAt` when the step budget ended the run before its stop time.

#include "model/circuit_json.h"
#include "sim/transient.h"

namespace vw {

Json toJson(const TransientResult& result);

}  // namespace vw
