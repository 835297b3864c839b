// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/opamp.h"

#include <algorithm>
#include <cmath>

namespace vw {
namespace {

// Each condition under which a mode holds, as a margin; the mode holds while all are positive.
double linearMargin(const OpAmpLevels& l, bool slewing) {
  // The linear mode's margins are the room below the high rail, the room above ground and the room
  // under the current limit for the drive at x. With a 5 V supply (rail 3.5 V), x at 2 V and the
  // output at 1.9 V, the drive is 2 mA and the margin is min(1.5, 2, 0.038) = 0.038.
  const double high = opAmpHigh(l.supply);
  double margin = std::min({high - l.x, l.x, kOpAmpCurrentLimit - std::fabs(opAmpDrive(l.x, l.output)) });
  if (slewing) {
    const double rate = kOpAmpPole * (kOpAmpGain * l.differential - l.x);
    // Only with slewing does a rate beyond the slew rate end the linear mode.
    margin = std::min(margin, kOpAmpSlewRate - std::fabs(rate) );
  }
  return margin;
}

}  // namespace

std::string_view opAmpModeName(OpAmpMode mode) {
  switch (mode) {
    case OpAmpMode::Linear:
      return "linear";
    case OpAmpMode::SlewUp:
    case OpAmpMode::SlewDown:
      return "slewing";
    case OpAmpMode::High:
      return "high";
    case OpAmpMode::Low:
      return "low";
    case OpAmpMode::SourceLimit:
    case OpAmpMode::SinkLimit:
      return "limit";
  }
  return "linear";
}

double opAmpMargin(OpAmpMode mode, const OpAmpLevels& l, bool slewing) {
  const double high = opAmpHigh(l.supply);
  const double target = kOpAmpGain * l.differential;
  const double rate = kOpAmpPole * (target - l.x);
  // The drive is taken at x in the transient and at the target at the operating point, clamped
  // into the output range. Flooring the high rail at 0 keeps the clamp's bounds ordered when the
  // supply is below the headroom.
  const double drive = opAmpDrive(std::clamp(slewing ? l.x : target, 0.0, std::max(0.0, high)),
                                  l.output);
  switch (mode) {
    case OpAmpMode::Linear:
      return linearMargin(l, slewing);
    case OpAmpMode::SlewUp:
      return std::min({rate - kOpAmpSlewRate, high - l.x, kOpAmpCurrentLimit - drive});
    case OpAmpMode::SlewDown:
      // Sinking drive is negative, so adding it to the limit measures the room left on the sink
      // side.
      return std::min({-rate - kOpAmpSlewRate, l.x, kOpAmpCurrentLimit + drive});
    case OpAmpMode::High:
      return std::min(target - high, kOpAmpCurrentLimit - drive);
    case OpAmpMode::Low:
      return std::min(-target, kOpAmpCurrentLimit + drive);
    case OpAmpMode::SourceLimit:
      return drive - kOpAmpCurrentLimit;
    case OpAmpMode::SinkLimit:
      return -drive - kOpAmpCurrentLimit;
  }
  return 1;
}

OpAmpMode opAmpNext(OpAmpMode mode, const OpAmpLevels& l, bool slewing) {
  // A held mode stays until its margin is no longer positive. Then the current limits are checked
  // first, the rails next, slewing after that, and Linear last.
  if (opAmpMargin(mode, l, slewing) > 0) return mode;
  const double high = opAmpHigh(l.supply);
  const double target = kOpAmpGain * l.differential;
  const double x = slewing ? l.x : target;
  const double drive = opAmpDrive(std::clamp(x, 0.0, std::max(0.0, high)), l.output);
  if (drive > kOpAmpCurrentLimit) return OpAmpMode::SourceLimit;
  if (drive < -kOpAmpCurrentLimit) return OpAmpMode::SinkLimit;
  // At a rail only while the inputs push further.
  if (x >= high && target >= high) return OpAmpMode::High;
  if (x <= 0 && target <= 0) return OpAmpMode::Low;
  if (slewing) {
    const double rate = kOpAmpPole * (target - l.x);
    // The pole is about 62.8 per second, so slewing needs target − x beyond about 4775 V. A 50 mV
    // differential with x at 0 gives a target of 5000 V and a rate near 314000 V/s, so the mode is
    // SlewUp.
    if (rate > kOpAmpSlewRate) return OpAmpMode::SlewUp;
    if (rate < -kOpAmpSlewRate) return OpAmpMode::SlewDown;
  }
  return OpAmpMode::Linear;
}

}  // namespace vw
