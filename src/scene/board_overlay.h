// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lab lays over the board to show the nets: every strip in use tinted by its voltage
// on one colour scale, and a mark on every hole of one net.

#include <string>
#include <vector>

#include "model/board.h"
#include "scene/color.h"
#include "scene/scene.h"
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
  friend bool operator==(const BoardOverlay&, const BoardOverlay&) = default;
};

// The overlay's items: the tints grouped into a few instanced colour steps, and the net marks
// as one instanced batch.
std::vector<SceneItem> boardOverlayItems(const Board& board, const BoardOverlay& overlay);

}  // namespace vw
