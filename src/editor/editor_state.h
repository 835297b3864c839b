// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Circuit Lab's editing state: one immutable snapshot per change, safe for views to keep.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/shared_list.h"
#include "model/catalogue.h"
#include "model/circuit.h"
#include "sim/simulation_result.h"

namespace vw {

using PartList = SharedList<Part>;
using WireList = SharedList<Wire>;

struct EditorState {
  std::string tool = "select";
  std::string wireColor = "red";
  // Choices for new parts.
  double resistorValue = 1000;
  double capacitorValue = 1e-5;
  std::string ledColor = "red";
  std::string transistorModel = "2n3904";
  std::string thyristorModel = "2n5060";
  std::string triacModel = "bt136";
  std::string diacModel = "db3";
  std::string motorModel = "5v";
  std::vector<std::string> pendingHoles;
  std::optional<std::string> hoverHole;
  std::optional<std::string> selectedId;
  std::optional<std::string> probeHole;

  std::string boardId = std::string(kDefaultBoardId);
  double psuVoltage = 5;
  std::optional<std::string> psuPositive = "tp1";
  std::optional<std::string> psuNegative = "tn1";
  PartList parts;
  WireList wires;

  bool powerOn = true;
  std::shared_ptr<const SimulationResult> sim;  // the result of exactly this circuit
  std::size_t historySize = 0;
  std::size_t futureSize = 0;

  // A deep copy of the circuit fields.
  CircuitRecord circuit() const;
  PlacementDefaults placementDefaults() const;
  // The selected part; none when the selection is a wire or names nothing.
  const Part* selectedPart() const;

  friend bool operator==(const EditorState&, const EditorState&) = default;
};

}  // namespace vw
