// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the stage shows of a placement before it happens: a ghost of the part on the holes it
// would take, and the holes that would put two of its leads on one strip (a shorted part).

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "model/board.h"

namespace vw {

struct PlacementPreview {
  // The part as it would be placed: on the pending holes plus the hovered one once they are
  // all its pins, or, while a palette drag is over the board, as the drop would lay it.
  std::optional<Part> ghost;
  // Every other hole on a strip that a pending pin already takes.
  std::vector<std::string> poorHoles;
  bool hoverPoor = false;  // the hovered hole is one of them
};

// `dragHole`: the hole a palette drag of the current tool is over, none while clicking.
PlacementPreview placementPreview(const Board& board, const EditorState& state,
                                  const std::optional<std::string>& dragHole);

}  // namespace vw
