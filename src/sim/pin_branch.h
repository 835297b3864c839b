// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A branch between two pins of a part, as the chips' behavioural models state their inside:
// a resistance, optionally with a forward voltage in series (conducting from a to b only).

#include <optional>
#include <string_view>
#include <vector>

namespace vw {

struct PinBranch {
  std::string_view a;
  std::string_view b;
  double ohms = 0;
  std::optional<double> forwardVoltage;
  std::string_view name;  // the element's id is the part's id, ":" and this
};

using PinBranches = std::vector<PinBranch>;

}  // namespace vw
