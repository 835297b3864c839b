// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_state.h"

namespace vw {

// Both records are aggregate-initialised by position, so the argument order must follow the member
// order of CircuitRecord and PlacementDefaults.
CircuitRecord EditorState::circuit() const {
  return CircuitRecord{boardId,     psuVoltage,       psuPositive,
                       psuNegative, parts.toVector(), wires.toVector()};
}

PlacementDefaults EditorState::placementDefaults() const {
  return PlacementDefaults{resistorValue,  capacitorValue, ledColor,  transistorModel,
                           thyristorModel, triacModel,     diacModel, motorModel};
}

const Part* EditorState::selectedPart() const {
  return selectedId ? parts.find(*selectedId) : nullptr;
}

}  // namespace vw
