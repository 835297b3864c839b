// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing as a standalone SVG document.

#include <string>

#include "schematic/drawing.h"

namespace vw {

std::string toSvg(const Drawing& drawing);

}  // namespace vw
