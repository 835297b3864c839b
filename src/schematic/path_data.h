// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path data ("M0 -32 V-18 l-8 4 16 8 ...") read into absolute drawing commands, for every
// backend that cannot take the text as it is.

#include <optional>
#include <string_view>
#include <vector>

#include "schematic/schematic_layout.h"

namespace vw {

enum class PathCommandType { MoveTo, LineTo, QuadTo, CubicTo, Close };

struct PathCommand {
  PathCommandType type = PathCommandType::MoveTo;
  std::vector<Point> points;  // the end point last; control points before it
  friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

// Commands M, L, H, V, C, Q, Z and their relative forms, with implicit repetition; none when
// the text is malformed.
std::optional<std::vector<PathCommand>> parsePathData(std::string_view d);

}  // namespace vw
