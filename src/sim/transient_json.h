// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A power-on transient as JSON: `time`, `probes`, `supplyCurrent` and `events`.

#include "model/circuit_json.h"
#include "sim/transient.h"

namespace vw {

Json toJson(const TransientResult& result);

}  // namespace vw
