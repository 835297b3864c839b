// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breadboard checks: the mistakes that keep a circuit on a breadboard from working (leads
// shorted by a strip, reversed LEDs, split rails, leads touching nothing...), found from the
// board's strips, the circuit record and the last simulation result. Where a mistake has one
// obvious mend, the finding carries it as editor store actions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"
#include "model/circuit_json.h"
#include "model/store_action.h"
#include "sim/simulation_result.h"

namespace vw {

enum class Severity { Error, Warning, Info };
std::string_view severityName(Severity severity);  // "error", "warning", "info"

struct Finding {
  std::string code;  // stable: "same-strip", "reversed", "no-limit", ...
  Severity severity = Severity::Warning;
  std::string message;              // in the user's terms
  std::vector<std::string> parts;   // ids of the parts and wires involved
  std::vector<std::string> holes;   // holes involved, most telling first
  std::vector<StoreAction> fix;     // applied in order as one step; empty: no automatic mend
  friend bool operator==(const Finding&, const Finding&) = default;
};

// Every finding, errors first, then warnings, then notes; within a severity in check order.
// Checks that need measurements (polarity, currents, ratings) read the result and stay quiet
// while it is the empty result of a bench without power.
std::vector<Finding> lintCircuit(const Board& board, const CircuitRecord& circuit,
                                 const SimulationResult& result);

// What an import tells the user about a file's circuit: the findings about what the file holds
// (parts of unknown kinds and holes the board lacks, which the bench leaves out, and parts
// stacked in one hole), as one notice naming the first few; nothing when everything fits.
std::optional<std::string> importNotice(const Board& board, const CircuitRecord& circuit);

// {"findings": [{"code", "severity", "message", "parts", "holes", "fix"}...]}; a finding
// without a mend has "fix": null.
Json findingsToJson(const std::vector<Finding>& findings);

}  // namespace vw
