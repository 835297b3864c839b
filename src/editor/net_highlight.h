// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The net every view of the lab lights up: the one under the pointer, or else the one the user
// has picked (the pins or wire ends being placed, a selected wire, the probed hole).

#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "model/board.h"

namespace vw {

// Every hole of the highlighted net (or nets: a wire's two ends, pending wire ends), in hole
// order per net; empty when nothing is pointed at or picked, and while a part is half placed.
std::vector<std::string> highlightedNetHoles(const Board& board, const EditorState& state);

}  // namespace vw
