// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the running bench's time bar and pin table say. Free of any toolkit.

#include <string>

#include "live/live_runner.h"

namespace vw {

// "Running · 12.4 s · 1.00× real time"; when the machine cannot keep the chosen pace,
// "Running · 12.4 s · 0.62× real time — this circuit is heavier than real time here";
// "Paused · 12.4 s"; empty while nothing runs.
std::string timeBarText(const live::LiveFrame& frame);
// "12.4 s", "3.1 ms": the time a run has reached.
std::string runTimeText(double seconds);
// "1.00×", "0.10×", "0.010×": simulated seconds per real second.
std::string paceText(double pace);
// The slow-motion choice's name: "1×", "1/10×", "1/100×", "1/1000×".
std::string speedName(double speed);
// A pin in the inspector: "HIGH", "LOW", "PWM 49.8 % · 490 Hz", "—" for an input.
std::string pinActivityText(const live::PinActivity& pin);

}  // namespace vw
