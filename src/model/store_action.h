// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One editor store action named with its arguments, as data: what a breadboard check offers as
// its fix, and what the command line's "actions" steps carry.

#include <string>
#include <vector>

#include "model/circuit.h"

namespace vw {

struct StoreAction {
  std::string action;
  std::vector<PropValue> args;
  friend bool operator==(const StoreAction&, const StoreAction&) = default;
};

}  // namespace vw
