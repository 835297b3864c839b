// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/timer555.h"

#include <algorithm>

namespace vw {

Timer555Levels timer555Levels(const std::function<double(std::string_view)>& volts) {
  // Each level is taken against the chip's own gnd pin, so the comparisons hold even when that pin
  // sits above the supply's negative net.
  double gnd = volts("gnd");
  return {volts("trig") - gnd, volts("thr") - gnd, volts("ctrl") - gnd, volts("reset") - gnd};
}

bool timer555Next(bool high, const Timer555Levels& l) {
  if (l.reset < kTimer555ResetVolts) return false;
  // The trigger is tested before the threshold, so the latch sets when both are active: with
  // control 10 V, trigger 4 V (below 5 V) and threshold 11 V, it returns true.
  if (l.trigger < l.control / 2) return true;
  if (l.threshold > l.control) return false;
  return high;
}

double timer555Margin(bool high, const Timer555Levels& l) {
  double resetMargin = l.reset - kTimer555ResetVolts;
  double triggerMargin = l.trigger - l.control / 2;  // positive: not triggering
  // While high, an active trigger makes -triggerMargin positive and keeps the latch high even past
  // the threshold, so the max takes whichever of the two holds it; reset can still pull it low.
  if (high) return std::min(resetMargin, std::max(l.control - l.threshold, -triggerMargin));
  // While low, it holds if either the trigger stays above half the control voltage or reset stays
  // below 0.7 V. For example, reset at 0.2 V gives 0.5.
  return std::max(triggerMargin, -resetMargin);
}

PinBranches timer555StateBranches(bool high) {
  if (high) return {{"vcc", "out", kTimer555HighOhms, kTimer555HighDrop, "out-high"}};
  return {{"out", "gnd", kTimer555LowOhms, kTimer555LowDrop, "out-low"},
          {"dis", "gnd", kTimer555DischargeOhms, std::nullopt, "dis"}};
}

PinBranches timer555Branches(bool high) {
  PinBranches branches = {
      {"vcc", "ctrl", kTimer555DividerOhms, std::nullopt, "upper"},
      {"ctrl", "gnd", 2 * kTimer555DividerOhms, std::nullopt, "lower"},
      {"vcc", "gnd", kTimer555QuiescentOhms, std::nullopt, "supply"},
  };
  // The state branches are appended after the divider and supply branches, so the first three
  // entries are the same in either state.
  for (auto& branch : timer555StateBranches(high)) branches.push_back(branch);
  return branches;
}

}  // namespace vw
