// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a part or wire dropped on one hole puts its pins.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board.h"
#include "model/catalogue.h"

namespace vw {

// The hole of every pin of the template in pin order, for a drop on the hole. None when the
// hole is not a main-area hole, except for the wire, which may start on a rail.
std::optional<std::vector<std::string>> dropHoles(const Board& board, const PartTemplate& shape,
                                                  std::string_view hole);

}  // namespace vw
