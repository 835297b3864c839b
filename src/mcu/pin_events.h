// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Internal to the interpreter: every level the sketch sets goes through here.

#include <string>
#include <vector>

#include "mcu/sketch_interpreter.h"

namespace vw {

// Sets the pin's level and records the event; throws std::length_error past kMaxPinEvents.
void appendPinEvent(SketchState& state, std::vector<PinEvent>& events, const std::string& pin,
                    int value);

}  // namespace vw
