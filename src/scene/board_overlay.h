// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab lays over the board to show the nets and the checks, as hole tints: every hole
// of a strip in use in the colour of its voltage, the holes of one net, and the holes a
// breadboard check points at.

#include <string>
#include <vector>

#include "model/board.h"
#include "scene/color.h"
#include "scene/stage.h"
#include "sim/net_view.h"

namespace vw {

// The voltage scale from 0 V (blue) through green and yellow to the supply (red); the
// fraction is clamped to 0 … 1.
Color voltageScaleColor(double fraction);
// Strips whose net no solve reaches.
Color unreachedColor();

struct BoardOverlay {
  std::vector<StripVoltage> strips;  // empty: no voltage overlay
  double supply = 0;                 // the top of the scale
  std::vector<std::string> netHoles;
  // Holes that would put two leads of the part being placed on one strip.
  std::vector<std::string> poorHoles;
  friend bool operator==(const BoardOverlay&, const BoardOverlay&) = default;
};

// The tints of the overlay's holes. A hole shows one colour: a check's mark before a poor
// target, a poor target before the net highlight, the net highlight before the strip's voltage.
HoleTints boardOverlayTints(const Board& board, const BoardOverlay& overlay,
                            const std::vector<std::string>& markedHoles);

}  // namespace vw
