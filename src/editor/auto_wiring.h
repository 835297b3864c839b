// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wires the editor lays for the user: rail bridges, supply for microcontrollers, and the
// standard connections of a character LCD or an OLED to a microcontroller.

#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "model/board.h"

namespace vw {

// Appends a wire unless a hole is empty, both are one hole, or the list already joins them.
WireList addWire(const WireList& wires, std::string_view a, std::string_view b,
                 std::string_view color);

// The four-bit LCD wiring that the default sketch declares, as far as it is missing.
WireList wireLcdToMcu(const Part& mcu, const Part& lcd, const WireList& wires);
// The OLED's supply and I2C wiring, as far as it is missing.
WireList wireOledToMcu(const Part& mcu, const Part& oled, const WireList& wires);

// After a microcontroller, LCD or OLED is added: joins it to its partners (the new part, else
// the first of each kind in the list).
WireList applyDisplayWiring(const PartList& parts, const Part& added, const WireList& wires);

// One display's supply as the automatic wiring lays it: wires from the clips to its power pins
// removed, the links from the microcontroller added as far as they are missing.
WireList wireDisplaySupply(const Part& mcu, const Part& display, const WireList& wires,
                           const std::optional<std::string>& psuPositive,
                           const std::optional<std::string>& psuNegative);

struct AutoWiring {
  WireList wires;
  std::string psuPositive;
  std::string psuNegative;
};
// Fills empty supply clips with the board's defaults, removes wires that feed a display
// straight from the clips, bridges split rails and powers microcontrollers and displays.
// Applying it twice adds nothing the second time.
AutoWiring applyAutoWiring(const Board& board, const PartList& parts, const WireList& wires,
                           const std::optional<std::string>& psuPositive,
                           const std::optional<std::string>& psuNegative);

}  // namespace vw
