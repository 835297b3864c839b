// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The inductor's `inductance` property (H): stored only when set, read as 10 mH when absent.

#include <vector>

#include "model/catalogue.h"

namespace vw {

inline constexpr double kDefaultInductance = 0.01;

// Values offered for `inductance`: 1 µH to 1 H in the 1, 2.2, 4.7 series.
const std::vector<LabelledValue>& inductorValues();

}  // namespace vw
